// The rules of one line as tables of cases, the expected figures worked out by hand.
#include "documents/line_rules.h"
#include "documents/receipt_rules.h"

#include <gtest/gtest.h>

using namespace sklad;

namespace {

// Dereferences the parse without a check, so every literal in these tables must parse.
Decimal d(const char* s) { return *Decimal::parse(s); }

TEST(LineValues, SaleAndPlainLinesRoundAsStoredDocumentsDo) {
    struct Case {
        const char *q, *price, *rate;
        bool gross;
        const char *wartosc, *vat, *brutto;
    };
    const Case cases[] = {
        {"3", "12.30", "23", true, "36.90", "6.90", "36.90"},
        {"3", "10.00", "8", false, "30.00", "2.40", "32.40"},
        {"-3", "12.30", "23", true, "-36.90", "-6.90", "-36.90"},
        {"-3", "10.00", "8", false, "-30.00", "-2.40", "-32.40"},
        // half a grosz both ways: 0.125 -> 0.13 and -0.125 -> -0.13
        {"0.5", "0.25", "0", false, "0.13", "0.00", "0.13"},
        {"-0.5", "0.25", "0", false, "-0.13", "0.00", "-0.13"},
        {"1", "1.00", "23", true, "1.00", "0.19", "1.00"},
        {"2", "50.00", "0", true, "100.00", "0.00", "100.00"},
    };
    // With `gross` the price already includes VAT: 3 × 12.30 = 36.90 is both value and gross, and
    // the VAT inside it is 36.90 × 23 / 123 = 6.90; a net price adds VAT on top: 30.00 plus 8 % is
    // 32.40. 1.00 gross at 23 % carries 0.187, which rounds to 0.19.
    for (const Case& c : cases) {
        const LineValues v = sale_line_values(d(c.q), d(c.price), d(c.rate), c.gross);
        EXPECT_EQ(v.wartosc, d(c.wartosc)) << c.q << " x " << c.price;
        EXPECT_EQ(v.podatek, d(c.vat)) << c.q << " x " << c.price;
        EXPECT_EQ(v.brutto, d(c.brutto)) << c.q << " x " << c.price;
    }
    // Without VAT the value and the gross are the product rounded to two places, half away from
    // zero.
    const LineValues p = plain_line_values(d("-1.5"), d("3.33"));  // -4.995
    EXPECT_EQ(p.wartosc, d("-5.00"));
    EXPECT_EQ(p.brutto, d("-5.00"));
    EXPECT_EQ(p.podatek, Decimal(0));
}

TEST(LineDiscount, PriceAndPercentageFollowEachOtherWithinTheRange) {
    // U takes the percentage off and V adds it: 19.99 × 0.90 = 17.991 → 17.99, 19.99 × 1.10 =
    // 21.989 → 21.99.
    EXPECT_EQ(price_after_discount(d("19.99"), d("10.0"), 'U'), d("17.99"));
    EXPECT_EQ(price_after_discount(d("19.99"), d("10.0"), 'V'), d("21.99"));
    struct Case {
        const char *base, *price;
        char cuv;
        const char* percent;
    };
    const Case cases[] = {
        {"19.99", "18.00", 'U', "10.0"},
        {"19.99", "21.99", 'V', "10.0"},
        {"100.00", "109.90", 'U', "-9.9"},  // the lowest a percentage may be
        {"100.00", "110.00", 'U', "0"},     // -10.0: outside, so none
        {"100.00", "0.10", 'U', "99.9"},
        {"100.00", "0.00", 'U', "0"},  // 100.0: outside
        {"0.00", "5.00", 'U', "0"},    // no list price: no division
        {"-1.00", "5.00", 'V', "0"},
    };
    // The inverse rounds to one decimal, 18.00 of 19.99 being 9.955 % off, shown as 10.0; a result
    // outside -9.9 to 99.9, or a list price of zero or below, gives 0.
    for (const Case& c : cases)
        EXPECT_EQ(discount_of_price(d(c.base), d(c.price), c.cuv), d(c.percent)) << c.base << " " << c.price;
}

TEST(LineDiscount, TheDeskReceiptCapCutsOrWarns) {
    struct Case {
        const char* percent;
        const char* setting;
        bool privileged;
        const char* result;
        bool cut;
        const char* said;
    };
    const Case cases[] = {
        {"2.0", " 2", false, "2.0", false, ""},
        {"5.0", " 2", false, "2", true, ""},
        {"5.0", "  ", false, "2", true, ""},  // blank: the default 2
        {"5.0", "10", false, "5.0", false, ""},
        {"5.0", " 2", true, "5.0", false, "Pojdziesz z torbami !!!"},
    };
    // A percentage over the two-character setting is cut to it, a blank setting counting as 2; a
    // privileged user keeps the percentage and is warned instead.
    for (const Case& c : cases) {
        const CappedDiscount r = receipt_discount_cap(d(c.percent), c.setting, c.privileged);
        EXPECT_EQ(r.percent, d(c.result)) << c.percent << " cap '" << c.setting << "'";
        EXPECT_EQ(r.cut, c.cut);
        EXPECT_EQ(r.said, c.said);
    }
}

TEST(LineQuantity, StockIsOfferedUpToWhatIsLeft) {
    // Stock 10, orders 2, another copy's entry 3: 5 are left.
    const Decimal left = available_quantity(d("10"), d("2"), d("3"));
    EXPECT_EQ(left, d("5"));
    struct Case {
        const char *typed, *available;
        bool allow, warn;
        const char* quantity;
        bool accepted;
        const char* said;
    };
    const Case cases[] = {
        {"7", "5", false, true, "5", true, "NIE MASZ TAKIEJ ILOSCI !"},
        {"5", "5", false, true, "5", true, ""},
        {"1", "0", false, true, "0", false, "NIE MASZ TAKIEJ ILOSCI !"},
        {"1", "-2", false, true, "0", false, "NIE MASZ TAKIEJ ILOSCI !"},
        {"2.5", "0.75", false, true, "0.75", true, "NIE MASZ TAKIEJ ILOSCI !"},
        {"1", "0", true, true, "1", true, "NIE MASZ TAKIEJ ILOSCI !!"},
        {"1", "0", true, false, "1", true, ""},
    };
    // Above what is left the quantity is cut to it and accepted with a message; with nothing or
    // less left it becomes 0 and is refused; when going short is allowed the typed amount stands,
    // with the "!!" warning only if its flag is set.
    for (const Case& c : cases) {
        const QuantityDecision r = check_stock(d(c.typed), d(c.available), c.allow, c.warn);
        EXPECT_EQ(r.quantity, d(c.quantity)) << c.typed << " of " << c.available;
        EXPECT_EQ(r.accepted, c.accepted) << c.typed << " of " << c.available;
        EXPECT_EQ(r.said, c.said) << c.typed << " of " << c.available;
    }
}

TEST(LineQuantity, LossesAndPackagesAdjustTheTypedQuantity) {
    const Date jan10 = Date::from_ymd(2024, 1, 10), jan20 = Date::from_ymd(2024, 1, 20);
    struct Loss {
        const char *q, *jm, *ubytek, *min;
        Date date;
        const char* result;
    };
    const Loss losses[] = {
        {"10", "KG ", "2.5", "1", Date::from_ymd(2024, 1, 15), "9.75"},
        {"3.33", "KG", "1.5", "1", Date::from_ymd(2024, 1, 15), "3.28"},  // 3.28005
        {"10", "SZT", "2.5", "1", Date::from_ymd(2024, 1, 15), "10"},
        {"0.5", "KG", "2.5", "1", Date::from_ymd(2024, 1, 15), "0.5"},     // under the minimum
        {"10", "KG", "2.5", "1", Date::from_ymd(2024, 1, 21), "10"},       // out of force
        {"10", "KG", "0", "1", Date::from_ymd(2024, 1, 15), "10"},
    };
    // The loss comes off only for KG, trailing blanks ignored, not under the minimum quantity and
    // not on the 21st, outside the 10 to 20 January period: 10 less 2.5 % is 9.75; a loss of 0
    // changes nothing.
    for (const Loss& l : losses)
        EXPECT_EQ(loss_deducted({d(l.q), l.jm, d(l.ubytek), d(l.min), jan10, jan20, l.date}), d(l.result)) << l.q;

    struct Pack {
        const char *q, *op, *result;
        bool accepted;
        const char* said;
    };
    const Pack packs[] = {
        {"25", "12", "24", true, "ZMIENILEM ILOSC"},
        {"24", "12", "24", true, ""},
        {"5", "12", "0", false, "TO NIE JEST DETAL"},
        {"2.5", "0.5", "2.5", true, ""},
        {"7", "0", "7", true, ""},
    };
    // A quantity is rounded down to whole packages with a note, 25 in twelves giving 24; less than
    // one package is refused as 0, and a package of 0 leaves the quantity alone.
    for (const Pack& p : packs) {
        const QuantityDecision r = package_rounded(d(p.q), d(p.op));
        EXPECT_EQ(r.quantity, d(p.result)) << p.q << " in " << p.op;
        EXPECT_EQ(r.accepted, p.accepted);
        EXPECT_EQ(r.said, p.said);
    }
    // Two places normally, three with the flag, halves rounding up: 1.005 → 1.01, 1.0005 → 1.001.
    EXPECT_EQ(line_quantity(d("1.005"), false), d("1.01"));
    EXPECT_EQ(line_quantity(d("1.0005"), true), d("1.001"));
}

TEST(LinePrice, FloorsOfMarginAndMinimumPrice) {
    // cost max(8.00, 9.00) = 9.00, 10 % -> 9.90; gross at 23 -> 12.18
    EXPECT_EQ(minimum_margin_price(d("9.50"), d("8.00"), d("9.00"), 10, false, d("23")), d("9.90"));
    // The gross floor is 9.90 × 1.23 = 12.177 → 12.18, above the typed 12.00.
    EXPECT_EQ(minimum_margin_price(d("12.00"), d("8.00"), d("9.00"), 10, true, d("23")), d("12.18"));
    // No floor comes back for a price already at it, for margins of 0 or 201, or when both costs
    // are zero.
    EXPECT_FALSE(minimum_margin_price(d("9.90"), d("8.00"), d("9.00"), 10, false, d("23")));
    EXPECT_FALSE(minimum_margin_price(d("1.00"), d("8.00"), d("9.00"), 0, false, d("23")));
    EXPECT_FALSE(minimum_margin_price(d("1.00"), d("8.00"), d("9.00"), 201, false, d("23")));
    EXPECT_FALSE(minimum_margin_price(d("1.00"), d("0"), d("0"), 10, false, d("23")));

    // Under the minimum the price is raised to it with two messages and one beep; when going under
    // is allowed, only the first message comes and the price stands; a minimum of 0 says nothing.
    const PriceDecision low = minimum_price_check(d("70.00"), d("80.00"), false);
    EXPECT_EQ(low.price, d("80.00"));
    EXPECT_EQ(low.said, (std::vector<std::string>{"Zbyt tanio !", "Zmieniam cene !!!"}));
    EXPECT_EQ(low.beeps, 1);
    const PriceDecision allowed = minimum_price_check(d("70.00"), d("80.00"), true);
    EXPECT_EQ(allowed.price, d("70.00"));
    EXPECT_EQ(allowed.said, std::vector<std::string>{"Zbyt tanio !"});
    EXPECT_TRUE(minimum_price_check(d("70.00"), d("0"), false).said.empty());

    // A negative price is never allowed, and zero only with the flag.
    EXPECT_FALSE(price_allowed(d("-0.01"), true));
    EXPECT_FALSE(price_allowed(d("0"), false));
    EXPECT_TRUE(price_allowed(d("0"), true));
    // A cost of 9.00 over the price 8.99 reports a loss and 90.01 against 9.00 a high margin,
    // unless the last flag is set; a zero cost warns of nothing.
    EXPECT_EQ(price_warning(d("8.99"), d("9.00"), d("5.00"), d("0"), false), "STRATA: cena zakupu > ceny sprzedazy");
    EXPECT_EQ(price_warning(d("90.01"), d("9.00"), d("5.00"), d("0"), false), "wysoka marza");
    EXPECT_EQ(price_warning(d("90.01"), d("9.00"), d("5.00"), d("0"), true), "");
    EXPECT_EQ(price_warning(d("1.00"), d("0"), d("0"), d("0"), false), "");

    // The first flag rounds up to whole units, leaving 12.00 as it is, and the second rounds up to
    // tenths; with neither the price is unchanged.
    EXPECT_EQ(keyword_rounded(d("12.01"), true, false), d("13"));
    EXPECT_EQ(keyword_rounded(d("12.00"), true, false), d("12"));
    EXPECT_EQ(keyword_rounded(d("12.01"), false, true), d("12.1"));
    EXPECT_EQ(keyword_rounded(d("12.01"), false, false), d("12.01"));
}

TEST(LinePrice, TheStartingPriceClimbsDownTheLadder) {
    const CardPrices card{d("100.00"), d("123.00"), d("80.00"), d("98.40"), d("25.00"), d("60"), d("0")};
    struct Case {
        BaseFacts facts;
        const char* price;
    };
    const Case cases[] = {
        {{false, false, false, 3, 1, Decimal(0)}, "100.00"},
        {{false, false, false, 3, 2, Decimal(0)}, "90.00"},
        {{false, false, false, 3, 3, Decimal(0)}, "80.00"},
        {{true, false, false, 3, 2, Decimal(0)}, "110.70"},
        {{false, true, false, 1, 1, Decimal(0)}, "123.00"},
        {{false, false, true, 1, 1, d("4.30")}, "25.00"},   // CENA3 is already in the currency
        {{false, false, false, 1, 1, d("4.30")}, "23.26"},  // 100 / 4.30
    };
    // Level 1 gives the list price, the last level (3 here) the minimum, and level 2 of 3 the
    // midpoint: (100 + 80) / 2 = 90.00, or with the first flag the gross pair (123.00 + 98.40) / 2
    // = 110.70.
    for (const Case& c : cases) EXPECT_EQ(base_price(card, c.facts), d(c.price)) << c.price;
    CardPrices no_minimum = card;
    no_minimum.cenam = Decimal(0);
    // Without a minimum, the last level falls back to the list price.
    EXPECT_EQ(base_price(no_minimum, {false, false, false, 3, 3, Decimal(0)}), d("100.00"));

    // A level above the count of 3, or 0, falls back to 1; a third argument of 3 gives 3 over the
    // 2 asked for.
    EXPECT_EQ(document_level(2, 3, 0), 2);
    EXPECT_EQ(document_level(4, 3, 0), 1);
    EXPECT_EQ(document_level(0, 3, 0), 1);
    EXPECT_EQ(document_level(2, 3, 3), 3);
}

}  // namespace

