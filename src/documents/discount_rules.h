#pragma once
// The price rules of discounts and markups on document lines, as plain functions: the caller
// passes the figures of the line and its stock card and writes the result.

#include <optional>

#include "platform/value/decimal.h"

namespace sklad {

using platform::Decimal;

// The gross price moved to end in 0 or 5 grosze by its last digit: 1, 6 -> -0.01; 2, 7 -> -0.02;
// 3, 8 -> +0.02; 4, 9 -> +0.01; 0 and 5 unchanged.
Decimal to_0_or_5(const Decimal& gross);

// Selling prices set from a purchase line: markup and minimum markup over the line's price, the
// card's rate. The gross ends in 0 or 5; the net then follows it (unrounded) and the markup is the
// effective one.
struct SellingPrices {
    Decimal cena, cena2, cenam, cena2m;  // for the stock card
    Decimal upust0;                      // the line's markup field
};
SellingPrices selling_prices(const Decimal& price, const Decimal& markup, const Decimal& minimum, const Decimal& rate);
// Whether a purchase line sets prices: a positive price not below a third of the card's CENA0.
bool sets_selling_prices(const Decimal& price, const Decimal& cena0);

// The floor of the minimum markup over the larger purchase price (gross kinds: with VAT);
// nullopt when J_MIN_MARZ is outside 1..200.
std::optional<Decimal> minimum_markup_floor(int j_min_marz, const Decimal& cena0, const Decimal& cena_pz,
                                            bool gross, const Decimal& rate);

// A line's percentage of discount (mark U: list over price) or markup (V: price over list), one
// decimal; a list price of 0 is guarded by the added 0.00001.
Decimal line_discount(const Decimal& list, const Decimal& price, char mark);
// The same on gross prices, where the program divides by the gross list price itself: 0 when that
// price is 0 (a card without a gross price), and kept only within -9.9..99.9.
Decimal gross_line_discount(const Decimal& gross_list, const Decimal& price);
// UPUST0 as stored: a percentage outside -25.0..99.9 becomes 0.
Decimal stored_percentage(const Decimal& p);

}  // namespace sklad
