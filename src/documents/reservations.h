#pragma once
// Stock reserved by the lines of the entry being typed (REZERWA0 of the stock cards), so that
// other workstations see those units as taken. A line's reservation goes through two functions
// only: reserved_by_line() says what the current line of the entry table holds reserved, and
// record_line_reservation() notes what it holds after a change; everything that releases or
// re-reserves the whole entry is built on them.

#include <string_view>

#include "data/kinds.h"
#include "platform/value/decimal.h"

namespace sklad {

// Whether lines of `kind` reserve at all: issue and move kinds, but not orders, offers and
// pro-forma documents, not a new sale invoice made from goods-issue notes (remarks "WZ..."),
// and no sale when J_FVZMIENI is "N" or NIP_NASZ.TXT exists.
bool kind_reserves(const Kind& kind);
// Whether a line of `kind` with `quantity` of an item of `subgroup` (the card's PODGRUPA)
// reserves: the kind reserves, the quantity is positive, the subgroup is neither "W" nor "U".
bool line_reserves(const Kind& kind, const platform::Decimal& quantity, std::string_view subgroup);

// What the current record of the selected entry table holds reserved on its card: its RESERVED
// (an entry table without that field: its quantity when a line of its kind reserves, else 0).
platform::Decimal reserved_by_line();
// Notes in RESERVED of the current record of the selected entry table what it holds reserved
// now (0 after a release).
void record_line_reservation(const platform::Decimal& amount);

// Releases what every line of the entry table `dd` holds reserved. The stock table is locked
// first (the lines may name any cards); when it is busy nothing changes, the operator reads
// "Zajete kartoteki towarow - sprobuj ponownie" and the answer is false.
bool ZW_REZ_WYJSCIE();
// The same over the lines of another entry table open in `alias` (an interrupted entry).
bool release_reservations_of(std::string_view alias);
// Reserves again what every line of `dd` reserves under its kind (after a kind change or a
// resumed entry); a line whose card is missing reserves nothing. Busy stock table: as above.
bool reserve_all_lines();

}  // namespace sklad