namespace {

TEST(ReceiptItem, RelationsNeverDivideByZero) {
    // The VAT is figured on the already rounded value.
    const PurchaseValue v = purchase_value(d("3"), d("2.345"), d("23"));
    EXPECT_EQ(v.value, d("7.04"));  // 7.035
    EXPECT_EQ(v.vat, d("1.62"));    // 1.6192
    // The price per unit is kept to six places; a zero quantity gives no price rather than a
    // division.
    EXPECT_EQ(purchase_price_of_value(d("10.00"), d("3")), d("3.333333"));
    EXPECT_FALSE(purchase_price_of_value(d("10.00"), d("0")));
    EXPECT_EQ(discounted_purchase(d("10.00"), d("5")), d("9.50"));
    // Margin is on cost: (12.50 - 10.00) / 10.00 = 25.0 %, and 0 when the cost is 0.
    EXPECT_EQ(receipt_margin(d("12.50"), d("10.00")), d("25.0"));
    EXPECT_EQ(receipt_margin(d("12.50"), d("0")), d("0"));
    // A VAT amount is proposed only when the typed one differs from the computed one.
    EXPECT_EQ(vat_to_propose(d("1.62"), d("1.62"), d("23")), std::nullopt);
    EXPECT_EQ(vat_to_propose(d("1.60"), d("1.62"), d("23")), d("1.62"));
    EXPECT_EQ(vat_to_propose(d("0.50"), d("0.50"), d("0")), d("0"));  // rate 0 carries no VAT
    // An agreed price of 0 means nothing is above it; a rise is reported only upward from a
    // nonzero old price, 8.00 → 10.00 being 25.0 %.
    EXPECT_TRUE(above_agreed(d("10.01"), d("10.00")));
    EXPECT_FALSE(above_agreed(d("10.01"), d("0")));
    EXPECT_EQ(purchase_rise(d("8.00"), d("10.00")), d("25.0"));
    EXPECT_FALSE(purchase_rise(d("0"), d("10.00")));
    EXPECT_FALSE(purchase_rise(d("10.00"), d("9.00")));
    // 25.00 against 12.00 draws the strange-difference warning, 9.00 with a zero second price the
    // cheap-sale warning, and 12.00, 11.00, 10.00 draws none.
    EXPECT_EQ(receipt_warnings(d("25.00"), d("12.00"), d("10.00")), std::vector<std::string>{"DZIWNA ROZNICA CEN"});
    EXPECT_EQ(receipt_warnings(d("9.00"), d("0"), d("10.00")), std::vector<std::string>{"TANIO SPRZEDAJESZ !!!"});
    EXPECT_TRUE(receipt_warnings(d("12.00"), d("11.00"), d("10.00")).empty());
}

}  // namespace
