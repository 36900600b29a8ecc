/*
 * Each function works only on its arguments, using NEWROUND and Decimal::round, and reads no table
 * or session state. Percentages come in as whole numbers such as 25 and are divided by 100 here.
 */
#include "documents/discount_rules.h"

#include "ui/rounding.h"

namespace sklad {

namespace {

const Decimal kHundred(100);
Decimal D(const char* s) { return *Decimal::parse(s); }

}  // namespace

// Example: 12.37 is 1237 grosze, whose last digit 7 shifts by -0.02, giving 12.35. The +10 keeps
// the digit non-negative for negative prices: -0.03 gives digit 7, so -0.05.
Decimal to_0_or_5(const Decimal& gross) {
    const long long cents = (gross.round(2) * kHundred).to_int();
    const int last = static_cast<int>((cents % 10 + 10) % 10);
    static const int shift[10] = {0, -1, -2, 2, 1, 0, -1, -2, 2, 1};
    return gross.round(2) + Decimal(shift[last]) / kHundred;
}

bool sets_selling_prices(const Decimal& price, const Decimal& cena0) {
    // Example: price 10.00 against CENA0 45.00 sets nothing, since 10.00 is below 15.00.
    return price > Decimal(0) && !(price < cena0 / Decimal(3));
}

// Example: price 10.00, markup 20, rate 23. CENA 12.00 gives CENA2 14.76, which moves to 14.75.
// CENA becomes 14.75 / 1.23 = 11.9919…, and the effective markup is 19.92.
SellingPrices selling_prices(const Decimal& price, const Decimal& markup, const Decimal& minimum, const Decimal& rate) {
    const Decimal vat = Decimal(1) + rate / kHundred;
    SellingPrices s;
    s.cena = (price * (Decimal(1) + markup / kHundred)).round(2);
    s.cena2 = (s.cena * vat).round(2);
    Decimal effective = markup;
    const Decimal moved = to_0_or_5(s.cena2);
    if (moved != s.cena2) {
        s.cena2 = moved;
        s.cena = s.cena2 / vat;  // kept unrounded until the field stores it
        if (s.cena >= price && price > Decimal(0)) effective = ((s.cena - price) / price * kHundred).round(2);
    }
    // A negative minimum markup counts as 0. If the minimum prices come out above the selling
    // prices, they are lowered to match them.
    const Decimal floor = minimum.negative() ? Decimal() : minimum;
    s.cenam = (price * (Decimal(1) + floor / kHundred)).round(2);
    s.cena2m = (s.cenam * vat).round(2);
    if (s.cena < s.cenam) {
        s.cenam = s.cena.round(2);
        s.cena2m = s.cena2;
    }
    // An effective markup outside 0..99.99 is stored as 0.
    s.upust0 = effective >= Decimal(0) && effective <= D("99.99") ? effective : Decimal();
    return s;
}

std::optional<Decimal> minimum_markup_floor(int j_min_marz, const Decimal& cena0, const Decimal& cena_pz, bool gross,
                                            const Decimal& rate) {
    // Example: CENA0 10.00, CENA_PZ 12.00, J_MIN_MARZ 15 gives 13.80, and 16.97 with VAT at 23 on
    // gross kinds.
    if (j_min_marz < 1 || j_min_marz > 200) return std::nullopt;
    Decimal floor = NEWROUND(std::max(cena0, cena_pz) * (Decimal(1) + Decimal(j_min_marz) / kHundred), 2);
    if (gross) floor = NEWROUND(floor * (Decimal(1) + rate / kHundred), 2);
    return floor;
}

Decimal line_discount(const Decimal& list, const Decimal& price, char mark) {
    const Decimal guard = D("0.00001");
    // Example, mark U: list 20.00 and price 18.00 give 2 / 20.00001 × 100, rounded to 10.0.
    if (mark == 'U') return NEWROUND((list - price) / (list + guard) * kHundred, 1);
    if (mark == 'V') return NEWROUND((price - list) / (list + guard) * kHundred, 1);
    return Decimal();
}

Decimal gross_line_discount(const Decimal& gross_list, const Decimal& price) {
    if (gross_list.is_zero()) return Decimal();
    // Example: gross list 20.00 and price 18.00 give 10.0; a price of 25.00 gives -25.0, which is
    // out of range and returns 0.
    const Decimal p = NEWROUND((gross_list - price) * kHundred / gross_list, 1);
    return p >= D("-9.9") && p <= D("99.9") ? p : Decimal();
}

Decimal stored_percentage(const Decimal& p) { return p >= D("-25.0") && p <= D("99.9") ? p : Decimal(); }

}  // namespace sklad
