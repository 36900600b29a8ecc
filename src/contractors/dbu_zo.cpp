// DBU_ZO: the card-file screen of one contractor class. The form takes the upper rows, the title
// bar the row below it, the list the rows down to 22; row 23 names the settlement keys and row 24
// the card-file keys.
#include "contractors/contractors.h"
#include "contractors/internal.h"
#include "contractors/pending.h"
#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "operators/rights.h"
#include "platform/text/cp852.h"
#include "screens/cardfile.h"
#include "screens/colours.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/lists.h"

namespace sklad {

namespace {

constexpr std::string_view kBalance = "BOWN+OBNAWN+OBWN-BOMA-OBNAMA-OBMA";

std::string padded(std::string_view s, std::size_t n) {
    std::string out(s.substr(0, n));
    out.resize(n, ' ');
    return out;
}

// Alt-P: names typed on keyboards of the older code page carry its Polish letters; they become
// code page 852 letters, record by record under its lock.
int convert_names() {
    if (!OKNO("ZAMIENIC POLSKIE LITERY NAZW NA KOD 852 ?", "N")) return DE_REFRESH;
    static constexpr const char* kNames[] = {"NODB", "NODB1", "NODB2"};
    auto converted = [](const char* f) {
        std::string s = field_text(f);
        for (char& c : s) c = platform::text::polish_to_852(c);
        return s;
    };
    auto differs = [&] {
        for (const char* f : kNames)
            if (FIELDPOS(f) > 0 && converted(f) != field_text(f)) return true;
        return false;
    };
    long changed = 0, busy = 0;
    const long before = RECNO();
    for (DBGOTOP(); !EOF(); DBSKIP(1)) {
        if (!differs()) continue;
        if (!REC_LOCK(5)) {
            ++busy;
            continue;
        }
        for (const char* f : kNames)
            if (FIELDPOS(f) > 0) FIELDPUT(f, converted(f));
        DBCOMMIT();
        DBUNLOCK();
        ++changed;
    }
    DBGOTO(before);
    _OKNO_("Zmienilem " + std::to_string(changed) + " pozycji", 2);
    if (busy > 0) _OKNO_("Zajetych przez inne stacje: " + std::to_string(busy), 2);
    return DE_REFRESH;
}

// Ctrl-Tab: the last form row between the second delivery place and the e-mail fields.
int switch_last_row() {
    set_email_line(!email_line_shown());
    SCROLL(contractor_form_last_row(), 0, contractor_form_last_row(), 79);
    return DE_REFRESH;
}

int cash_documents() {
    if (current_class().kto == 'N') return DE_CONT;
    if (!PRAWA(13) || is_restricted()) {
        _OKNO_("NIE MASZ PRAWA");
        return DE_REFRESH;
    }
    EW_NAL_ZOB(1);
    return DE_REFRESH;
}

// A key whose routine answers nothing to the list: the list is drawn again afterwards.
template <class F>
std::function<int()> then_refresh(F routine) {
    return [routine] {
        routine();
        return DE_REFRESH;
    };
}

CardFile contractor_screen(const ContractorClass& c) {
    CardFile s;
    s.title = padded(c.title, 72) + "F1-pomoc";
    s.title_row = contractor_form_last_row() + 1;
    s.order_in_title = false;  // the class title reaches past column 33
    s.list_top = s.title_row + 1;
    s.list_bottom = 22;
    s.keys_line = "F4-Edycja    F5-Dopisanie    F6-Filtr    F7-Szukanie    F8-Kasowanie     F9-Druk";
    s.keys_line_readonly = "                            F6-Filtr    F7-Szukanie                     F9-Druk";
    const bool settlements = c.kto != 'N';
    if (settlements) s.keys_line2 = "F2-Faktury nierozliczone  F3-Ewidencja KP,KW,PP  F10-Druk faktur nierozliczonych";
    const std::string balance(kBalance);
    s.columns = {"ODB", "NODB", "IIF(" + balance + ">0," + balance + ",0)", "IIF(" + balance + "<0,-(" + balance + "),0)"};
    s.pictures = {"!!!!!!!!", std::string(49, FILE_X("LITERY_M.TXT") ? 'X' : '!'), "@Z 9999999.99", "@Z 9999999.99"};
    s.headings = {"Kod", std::string(c.name_heading), "  Saldo Wn", "  Saldo Ma"};
    s.head_sep = std::string("┬─"_852);
    s.fields = contractor_fields();
    s.form = {ZO_ED_KOD, ZO_ED_RESZTA};
    s.read = ZO_READ;
    s.search = {{8, 11, "", false, {}}, {13, 11, "", false, {}}};
    s.help = contractor_keys_help;
    s.keys = {
        {K_F4, EDIT_ZO, true},
        {K_F5, [] { return DOPISZ_ZO(false); }, true},
        {K_ALT_F5, [] { return DOPISZ_ZO(true); }, true},
        {K_F6, FILTR_ZO},
        {K_F7, SZUKAJ_ZO},
        {K_ALT_F7, nip_tools},
        {K_F8, delete_contractor, true},
        {K_F9, ZO_WYDRUK},
        {K_ALT_F9, envelope},
        {K_ALT_P, convert_names, true},
        {K_CTRL_TAB, switch_last_row, false, false},
        {K_F11, then_refresh(function_unavailable)},
        {K_CTRL_F9, then_refresh(function_unavailable)},
    };
    if (settlements) {
        s.keys.push_back({K_F2, then_refresh(FA_N_ROZLICZANIE)});
        s.keys.push_back({K_SH_F2, then_refresh(DBU_FA_N)});
        s.keys.push_back({K_CTRL_F2, then_refresh(FA_N_WAL)});
        s.keys.push_back({K_ALT_F2, then_refresh([] { DRUK_FA(SELECT(), ""); })});
        s.keys.push_back({K_F3, cash_documents});
        s.keys.push_back({K_ALT_F8, then_refresh(delete_contractor_pairings), true});
        s.keys.push_back({K_F10, then_refresh(ALT_D_DRUK)});
    }
    return s;
}

}  // namespace

bool DBU_ZO() {
    const ContractorClass& c = current_class();
    if (c.kto != 'N' && settlements_denied(c.kto)) {
        _OKNO_("Brak praw -R");
        return false;
    }
    SelectedArea back;
    if (!select_class_table(c)) return table_unavailable(platform::text::ascii_lower(c.alias));
    set_email_line(false);
    set_search_form(false);
    return card_file(contractor_screen(c));
}

}  // namespace sklad
