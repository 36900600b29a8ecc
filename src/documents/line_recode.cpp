// Alt-F4: a receipt line's item recoded, with its card renamed, replaced or merged into another.
#include "data/access.h"
#include "data/engine.h"
#include "documents/line_reserve.h"
#include "documents/line_write.h"
#include "documents/table_scope.h"
#include "session/program.h"
#include "stock/as_form.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace sklad {

using platform::Value;

namespace {

std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}

// On the current card: it may be renamed or deleted only when it never moved and nobody holds
// any of it reserved.
bool card_untouched() { return !stock::card_in_use() && !stock::card_reserved(); }

// The card takes the line as its last purchase (a positive quantity; on "BO " not over one it has).
void take_last_purchase(const EntryLine& l, const Kind& kind, const std::string& kod13) {
    if (!kod13.empty() && FIELDPOS("KOD13")) FIELDPUT("KOD13", kod13);
    if (l.ilosc <= Decimal()) return;
    if (kind.code_is("BO") && field_number("CENA_PZ") > Decimal()) return;
    FIELDPUT("CENA_PZ", l.cena);
    FIELDPUT("DATA_PZ", M_DATA);
    FIELDPUT("RD_PZ", padded(M_RD, 3));
    FIELDPUT("NRD_PZ", padded(M_NRD, 8));
    FIELDPUT("ILOSC_PZ", l.ilosc);
}

}  // namespace

bool recode_allowed(const Kind& kind) {
    return kind.purchase() || kind.receives() || kind.code_is("BO") || is_order_kind(kind.rd);
}

Recode recode_line(const std::string& typed, const Kind& kind, const std::function<bool(const std::string&)>& ask) {
    DBSELECTAREA("dd");
    const EntryLine l = read_line();
    const std::string code = padded(ALLTRIM(UPPER(typed)), 8);
    if (!recode_allowed(kind) || ALLTRIM(l.indeks).empty() || ALLTRIM(code).empty()) return Recode::not_here;
    if (code == l.indeks) return Recode::done;
    const std::string kod13 = FIELDPOS("KOD13") ? ALLTRIM(field_text("KOD13")) : "";
    const std::string old_key = padded(l.mag, 1) + l.indeks, new_key = padded(l.mag, 1) + code;
    // The question comes before any lock; under the lock the answer's premise is checked again.
    bool target_exists = false;
    {
        TableScope as("as", 1);
        target_exists = DBSEEK(Value(new_key));
        if (target_exists && !kind.purchase() && !ask("Dodac do: " + ALLTRIM(field_text("NAZWA")) + " ?"))
            return Recode::refused;
    }
    if (!REZ_ZW0()) return Recode::busy;
    {
        TableScope as("as", 1);
        if (!FIL_LOCK(10)) {
            DBUNLOCK();
            return Recode::busy;
        }
        if (DBSEEK(Value(new_key)) != target_exists) {
            DBUNLOCK();
            return Recode::refused;
        }
        const bool old_found = DBSEEK(Value(old_key));
        const bool old_free = old_found && card_untouched();
        if (target_exists) {
            if (old_free) DBDELETE();
        } else if (old_free) {
            FIELDPUT("INDEKS", code);
            take_last_purchase(l, kind, kod13);
        } else {
            DBAPPEND();
            FIELDPUT("MAG", padded(l.mag, 1));
            FIELDPUT("INDEKS", code);
            FIELDPUT("NAZWA", padded(l.nazwa, 30));
            FIELDPUT("JM", padded(l.jm, 3));
            FIELDPUT("PODATEK0", padded(l.podatek0, 2));
            DBSELECTAREA("dd");
            const std::string pkwiu = FIELDPOS("PKWIU") ? field_text("PKWIU") : "";
            DBSELECTAREA("as");
            if (FIELDPOS("PKWIU")) FIELDPUT("PKWIU", pkwiu);
            FIELDPUT("CENA0", l.cena);
            if (FIELDPOS("DATA_INI")) FIELDPUT("DATA_INI", DATE());
            take_last_purchase(l, kind, kod13);
        }
        DBCOMMIT();
        DBUNLOCK();
    }
    DBSELECTAREA("dd");
    FIELDPUT("INDEKS", code);
    DBCOMMIT();
    return Recode::done;
}

}  // namespace sklad
