#include "documents/reservations.h"

#include <exception>
#include <string>

#include "data/access.h"
#include "data/engine.h"
#include "documents/table_scope.h"
#include "platform/text/basic.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/dialogs.h"

namespace sklad {

using platform::Decimal;
using platform::text::trim;

namespace {

constexpr double kLockSeconds = 10;  // 20 tries half a second apart
constexpr const char* kBusy = "Zajete kartoteki towarow - sprobuj ponownie";

// Adds `delta` to REZERWA0 of every card the lines of `alias` name, `delta` given per line;
// REZERWA0 never goes below 0. The stock table is locked for the whole batch, so either every
// card is changed or none.
template <class PerLine>
bool change_reservations(std::string_view alias, PerLine per_line) {
    if (SELECT(alias) == 0 || SELECT("as") == 0) return true;
    TableScope as("as", 1);
    if (!FIL_LOCK(kLockSeconds)) {
        DBUNLOCK();
        _OKNO_(kBusy);
        return false;
    }
    try {
        TableScope lines(alias);
        for (DBGOTOP(); !EOF(); DBSKIP()) {
            if (DELETED()) continue;
            const std::string key = field_text("MAG") + field_text("INDEKS");
            const Decimal delta = per_line();
            if (delta.is_zero()) continue;
            DBSELECTAREA("as");
            if (DBSEEK(Value(key))) {
                Decimal reserved = field_number("REZERWA0") + delta;
                if (reserved.negative()) reserved = Decimal();
                FIELDPUT("REZERWA0", reserved);
            }
            DBSELECTAREA(alias);
        }
        DBSELECTAREA("as");
        DBCOMMIT();
        DBUNLOCK();
        return true;
    } catch (const std::exception& e) {
        DBSELECTAREA("as");
        DBUNLOCK();
        return table_failure(kBusy, e);
    }
}

bool release_in(std::string_view alias) {
    return change_reservations(alias, [] {
        const Decimal held = reserved_by_line();
        if (!held.is_zero()) record_line_reservation(Decimal());
        return -held;
    });
}

}  // namespace

bool kind_reserves(const Kind& kind) {
    if (!kind.issues() && !kind.moves()) return false;
    if (is_order_kind(kind.rd) || has(kind, Keyword::Offer) || has(kind, Keyword::ProForma)) return false;
    if (kind.sale()) {
        if (J_FVZMIENI == "N" || FILE_X("NIP_NASZ.TXT")) return false;
        if (KLUCZ == 0 && trim(M_ODBIORCA).starts_with("WZ")) return false;
    }
    return true;
}

bool line_reserves(const Kind& kind, const Decimal& quantity, std::string_view subgroup) {
    const std::string group = trim(subgroup);
    return quantity > Decimal() && group != "W" && group != "U" && kind_reserves(kind);
}

// What the line's kind would have it hold: its quantity when it reserves.
static Decimal reservable(const std::optional<Kind>& k) {
    const Decimal quantity = field_number("ILOSC");
    if (!k) return Decimal();
    return line_reserves(*k, quantity, FIELDPOS("PODGRUPA") ? field_text("PODGRUPA") : "") ? quantity : Decimal();
}

// The line records in RESERVED exactly what it holds (line entry may have cut it to what the card
// had); an entry table of an older layout has no such field and holds what its kind reserves.
Decimal reserved_by_line() {
    if (FIELDPOS("RESERVED")) return field_number("RESERVED");
    return reservable(find_kind(field_text("RD")));
}

void record_line_reservation(const Decimal& amount) {
    if (FIELDPOS("RESERVED")) FIELDPUT("RESERVED", amount);
}

bool ZW_REZ_WYJSCIE() { return release_in("dd"); }

bool release_reservations_of(std::string_view alias) { return release_in(alias); }

bool reserve_all_lines() {
    return change_reservations("dd", [] {
        const Decimal held = reserved_by_line();
        const Decimal wanted = reservable(find_kind(field_text("RD")));
        record_line_reservation(wanted);
        return wanted - held;
    });
}

}  // namespace sklad
