/*
 * VAT and price arithmetic: reads VAT codes as rates, splits amounts into net, VAT and gross,
 * works out margins over a purchase base, spaces prices across levels and converts to foreign
 * prices. The codes "ZW" and "NP" count as rate 0 and keep their letters. Money goes through
 * NEWROUND to 2 decimals and margins to 1.
 */
#include "ui/prices.h"

#include <algorithm>

#include "ui/rounding.h"

namespace sklad {

namespace {

// Only blanks are trimmed; an all-blank text gives "".
std::string trimmed(std::string_view s) {
    const std::size_t a = s.find_first_not_of(' ');
    if (a == std::string_view::npos) return "";
    return std::string(s.substr(a, s.find_last_not_of(' ') - a + 1));
}

std::string upper_ascii(std::string_view s) {
    std::string u(s);
    for (char& c : u)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return u;
}

bool letter_code(const std::string& code) { return code == "ZW" || code == "NP"; }

std::string written(const Decimal& rate, const VatCodeRules& rules) {
    // With one_decimal the rate is written in 4 columns with one decimal, otherwise in 2 columns
    // with none.
    return rules.one_decimal ? rate.str(4, 1) : rate.str(2, 0);
}

const Decimal kHundred(100);

}  // namespace

Decimal vat_rate(std::string_view code) {
    std::string c = trimmed(upper_ascii(code));
    if (c.empty() || letter_code(c)) return Decimal(0);
    // A comma is accepted as the decimal point: "7,5" reads as 7.5.
    std::replace(c.begin(), c.end(), ',', '.');
    return Decimal::val(c);
}

std::string normalise_vat_code(std::string_view typed, const VatCodeRules& rules) {
    const std::string c = trimmed(upper_ascii(typed));
    if (c.empty()) return "";
    if (letter_code(c)) return c;
    Decimal r = vat_rate(c);
    if (r.negative()) r = Decimal(0);  // no rate is negative; the typo reads as 0, shown at once
    // Rates above 23 become 25 under the norway rules and 23 otherwise, so "30" gives 23.
    if (r > Decimal(23)) r = Decimal(rules.norway ? 25 : 23);
    return written(r, rules);
}

NetVatGross from_net(const Decimal& net, const Decimal& rate) {
    // VAT is rounded first and gross is the sum: net 10.00 at 23 gives VAT 2.30 and gross 12.30.
    const Decimal vat = NEWROUND(net * rate / kHundred, 2);
    return {net, vat, NEWROUND(net + vat, 2)};
}

NetVatGross from_gross(const Decimal& gross, const Decimal& rate) {
    const Decimal net = NEWROUND(gross / (Decimal(1) + rate / kHundred), 2);
    // VAT is the remainder, so net plus VAT equals the gross exactly: 12.30 at 23 gives net 10.00
    // and VAT 2.30.
    return {net, gross - net, gross};
}

NetVatGross net_line(const Decimal& quantity, const Decimal& price, const Decimal& rate) {
    const Decimal value = NEWROUND(quantity * price, 2);
    const Decimal vat = NEWROUND(value * rate / kHundred, 2);
    // Value and VAT each have 2 decimals, so their sum is not rounded again.
    return {value, vat, value + vat};
}

NetVatGross gross_line(const Decimal& quantity, const Decimal& price, const Decimal& rate) {
    const Decimal gross = NEWROUND(quantity * price, 2);
    return {gross, vat_extracted(gross, rate), gross};
}

Decimal vat_extracted(const Decimal& gross, const Decimal& rate) {
    // The VAT part of a gross amount: 123.00 at 23 gives 123 × 23 / 123 = 23.00.
    return NEWROUND(gross * rate / (rate + kHundred), 2);
}

Decimal vat_difference(const Decimal& gross, const Decimal& rate) { return gross - net_of(gross, rate); }

Decimal gross_of(const Decimal& net, const Decimal& rate) { return NEWROUND(net * (Decimal(1) + rate / kHundred), 2); }

Decimal net_of(const Decimal& gross, const Decimal& rate) { return NEWROUND(gross / (Decimal(1) + rate / kHundred), 2); }

Decimal margin_base(const Decimal& average, const Decimal& last_purchase, MarginBase rule) {
    // The larger of the two is the fallback when the preferred base is not positive: with average
    // 0, last purchase 5 and average_first, the result is 5.
    const Decimal larger = std::max(average, last_purchase);
    switch (rule) {
        case MarginBase::last_purchase_first: return last_purchase > Decimal(0) ? last_purchase : larger;
        case MarginBase::average_first: return average > Decimal(0) ? average : larger;
        case MarginBase::larger: break;
    }
    return larger;
}

Decimal margin_of(const Decimal& price, const Decimal& base) {
    static const Decimal tiny = *Decimal::parse("0.000001");
    // The tiny addend keeps a zero base from dividing by zero. Price 12 over base 10 gives 20.0.
    return NEWROUND((price - base) / (base + tiny) * kHundred, 1);
}

// Both bounds are exclusive, so -10 and 100 themselves fall outside.
bool margin_in_table(const Decimal& margin) { return margin > Decimal(-10) && margin < kHundred; }

Decimal price_from_margin(const Decimal& base, const Decimal& margin) {
    return NEWROUND(base * (Decimal(1) + margin / kHundred), 2);
}

// Compared as one-decimal texts, so a difference past the first decimal does not count.
bool margin_changed(const Decimal& typed, const Decimal& last) { return typed.to_string(1) != last.to_string(1); }

Decimal ladder_price(const Decimal& top, const Decimal& lowest, int levels, int level) {
    // A single level, level 1 or a zero lowest price all give the top price.
    if (levels <= 1 || level <= 1 || lowest.is_zero()) return top;
    const int p = std::min(level, levels);
    // Levels beyond the count are capped, and prices are evenly spaced: top 100, lowest 70, 4
    // levels and level 3 give 100 − 2 × 30 / 3 = 80.00.
    return NEWROUND(top - Decimal(p - 1) * (top - lowest) / Decimal(levels - 1), 2);
}

bool cap_lowest(LevelPrices& p) {
    // When either minimum is above its price, both minimums are set to their prices; true reports
    // the change.
    if (p.cenam <= p.cena && p.cena2m <= p.cena2) return false;
    p.cenam = p.cena;
    p.cena2m = p.cena2;
    return true;
}

std::optional<Decimal> foreign_price(const Decimal& base, const Decimal& rate) {
    if (rate <= Decimal(0)) return std::nullopt;
    // 100 at rate 4.5 gives 22.22. A rate that is not positive gives no price.
    return (base / rate).round(2);
}

std::optional<std::string> statutory_code(std::string_view code, const VatCodeRules& rules) {
    const std::string c = trimmed(upper_ascii(code));
    if (c.empty() || letter_code(c)) return std::nullopt;
    const Decimal r = vat_rate(c);
    // The rates 3, 7 and 22 map to 5, 8 and 23, written by the same rules; any other rate gives
    // nullopt.
    for (const auto& [from, to] : {std::pair{3, 5}, std::pair{7, 8}, std::pair{22, 23}})
        if (r == Decimal(from)) return written(Decimal(to), rules);
    return std::nullopt;
}

}  // namespace sklad
