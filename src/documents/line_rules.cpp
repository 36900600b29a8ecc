/*
 * Pure helpers for entry lines that compute a line's values, discounted prices and discount
 * percentages, stock availability and the quantity a line gets, weight loss, package rounding,
 * minimum and warning prices, keyword rounding, the price level and the base price. They share no
 * state: each takes plain values or fact structs and returns a value, an optional or a decision
 * that carries the quantity or price with any message to show.
 */
#include "documents/line_rules.h"

#include <algorithm>

#include "ui/prices.h"
#include "ui/rounding.h"

namespace sklad {

namespace {

const Decimal kHundred(100);

Decimal percent_of(const Decimal& p) { return p / kHundred; }

}  // namespace

LineValues sale_line_values(const Decimal& quantity, const Decimal& price, const Decimal& rate, bool gross) {
    const NetVatGross v = gross ? gross_line(quantity, price, rate) : net_line(quantity, price, rate);
    return {v.net, v.vat, v.gross};
}

LineValues plain_line_values(const Decimal& quantity, const Decimal& price) {
    // A plain line carries no VAT, so its net and gross are the same rounded amount.
    const Decimal amount = NEWROUND(quantity * price, 2);
    return {amount, Decimal(0), amount};
}

Decimal price_after_discount(const Decimal& base, const Decimal& percent, char cuv) {
    // 'V' raises the base by the percentage and any other code lowers it: a base of 10.00 at 5
    // gives 10.50 with 'V' and 9.50 otherwise.
    const Decimal factor = cuv == 'V' ? Decimal(1) + percent_of(percent) : Decimal(1) - percent_of(percent);
    return NEWROUND(base * factor, 2);
}

Decimal discount_of_price(const Decimal& base, const Decimal& price, char cuv) {
    if (base <= Decimal(0)) return Decimal(0);  // no list price: a percentage would divide by 0
    const Decimal diff = cuv == 'V' ? price - base : base - price;
    // A base of 10.00 and a price of 9.50 give 5.0; a result outside -9.9..99.9 is reported as 0.
    const Decimal p = NEWROUND(diff / base * kHundred, 1);
    static const Decimal low = *Decimal::parse("-9.9"), high = *Decimal::parse("99.9");
    return p < low || p > high ? Decimal(0) : p;
}

CappedDiscount receipt_discount_cap(const Decimal& percent, std::string_view j_sd_rabat, bool privileged) {
    const bool blank = j_sd_rabat.find_first_not_of(' ') == std::string_view::npos;
    // A blank setting caps the discount at 2: 5 % becomes 2 unless the operator is privileged, who
    // keeps 5 and is warned.
    const Decimal cap = blank ? Decimal(2) : Decimal::val(j_sd_rabat);
    if (percent <= cap) return {percent};
    if (privileged) return {percent, false, "Pojdziesz z torbami !!!"};
    return {cap, true, ""};
}

Decimal available_quantity(const Decimal& ilosc, const Decimal& rezerwa, const Decimal& rezerwa0) {
    // ILOSC 10 with REZERWA 3 and REZERWA0 2 leaves 5.
    return ilosc - rezerwa - rezerwa0;
}

QuantityDecision check_stock(const Decimal& typed, const Decimal& available, bool allow_negative, bool warn_negative) {
    if (typed <= available) return {typed};
    if (allow_negative) {
        if (!warn_negative) return {typed};
        return {typed, true, "NIE MASZ TAKIEJ ILOSCI !!", 0};
    }
    // Without negative stock the line is cut to what is left, or to 0 when nothing is.
    if (available > Decimal(0)) return {available, true, "NIE MASZ TAKIEJ ILOSCI !", 2};
    return {Decimal(0), false, "NIE MASZ TAKIEJ ILOSCI !", 2};
}

Decimal loss_deducted(const LossFacts& f) {
    std::string jm = f.jm;
    // An all-blank unit erases to empty, since npos + 1 is 0.
    jm.erase(jm.find_last_not_of(' ') + 1);
    // An empty bound leaves that side of the period open.
    const bool in_force = (f.from.empty() || f.date >= f.from) && (f.to.empty() || f.date <= f.to);
    if (jm != "KG" || f.ubytek <= Decimal(0) || !in_force || f.quantity < f.ubytek_min) return f.quantity;
    // 10 KG with a loss of 2 % gives 9.80.
    return NEWROUND(f.quantity - f.quantity * f.ubytek / kHundred, 2);
}

QuantityDecision package_rounded(const Decimal& quantity, const Decimal& package) {
    if (package <= Decimal(0) || quantity <= Decimal(0)) return {quantity};
    // Only whole packages are kept: 7 in packages of 3 gives 6, and 2 gives 0, which is refused.
    const Decimal whole = (quantity / package).trunc(0) * package;
    if (whole == quantity) return {quantity};
    if (whole.is_zero()) return {Decimal(0), false, "TO NIE JEST DETAL", 0};
    return {whole, true, "ZMIENILEM ILOSC", 0};
}

Decimal line_quantity(const Decimal& typed, bool three_decimals) { return NEWROUND(typed, three_decimals ? 3 : 2); }

std::optional<Decimal> minimum_margin_price(const Decimal& price, const Decimal& cena0, const Decimal& cena_pz,
                                            int j_min_marz, bool gross, const Decimal& rate) {
    // A minimum margin outside 1..200 turns the check off.
    if (j_min_marz < 1 || j_min_marz > 200) return std::nullopt;
    const Decimal cost = std::max(cena0, cena_pz);
    if (cost <= Decimal(0)) return std::nullopt;
    // A cost of 10.00 at 20 % gives a floor of 12.00, converted to gross for gross prices.
    Decimal floor = NEWROUND(cost * (Decimal(1) + percent_of(Decimal(j_min_marz))), 2);
    if (gross) floor = gross_of(floor, rate);
    if (price >= floor) return std::nullopt;
    return floor;
}

PriceDecision minimum_price_check(const Decimal& price, const Decimal& minimum, bool right1) {
    if (minimum <= Decimal(0) || price >= minimum) return {price};
    // With the right the price stays and is only warned about; without it the minimum replaces it.
    if (right1) return {price, true, {"Zbyt tanio !"}, 1};
    return {minimum, true, {"Zbyt tanio !", "Zmieniam cene !!!"}, 1};
}

bool price_allowed(const Decimal& price, bool zero_allowed) {
    if (price.negative()) return false;
    return !price.is_zero() || zero_allowed;
}

std::string price_warning(const Decimal& net_price, const Decimal& cena0, const Decimal& cena_pz, const Decimal& cenam,
                          bool special_warehouse) {
    const Decimal cost = std::max({cena0, cena_pz, cenam});
    if (cost <= Decimal(0)) return "";
    // A loss is told before a high margin, which is more than ten times the highest cost.
    if (net_price < cost) return "STRATA: cena zakupu > ceny sprzedazy";
    if (!special_warehouse && net_price > cost * Decimal(10)) return "wysoka marza";
    return "";
}

Decimal keyword_rounded(const Decimal& price, bool whole_units, bool tenths) {
    // 0.49 is added before rounding to whole units, so 12.20 becomes 13; tenths add 0.04 likewise.
    if (whole_units) return NEWROUND(price + *Decimal::parse("0.49"), 0);
    if (tenths) return NEWROUND(price + *Decimal::parse("0.04"), 1);
    return price;
}

int document_level(int kind_level, int j_poziom, int customer_level) {
    // The customer's level is capped at J_POZIOM (at least 1); a kind's level counts only within
    // 1..J_POZIOM.
    if (customer_level > 0) return std::min(customer_level, std::max(j_poziom, 1));
    return kind_level >= 1 && kind_level <= j_poziom ? kind_level : 1;
}

Decimal base_price(const CardPrices& c, const BaseFacts& f) {
    if (f.price3 && c.cena3 > Decimal(0)) return c.cena3;  // already in the currency
    // Gross and combined documents take the ladder of the gross prices, others that of the net
    // prices.
    const Decimal base = f.gross || f.combined ? ladder_price(c.cena2, c.cena2m, f.levels, f.level)
                                               : ladder_price(c.cena, c.cenam, f.levels, f.level);
    if (f.rate > Decimal(0)) return *foreign_price(base, f.rate);
    return base;
}

}  // namespace sklad
