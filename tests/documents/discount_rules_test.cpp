// The price rules of discounts and markups, as tables worked out by hand.
#include "documents/discount_rules.h"

#include <gtest/gtest.h>

using namespace sklad;
using platform::Decimal;

namespace {

// Dereferences the parse result with no check, so every literal passed here must be a well-formed
// number.
Decimal D(const char* s) { return *Decimal::parse(s); }

TEST(DiscountRules, GrossPricesEndIn0Or5) {
    // The price is rounded to the nearest 5 groszy: endings 0 to 2 go down to 12.30, endings 3 to
    // 7 go to 12.35, and endings 8 and 9 go up to 12.40.
    const char* expected[10] = {"12.30", "12.30", "12.30", "12.35", "12.35", "12.35", "12.35", "12.35", "12.40", "12.40"};
    for (int d = 0; d < 10; ++d)
        EXPECT_EQ(to_0_or_5(D("12.30") + Decimal(d) / Decimal(100)).to_string(2), expected[d]) << d;
    // A single grosz is nearer 0.00 than 0.05, so it rounds to zero.
    EXPECT_EQ(to_0_or_5(D("0.01")).to_string(2), "0.00");
}

// First row traced: 10.00 with 20 % is 12.00 net, and at 23 % that is 14.76 gross, rounded to
// 14.75. The net 11.991870 is 14.75 divided back by 1.23. The minimum is 10.00 × 1.05 = 10.50 net
// and 12.915 → 12.92 gross. upust0 19.92 is (11.99187 − 10) / 10.
TEST(DiscountRules, SellingPricesFromAPurchaseLine) {
    struct Case {
        const char *price, *markup, *minimum, *rate;
        const char *cena, *cena2, *cenam, *cena2m, *upust0;
    } const cases[] = {
        {"10.00", "20", "5", "23", "11.991870", "14.75", "10.50", "12.92", "19.92"},  // 14.76 -> 14.75
        {"10.00", "23", "0", "8", "12.314815", "13.30", "10.00", "10.80", "23.15"},   // 13.28 -> 13.30
        {"10.00", "0", "-5", "0", "10.000000", "10.00", "10.00", "10.00", "0.00"},    // negative minimum counts 0
        {"10.00", "0", "10", "23", "10.000000", "12.30", "10.00", "12.30", "0.00"},   // list below minimum
        {"10.00", "150", "0", "0", "25.000000", "25.00", "10.00", "10.00", "0.00"},   // markup out of the field
    };
    for (const Case& c : cases) {
        const SellingPrices s = selling_prices(D(c.price), D(c.markup), D(c.minimum), D(c.rate));
        // The net price is checked to six places because it is derived from the rounded gross
        // price, not from the markup.
        EXPECT_EQ(s.cena.to_string(6), c.cena) << c.markup << "/" << c.rate;
        EXPECT_EQ(s.cena2.to_string(2), c.cena2) << c.markup << "/" << c.rate;
        EXPECT_EQ(s.cenam.to_string(2), c.cenam) << c.markup << "/" << c.rate;
        EXPECT_EQ(s.cena2m.to_string(2), c.cena2m) << c.markup << "/" << c.rate;
        EXPECT_EQ(s.upust0.to_string(2), c.upust0) << c.markup << "/" << c.rate;
    }
    // At exactly a third of the second argument (3.00 of 9.00) the prices are set; one grosz less,
    // or zero for both, sets nothing.
    EXPECT_TRUE(sets_selling_prices(D("3.00"), D("9.00")));
    EXPECT_FALSE(sets_selling_prices(D("2.99"), D("9.00"))) << "below a third of the purchase price";
    EXPECT_FALSE(sets_selling_prices(D("0"), D("0")));
}

TEST(DiscountRules, MinimumMarkupAndLinePercentages) {
    // 5 % over 12 gives 12.60 net. With the flag set it is taken gross at 23 %: 15.498, shown as
    // 15.50.
    EXPECT_EQ(minimum_markup_floor(5, D("10"), D("12"), false, D("23"))->to_string(2), "12.60");
    EXPECT_EQ(minimum_markup_floor(5, D("10"), D("12"), true, D("23"))->to_string(2), "15.50");
    // A percentage of 0 or 201 yields an empty result.
    EXPECT_FALSE(minimum_markup_floor(0, D("10"), D("12"), false, D("23")));
    EXPECT_FALSE(minimum_markup_floor(201, D("10"), D("12"), false, D("23")));

    struct Case {
        const char *list, *price;
        char mark;
        const char* stored;
    } const cases[] = {
        {"100", "90", 'U', "10.0"}, {"100", "110", 'V', "10.0"}, {"100", "90", 'C', "0.0"},
        {"0", "5", 'U', "0.0"},  // a list of 0: an absurd percentage, stored as 0
        {"100", "125", 'U', "-25.0"}, {"100", "125.10", 'U', "0.0"},
    };
    // Mark 'U' measures a fall below the list price and 'V' a rise above it, so both give 10.0;
    // 'C' stores 0. With 'U', 125.00 gives −25.0, while 125.10 (−25.1) is stored as 0.0.
    for (const Case& c : cases)
        EXPECT_EQ(stored_percentage(line_discount(D(c.list), D(c.price), c.mark)).to_string(1), c.stored)
            << c.list << " " << c.price << " " << c.mark;
    // (123.00 − 110.70) / 123.00 = 10 %. A gross price above the list price, as in 150 on 100,
    // stores 0.0.
    EXPECT_EQ(gross_line_discount(D("123.00"), D("110.70")).to_string(1), "10.0");
    EXPECT_EQ(gross_line_discount(D("0"), D("5.00")).to_string(1), "0.0") << "no gross list price: no division";
    EXPECT_EQ(gross_line_discount(D("100"), D("150")).to_string(1), "0.0");
}

}  // namespace
