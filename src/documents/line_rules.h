#pragma once
// The rules of one document line as plain results: its values, the discount and its caps, the
// quantity checks (stock, losses, packages), the price floors and the price a new line starts
// from. No screen and no table here: the line editor reads the card and the settings, calls
// these and shows what they say. The arithmetic of prices and VAT itself is ui/prices.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/decimal.h"
#include "platform/value/value.h"

namespace sklad {

using platform::Date;
using platform::Decimal;

// ---- values of a line
struct LineValues {
    Decimal wartosc, podatek, brutto;
};
// A sale line: gross mode takes the VAT out of NEWROUND(q x p, 2) and WARTOSC is the gross; net
// mode adds the VAT to the net value. Any other line: WARTOSC only (VAT 0, gross = value).
LineValues sale_line_values(const Decimal& quantity, const Decimal& price, const Decimal& rate, bool gross);
LineValues plain_line_values(const Decimal& quantity, const Decimal& price);

// ---- discount (U: a discount below the list price; V: a markup above it)
// The price of a percentage over the base: base x (1 -/+ p/100), rounded to 2.
Decimal price_after_discount(const Decimal& base, const Decimal& percent, char cuv);
// The percentage a typed price means, one decimal; 0 when the base is not positive (a card
// without a list price) or when it falls outside -9.9 ... 99.9.
Decimal discount_of_price(const Decimal& base, const Decimal& price, char cuv);
// The cap of the desk receipt's gross discount (J_SD_RABAT, " 2" and blank read as 2): above it,
// an operator without rights 1 or 17 is cut to it; one with them is warned and keeps it.
struct CappedDiscount {
    Decimal percent;
    bool cut = false;
    std::string said{};  // "Pojdziesz z torbami !!!" for the privileged, else ""
};
CappedDiscount receipt_discount_cap(const Decimal& percent, std::string_view j_sd_rabat, bool privileged);

// ---- quantity
// What the card can still give: ILOSC - REZERWA - REZERWA0 (the line's own part already out).
Decimal available_quantity(const Decimal& ilosc, const Decimal& rezerwa, const Decimal& rezerwa0);
struct QuantityDecision {
    Decimal quantity;
    bool accepted = true;
    std::string said{};  // "" when nothing is shown
    int beeps = 0;
};
// A typed quantity against the available one: without negative stock the excess is cut to what is
// there (refused with 0 when nothing is); with negative stock allowed it passes, warned or not.
QuantityDecision check_stock(const Decimal& typed, const Decimal& available, bool allow_negative, bool warn_negative);
// The automatic loss on a first quantity of a weighed item: q - q x UBYTEK / 100, rounded to 2,
// for items in "KG" with a loss in force on the date and a quantity of at least UBYTEK_MIN.
struct LossFacts {
    Decimal quantity;
    std::string jm;
    Decimal ubytek, ubytek_min;
    Date from, to, date;
};
Decimal loss_deducted(const LossFacts& f);
// Whole packages only: a quantity that is not a multiple of the package is rounded down to one
// ("ZMIENILEM ILOSC"); nothing left is refused ("TO NIE JEST DETAL").
QuantityDecision package_rounded(const Decimal& quantity, const Decimal& package);
// A quantity as the line keeps it: 2 decimals, or 3 with J_I3 "3".
Decimal line_quantity(const Decimal& typed, bool three_decimals);

// ---- price
// The minimum-margin floor (J_MIN_MARZ 1..200): max(CENA0, CENA_PZ) x (1 + m/100) rounded to 2,
// gross lines with the VAT on top; nullopt when the price is not below it (or no floor applies).
std::optional<Decimal> minimum_margin_price(const Decimal& price, const Decimal& cena0, const Decimal& cena_pz,
                                            int j_min_marz, bool gross, const Decimal& rate);
// The minimum price of the price levels: below it, one beep and "Zbyt tanio !"; an operator
// without right 1 also gets "Zmieniam cene !!!" and the minimum.
struct PriceDecision {
    Decimal price;
    bool accepted = true;
    std::vector<std::string> said{};
    int beeps = 0;
};
PriceDecision minimum_price_check(const Decimal& price, const Decimal& minimum, bool right1);
// A price of a line: negative refused, zero refused unless allowed (J_WIELE_W, packaging item).
bool price_allowed(const Decimal& price, bool zero_allowed);
// The loss and margin warnings of a home-currency sale: below max(CENA0, CENA_PZ, CENAM)
// "STRATA: cena zakupu > ceny sprzedazy", above ten times it "wysoka marza"; "" otherwise.
std::string price_warning(const Decimal& net_price, const Decimal& cena0, const Decimal& cena_pz, const Decimal& cenam,
                          bool special_warehouse);
// The kind's rounding keywords: "(00)" up to whole units (p + 0.49 to 0 decimals), "(01)" up to
// tenths (p + 0.04 to 1 decimal).
Decimal keyword_rounded(const Decimal& price, bool whole_units, bool tenths);

// ---- initial price of a line (USTAL_P)
// The document's price level: the kind's POZIOM when 1..J_POZIOM, else 1; a customer's own level
// (above 0) overrides it.
int document_level(int kind_level, int j_poziom, int customer_level);
// The stored prices of a card the line is priced from.
struct CardPrices {
    Decimal cena, cena2, cenam, cena2m, cena3, cena0, cena_pz;
};
struct BaseFacts {
    bool gross = false;      // gross sale line (NB "B")
    bool combined = false;   // combined kinds: mode "0", gross base (CENA3 with "CENA3" when positive)
    bool price3 = false;     // the kind's "CENA3" keyword
    int levels = 1, level = 1;
    Decimal rate;            // currency rate, 0 in the home currency
};
// The list price the line starts from: net or gross list price on the document's level of the
// ladder, CENA3 where the kind asks for it, divided by the currency rate.
Decimal base_price(const CardPrices& c, const BaseFacts& f);

}  // namespace sklad
