#pragma once
// The price arithmetic every part of the program shares: VAT codes and their rates, net to gross
// and back, margins over the purchase price, the price ladder between the two stored levels and
// the cap of the lowest level. The stock-card form, its bulk tools, document entry, the printouts
// and the fiscal receipt all call these, so a price is computed the same way everywhere.
//
// Nothing here reads a setting or a file: the caller passes the code, the rate rules and the
// number of levels.

#include <optional>
#include <string>
#include <string_view>

#include "platform/value/decimal.h"

namespace sklad {

using platform::Decimal;

// How VAT codes are written: with VAT_13_5.TXT four characters with one decimal ("13.5"); with
// NORWEGIA.TXT a rate above 23 becomes 25 instead of 23.
struct VatCodeRules {
    bool one_decimal = false;
    bool norway = false;
};

// The rate of a code in per cent: 0 for "ZW", "NP" and a blank code; a comma reads as a point.
Decimal vat_rate(std::string_view code);

// A typed code as it is stored: "0 ", "00" become " 0", "5 " becomes " 5", "ZW" and "NP" stay,
// a rate above 23 is capped; right-aligned in 2 (or "99.9") columns. "" for a blank code, which
// the form refuses.
std::string normalise_vat_code(std::string_view typed, const VatCodeRules& rules);

struct NetVatGross {
    Decimal net, vat, gross;
};
// VAT := NEWROUND(net x r / 100, 2), gross := NEWROUND(net + VAT, 2).
NetVatGross from_net(const Decimal& net, const Decimal& rate);
// net := NEWROUND(gross / (1 + r / 100), 2), VAT := gross - net.
NetVatGross from_gross(const Decimal& gross, const Decimal& rate);
// One document line. A net line: value := NEWROUND(q x price, 2), VAT := NEWROUND(value x r/100, 2),
// gross := value + VAT. A gross line keeps its gross amount as its value too; its VAT is the
// extracted form. `net` carries the line's value (WARTOSC).
NetVatGross net_line(const Decimal& quantity, const Decimal& price, const Decimal& rate);
NetVatGross gross_line(const Decimal& quantity, const Decimal& price, const Decimal& rate);
// The VAT inside a gross amount, extracted: NEWROUND(gross x r / (r + 100), 2).
Decimal vat_extracted(const Decimal& gross, const Decimal& rate);
// The VAT inside a gross amount as the totals normalise it: gross - NEWROUND(gross / (1 + r/100), 2).
Decimal vat_difference(const Decimal& gross, const Decimal& rate);

// The one-step forms of the bulk tools: NEWROUND(net x (1 + r/100), 2) and its inverse.
Decimal gross_of(const Decimal& net, const Decimal& rate);
Decimal net_of(const Decimal& gross, const Decimal& rate);

// Where the margin base comes from (MOJMAX): the larger purchase price; the last receipt's price
// when positive (J_MARZA_PZ); the average price when positive (CENA0.TXT).
enum class MarginBase { larger, last_purchase_first, average_first };
Decimal margin_base(const Decimal& average, const Decimal& last_purchase, MarginBase rule);

// Mark-up of a net price over the base in per cent, one decimal; defined for a base of 0.
Decimal margin_of(const Decimal& price, const Decimal& base);
// Whether the price table shows a margin (a base of 0 gives an absurd one): -10 < m < 100.
bool margin_in_table(const Decimal& margin);
// The net price of a margin: NEWROUND(B x (1 + m/100), 2).
Decimal price_from_margin(const Decimal& base, const Decimal& margin);
// A margin field counts as changed only when it differs at one decimal, so leaving it as it
// was never reprices.
bool margin_changed(const Decimal& typed, const Decimal& last);

// The price of level p of n between the level-1 price and the lowest: level 1 is the highest.
// The level-1 price when n <= 1, p <= 1 or the lowest price is 0; p above n counts as n.
Decimal ladder_price(const Decimal& top, const Decimal& lowest, int levels, int level);

// The stored prices of the two levels. The lowest level never exceeds level 1: when either of its
// prices is above level 1's, both become level 1's. True when it changed anything.
struct LevelPrices {
    Decimal cena, cena2, cenam, cena2m;
};
bool cap_lowest(LevelPrices& p);

// A price in a foreign currency: base / rate with plain half-up rounding to 2 decimals; nullopt
// for a rate of 0 or below.
std::optional<Decimal> foreign_price(const Decimal& base, const Decimal& rate);

// The statutory change 3 -> 5, 7 -> 8, 22 -> 23, by the numeric rate of the code, written in the
// rules' width; nullopt for every other code, which stays as it is.
std::optional<std::string> statutory_code(std::string_view code, const VatCodeRules& rules);

}  // namespace sklad
