#include "documents/line_reserve.h"

#include <string>

#include "data/access.h"
#include "data/engine.h"
#include "documents/reservations.h"
#include "documents/table_scope.h"

namespace sklad {

namespace {

constexpr double kCardLockSeconds = 10.0;  // 20 tries, half a second apart

std::string card_key(std::string_view mag, std::string_view indeks) {
    std::string m(mag.substr(0, 1));
    m.resize(1, ' ');
    std::string i(indeks.substr(0, 8));
    i.resize(8, ' ');
    return m + i;
}

// The card the current entry line names, and what it holds there.
struct Held {
    std::string key;
    Decimal quantity;
};
Held held_by_line() {
    TableScope dd("dd");
    return {card_key(field_text("MAG"), field_text("INDEKS")), line_reserved()};
}

void write_line(const std::string& key, const Decimal& reserved) {
    TableScope dd("dd");
    if (FIELDPOS("RESERVED") == 0) return;
    FIELDPUT("MAG", key.substr(0, 1));
    FIELDPUT("INDEKS", key.substr(1));
    record_line_reservation(reserved);
    DBCOMMIT();
}

// On the locked card: minimum prices above the list prices are cleared.
void clear_odd_minimum() {
    if (field_number("CENAM") > field_number("CENA") || field_number("CENA2M") > field_number("CENA2")) {
        FIELDPUT("CENAM", Decimal(0));
        FIELDPUT("CENA2M", Decimal(0));
    }
}

// Gives `quantity` back to the card `key` (never below 0). A card that is gone has nothing to
// take back; a busy one is false and unchanged.
bool give_back(const std::string& key, const Decimal& quantity) {
    TableScope as("as", 1);
    if (!DBSEEK(Value(key))) return true;
    if (!REC_LOCK(kCardLockSeconds)) return false;
    const Decimal left = field_number("REZERWA0") - quantity;
    FIELDPUT("REZERWA0", left.negative() ? Decimal(0) : left);
    clear_odd_minimum();
    DBCOMMIT();
    DBUNLOCK();
    return true;
}

// The card is written before the line, so a copy killed between the two leaves a reservation
// too many (the stock reconciliation clears it), never one given back twice.
bool release_line() {
    const Held held = held_by_line();
    if (held.quantity.is_zero()) return true;
    if (!give_back(held.key, held.quantity)) return false;
    write_line(held.key, Decimal(0));
    return true;
}

}  // namespace

Decimal line_reserved() {
    TableScope dd("dd");
    return reserved_by_line();
}

bool REZ_ZW() { return release_line(); }

bool REZ_ZW0() { return release_line(); }

Taken REZ_RE(std::string_view mag, std::string_view indeks, const Decimal& wanted, const StockRule& rule) {
    const std::string key = card_key(mag, indeks);
    Taken t;
    t.decision = {Decimal(0), false, "", 0};
    Held held = held_by_line();
    if (!held.quantity.is_zero() && held.key != key) {
        if (!release_line()) return t;
        held.quantity = Decimal(0);
    }
    TableScope as("as", 1);
    if (!DBSEEK(Value(key))) return t;
    if (!REC_LOCK(kCardLockSeconds)) return t;
    // The locked card is the one on disk now: the line's own part is left out of what others hold.
    Decimal others = field_number("REZERWA0") - held.quantity;
    if (others.negative()) others = Decimal(0);
    t.available = available_quantity(field_number("ILOSC"), field_number("REZERWA"), others);
    t.decision = rule.check && wanted > Decimal(0)
                     ? check_stock(wanted, t.available, rule.allow_negative, rule.warn_negative)
                     : QuantityDecision{wanted};
    const bool keeps = rule.reserves && t.decision.accepted && t.decision.quantity > Decimal(0);
    const Decimal kept = keeps ? t.decision.quantity : Decimal(0);
    FIELDPUT("REZERWA0", others + kept);
    clear_odd_minimum();
    DBCOMMIT();
    DBUNLOCK();
    write_line(key, kept);
    t.done = true;
    return t;
}

}  // namespace sklad
