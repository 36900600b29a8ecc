// Edit (F4), add and add from a template (F5, Alt-F5) and delete (F8) on the contractor screen.
#include "contractors/contractors.h"
#include "contractors/lookup.h"
#include "data/access.h"
#include "data/engine.h"
#include "operators/rights.h"
#include "platform/text/basic.h"
#include "screens/record_form.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/lists.h"

namespace sklad {

namespace {

// A typed code: left-trimmed, padded to 8.
std::string code_of(std::string_view typed) {
    std::string c(typed.substr(std::min(typed.size(), typed.find_first_not_of(' '))));
    c.resize(8, ' ');
    return c;
}

bool blank(std::string_view s) { return platform::text::trim(s).empty(); }

// Pseudo-records (a name beginning with the control character 1 or with "XXXXXXX") are not edited.
bool pseudo_record() {
    const std::string name = FIELDPOS("NODB") > 0 ? field_text("NODB") : std::string();
    return (!name.empty() && name[0] == '\x01') || name.starts_with("XXXXXXX");
}

// The balance that decides deletion: with the amounts entered for the next period, and no
// turnover in this one.
bool settled() {
    auto n = [](const char* f) { return FIELDPOS(f) > 0 ? field_number(f) : Decimal(); };
    return contractor_balance() + n("POWN") - n("POMA") == Decimal(0) && n("OBWN") == Decimal(0) &&
           n("OBMA") == Decimal(0);
}

std::string busy(std::string_view code) { return "Kontrahent " + platform::text::trim(code) + " zajety - sprobuj pozniej"; }

}  // namespace

bool has_settlement_entries(char kto, std::string_view code) {
    const int area = SELECT("FA_N");
    if (area == 0) return false;
    SelectedArea back;
    DBSELECTAREA(area);
    KeptPosition kept;
    const std::string key = std::string(1, kto) + code_of(code);
    if (UPPER(INDEXKEY(2)).starts_with("KTO+ODB")) {
        ORDSETFOCUS(2);
        return DBSEEK(key);
    }
    return __DBLOCATE([&] { return field_text("KTO") + field_text("ODB") == key; });
}

int EDIT_ZO() {
    if (EOF() || pseudo_record()) return DE_CONT;
    ZO_READ();
    const std::string old_code = field_text("ODB");
    const bool code_free = blank(old_code) || (J_ZM_INDEK == "T" && !has_settlement_entries(current_class().kto, old_code));
    if (code_free) {
        form_show({ZO_ED_RESZTA});
        form_edit({ZO_ED_KOD});
        const std::string code = code_of(memvar_text("M_ODB"));
        memvar_put("M_ODB", code);
        if (code != old_code && !blank(code) && code_taken(code, RECNO())) {
            TONE(800, 1);
            _OKNO_("MASZ JUZ TAKI KOD");
            memvar_put("M_ODB", old_code);
        }
    }
    form_show({ZO_ED_KOD});
    form_edit({ZO_ED_RESZTA});
    if (!ZO_REP()) _OKNO_(busy(old_code));
    return DE_REFRESH;
}

int DOPISZ_ZO(bool from_template) {
    if (!EOF() && blank(field_text("ODB")) && blank(field_text("NODB"))) return EDIT_ZO();
    const long before = RECNO();
    if (from_template && !EOF()) {
        ZO_READ();
        memvar_put("M_ODB", std::string(8, ' '));
        if (FIELDPOS("DATA_INI") > 0) memvar_put("M_DATA_INI", DATE());
    } else {
        ZO_ZER();
    }
    form_show({ZO_ED_RESZTA});
    form_edit({ZO_ED_KOD});
    const std::string code = code_of(memvar_text("M_ODB"));
    memvar_put("M_ODB", code);
    if (blank(code)) return DE_REFRESH;
    if (seek_code(code)) return DE_REFRESH;  // the contractor is there already: the screen shows it
    form_show({ZO_ED_KOD});
    form_edit({ZO_ED_RESZTA});
    if (FIELDPOS("NODB") == 0 || blank(memvar_text("M_NODB"))) {
        DBGOTO(before);
        return DE_REFRESH;
    }
    switch (append_contractor(code, memvar_text("M_REGON"))) {
        case AppendResult::Added: DBGOTO(before); break;
        case AppendResult::CodeTaken: break;  // the screen shows the contractor that has the code
        case AppendResult::NipTaken: _OKNO_("Masz juz taki NIP"); break;
        case AppendResult::Busy:
            _OKNO_("Kartoteka kontrahentow zajeta - sprobuj pozniej");
            DBGOTO(before);
            break;
    }
    return DE_REFRESH;
}

int delete_contractor() {
    if (EOF()) return DE_CONT;
    if (!PRAWA(1) || !settled()) {
        _OKNO_("NIE MASZ PRAWA");
        return DE_REFRESH;
    }
    if (!OKNO("CHCESZ  SKASOWAC  POZYCJE  ?", "T")) return DE_REFRESH;
    const std::string code = field_text("ODB");
    if (!REC_LOCK(15)) {
        _OKNO_(busy(code));
        return DE_REFRESH;
    }
    // The lock read the record again: a settlement posted meanwhile by another copy counts.
    if (!settled()) {
        DBUNLOCK();
        _OKNO_("NIE MASZ PRAWA");
        return DE_REFRESH;
    }
    if (FIELDPOS("NR_INI") > 0) FIELDPUT("NR_INI", std::string("S"));
    if (FIELDPOS("DATA_INI") > 0) FIELDPUT("DATA_INI", DATE());
    DBDELETE();
    DBCOMMIT();
    DBUNLOCK();
    DBSKIP(1);
    if (EOF()) DBGOTOP();
    if (EOF() && ADD_REC(15)) DBUNLOCK();  // the list always has a row
    return DE_REFRESH;
}

}  // namespace sklad
