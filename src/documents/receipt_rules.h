#pragma once
// The relations of the goods-receipt item form as plain results: purchase value and VAT, the
// purchase price of a typed value, the margin both ways, and the closing warnings. Every division
// is guarded: a quantity or a purchase price of 0 gives no price and a margin of 0, never a crash.

#include <optional>
#include <string>
#include <vector>

#include "platform/value/decimal.h"

namespace sklad {

using platform::Decimal;

// Value NEWROUND(q x purchase price, 2) and its VAT NEWROUND(value x r / 100, 2).
struct PurchaseValue {
    Decimal value, vat;
};
PurchaseValue purchase_value(const Decimal& quantity, const Decimal& purchase_price, const Decimal& rate);
// The purchase price of a typed net value: value / q rounded to 6; nullopt without a quantity.
std::optional<Decimal> purchase_price_of_value(const Decimal& value, const Decimal& quantity);
// A purchase discount applied once: p x (1 - d/100), rounded to 6.
Decimal discounted_purchase(const Decimal& purchase_price, const Decimal& discount);
// The margin of a net selling price over the purchase price, one decimal; 0 without a purchase price.
Decimal receipt_margin(const Decimal& net_price, const Decimal& purchase_price);
// A typed VAT that differs from the computed one is questioned ("Zmienic VAT na " ...); codes of
// rate 0 (" 0", ZW, NP) must carry 0. The VAT to propose, nullopt when the typed one stands.
std::optional<Decimal> vat_to_propose(const Decimal& typed, const Decimal& computed, const Decimal& rate);
// A purchase price above the agreed price (when there is one) is refused.
bool above_agreed(const Decimal& purchase_price, const Decimal& agreed);
// "Wzrost ceny zakupu" when the last purchase price was lower: the rise in per cent, one decimal;
// nullopt when it did not rise or there was none.
std::optional<Decimal> purchase_rise(const Decimal& last, const Decimal& now);
// The closing warnings: "DZIWNA ROZNICA CEN" when the selling price moved by more than 100 % from
// the previous one (none without a previous price), "TANIO SPRZEDAJESZ !!!" for a negative margin.
std::vector<std::string> receipt_warnings(const Decimal& net_price, const Decimal& previous_net,
                                          const Decimal& purchase_price);

}  // namespace sklad
