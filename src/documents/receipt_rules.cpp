/*
 * Computes the goods-receipt item form's figures as plain values: purchase value and its VAT, a
 * price from a typed value, a discounted price, the margin, the rise in purchase price, the VAT to
 * propose and the closing warnings. The functions share no state and none calls another, so each
 * can be used alone; all rounding goes through NEWROUND.
 */
#include "documents/receipt_rules.h"

#include "ui/prices.h"
#include "ui/rounding.h"

namespace sklad {

namespace {
const Decimal kHundred(100);
}

PurchaseValue purchase_value(const Decimal& quantity, const Decimal& purchase_price, const Decimal& rate) {
    // The VAT is taken from the value already rounded to 2 places, not from the raw product.
    const Decimal value = NEWROUND(quantity * purchase_price, 2);
    return {value, from_net(value, rate).vat};
}

std::optional<Decimal> purchase_price_of_value(const Decimal& value, const Decimal& quantity) {
    // A zero quantity gives no price instead of a division by zero.
    if (quantity.is_zero()) return std::nullopt;
    return NEWROUND(value / quantity, 6);
}

Decimal discounted_purchase(const Decimal& purchase_price, const Decimal& discount) {
    // Example: price 10.00 with discount 15 gives 10 × (1 − 0.15) = 8.5.
    return NEWROUND(purchase_price * (Decimal(1) - discount / kHundred), 6);
}

Decimal receipt_margin(const Decimal& net_price, const Decimal& purchase_price) {
    if (purchase_price <= Decimal()) return Decimal();
    // Example: net 12, purchase 10 gives (12 − 10) / 10 × 100 = 20.0.
    return NEWROUND((net_price - purchase_price) / purchase_price * kHundred, 1);
}

std::optional<Decimal> vat_to_propose(const Decimal& typed, const Decimal& computed, const Decimal& rate) {
    // With a zero rate the wanted VAT is 0 whatever was computed.
    const Decimal wanted = rate.is_zero() ? Decimal() : computed;
    if (typed == wanted) return std::nullopt;
    return wanted;
}

bool above_agreed(const Decimal& purchase_price, const Decimal& agreed) {
    return agreed > Decimal() && purchase_price > agreed;
}

std::optional<Decimal> purchase_rise(const Decimal& last, const Decimal& now) {
    // Example: last 8, now 10 gives (10 − 8) / 8 × 100 = 25.0; now 8 or less gives nullopt.
    if (last <= Decimal() || now <= last) return std::nullopt;
    return NEWROUND((now - last) / last * kHundred, 1);
}

std::vector<std::string> receipt_warnings(const Decimal& net_price, const Decimal& previous_net,
                                          const Decimal& purchase_price) {
    std::vector<std::string> said;
    // Example: previous 10, net 21 gives 11 / 10 = 1.1, over 1, so it warns; net 20 gives exactly
    // 1 and does not.
    if (previous_net > Decimal() && ((net_price - previous_net).abs() / previous_net) > Decimal(1))
        said.emplace_back("DZIWNA ROZNICA CEN");
    if (purchase_price > Decimal() && net_price < purchase_price) said.emplace_back("TANIO SPRZEDAJESZ !!!");
    return said;
}

}  // namespace sklad
