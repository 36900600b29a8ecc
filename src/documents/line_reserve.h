#pragma once
// Reservations of the lines being entered. What a line takes from its stock card is decided and
// reserved in one step under the card's record lock: the card is re-read, what is left for issue
// (ILOSC - REZERWA - REZERWA0, this line's own part not counted) is compared with the typed
// quantity and REZERWA0 is raised by what the line gets, so two copies can never both take the
// last units. The entry line keeps in RESERVED exactly what it holds on the card of its MAG +
// INDEKS, and every release gives back exactly that.
//
// Works on the open `as` and the current record of the entry table `dd`; the selected area and
// the position of `as` are given back.

#include <string_view>

#include "documents/line_rules.h"

namespace sklad {

// How a line's quantity meets the card.
struct StockRule {
    bool check = true;            // availability applies (issues and moves outside the special cases)
    bool reserves = true;         // the line holds a reservation (issue and move kinds, not orders...)
    bool allow_negative = false;  // J_DOP_UJEM "T"
    bool warn_negative = true;    // J_INF_UJEM "T"
};

// The outcome of REZ_RE.
struct Taken {
    bool done = false;          // false: card missing or busy; nothing changed, `said` tells which
    QuantityDecision decision;  // the quantity the line gets, and what the operator is told
    Decimal available;          // what the card had for this line before it
};

// The quantity `wanted` for the current entry line on the card mag + indeks: the line's earlier
// reservation (on this card or on the card it had before) is given back, the card is re-read
// under its lock (20 tries), availability decides, REZERWA0 is raised by what the line gets and
// the line's MAG, INDEKS and RESERVED are written. A card whose minimum price exceeds its list
// price has both minimum prices cleared on the way.
Taken REZ_RE(std::string_view mag, std::string_view indeks, const Decimal& wanted, const StockRule& rule);
// Gives back what the current entry line holds (its quantity refused or lowered to be typed
// again, the line deleted, the entry abandoned); RESERVED becomes 0. False when the card was busy:
// then nothing changed.
bool REZ_ZW();
// The same before the line takes another item (USTAL_P): the reservation stays with the card it
// was made on, so it is given back there before MAG + INDEKS of the line change.
bool REZ_ZW0();

// What the current entry line holds on its card (0 for a table without RESERVED).
Decimal line_reserved();

}  // namespace sklad
