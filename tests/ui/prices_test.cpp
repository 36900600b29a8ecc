// The shared price arithmetic, as tables of cases worked out by hand.
#include <gtest/gtest.h>

#include "ui/prices.h"

using namespace sklad;
using platform::Decimal;

namespace {
Decimal D(const char* s) { return *Decimal::parse(s); }
}  // namespace

// From gross, the net is gross / (1 + rate) rounded to cents: 123.45 / 1.23 = 100.365… gives
// 100.37. The cases keep vat = gross − net, here 23.08. A code may hold a leading blank, a decimal
// point or a decimal comma. ZW and NP carry no VAT.
TEST(Prices, NetGrossAndVatOfACode) {
    struct Case {
        bool from_gross;
        const char* amount;
        const char* code;
        const char *net, *vat, *gross;
    } const cases[] = {
        {false, "100.00", "23", "100.00", "23.00", "123.00"},
        {true, "123.45", "23", "100.37", "23.08", "123.45"},
        {false, "10.05", " 8", "10.05", "0.80", "10.85"},
        {true, "1.00", "23", "0.81", "0.19", "1.00"},
        {false, "-100.00", "23", "-100.00", "-23.00", "-123.00"},  // corrections round alike
        {false, "50.00", "ZW", "50.00", "0.00", "50.00"},
        {true, "50.00", "NP", "50.00", "0.00", "50.00"},
        {false, "100.00", "13.5", "100.00", "13.50", "113.50"},
        {false, "2.50", "5,0", "2.50", "0.13", "2.63"},  // half a cent goes up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.amount) + " @" + c.code);
        const Decimal r = vat_rate(c.code);
        const NetVatGross p = c.from_gross ? from_gross(D(c.amount), r) : from_net(D(c.amount), r);
        EXPECT_EQ(p.net, D(c.net));
        EXPECT_EQ(p.vat, D(c.vat));
        EXPECT_EQ(p.gross, D(c.gross));
    }
}

TEST(Prices, VatCodeNormalisation) {
    // The cases show what the two flags do. The first gives a one-decimal form and turns a comma
    // into a point: "5" is stored as " 5.0". The second maps "30" to "25" instead of "23". Codes
    // are right-aligned in two columns: "00" and "-5" become " 0", and blanks become empty.
    const VatCodeRules plain, norway{false, true}, decimal{true, false};
    struct Case {
        const char* typed;
        VatCodeRules rules;
        const char* stored;
    } const cases[] = {
        {"0 ", plain, " 0"},  {" 0", plain, " 0"},   {"00", plain, " 0"},    {"5 ", plain, " 5"},
        {"23", plain, "23"},  {"zw", plain, "ZW"},   {"NP", plain, "NP"},    {"30", plain, "23"},
        {"30", norway, "25"}, {"8", norway, " 8"},   {"13,5", decimal, "13.5"}, {"5", decimal, " 5.0"},
        {"23", decimal, "23.0"}, {"  ", plain, ""},  {"-5", plain, " 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(normalise_vat_code(c.typed, c.rules), c.stored) << "'" << c.typed << "'";
}

TEST(Prices, MarginsOverTheBase) {
    struct Case {
        const char *price, *base, *margin;
        bool in_table;
    } const cases[] = {
        {"123", "100", "23.0", true},
        {"100", "0", "10000000000.0", false},  // no purchase price: shown blank
        {"90", "100", "-10.0", false},
        {"109.99", "100", "10.0", true},
        {"199.99", "100", "100.0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.price) + " over " + c.base);
        // The margin is (price / base − 1) × 100, rounded to one decimal: 109.99 over 100 gives
        // 9.99, stored as 10.0. A zero base gives 10000000000.0. Only 23.0 and 10.0 are in the
        // table here.
        EXPECT_EQ(margin_of(D(c.price), D(c.base)), D(c.margin));
        EXPECT_EQ(margin_in_table(margin_of(D(c.price), D(c.base))), c.in_table);
    }
    // 81.30 × 1.23 = 99.999, which is rounded to 100.00.
    EXPECT_EQ(price_from_margin(D("81.30"), D("23")), D("100.00"));
    EXPECT_EQ(price_from_margin(D("0"), D("50")), D("0.00"));
    // The comparison is at one decimal, so 23.04 counts as the same as 23.0.
    EXPECT_FALSE(margin_changed(D("23.04"), D("23.0"))) << "left as shown: no repricing";
    EXPECT_TRUE(margin_changed(D("23.1"), D("23.0")));

    struct Base {
        MarginBase rule;
        const char *average, *last, *base;
    } const bases[] = {
        {MarginBase::larger, "5", "7", "7"},          {MarginBase::larger, "9", "7", "9"},
        {MarginBase::last_purchase_first, "9", "7", "7"}, {MarginBase::last_purchase_first, "9", "0", "9"},
        {MarginBase::average_first, "5", "7", "5"},   {MarginBase::average_first, "0", "7", "7"},
    };
    // larger takes the bigger value. last_purchase_first takes the last purchase unless it is
    // zero, and average_first takes the average unless it is zero.
    for (const Base& b : bases)
        EXPECT_EQ(margin_base(D(b.average), D(b.last), b.rule), D(b.base)) << b.average << " " << b.last;
}

TEST(Prices, LadderBetweenTheTwoLevels) {
    struct Case {
        const char *top, *lowest;
        int levels, level;
        const char* price;
    } const cases[] = {
        {"100", "70", 4, 1, "100"},    {"100", "70", 4, 2, "90"},    {"100", "70", 4, 3, "80"},
        {"100", "70", 4, 4, "70"},     {"100", "70", 4, 5, "70"},    {"100", "0", 4, 3, "100"},
        {"100", "70", 1, 2, "100"},    {"100", "70.01", 3, 2, "85.01"}, {"123.00", "86.10", 3, 2, "104.55"},
    };
    // Prices step evenly from top at level 1 to lowest at the last level: (100 − 70) / 3 = 10 per
    // level. A level past the last stays at lowest. A zero lowest or a single level gives top.
    // With 70.01 the midpoint 85.005 is rounded to 85.01.
    for (const Case& c : cases)
        EXPECT_EQ(ladder_price(D(c.top), D(c.lowest), c.levels, c.level), D(c.price))
            << c.top << "/" << c.lowest << " level " << c.level << " of " << c.levels;

    LevelPrices above{D("10"), D("12.30"), D("9"), D("13")};
    // With a fourth value of 13, above 12.30, cap_lowest returns true and sets cenam and cena2m to
    // 10 and 12.30. With 11.07 it returns false and cenam keeps 9.
    EXPECT_TRUE(cap_lowest(above));
    EXPECT_EQ(above.cenam, D("10"));
    EXPECT_EQ(above.cena2m, D("12.30"));
    LevelPrices below{D("10"), D("12.30"), D("9"), D("11.07")};
    EXPECT_FALSE(cap_lowest(below));
    EXPECT_EQ(below.cenam, D("9"));
}

TEST(Prices, ForeignPriceAndStatutoryChange) {
    // 100 / 4.3 = 23.2558… gives 23.26. A zero or negative rate gives no price.
    EXPECT_EQ(foreign_price(D("100"), D("4.3")), D("23.26"));
    EXPECT_EQ(foreign_price(D("1.004999995"), D("1")), D("1.00")) << "plain rounding, without the nudge";
    EXPECT_EQ(foreign_price(D("100"), D("0")), std::nullopt);
    EXPECT_EQ(foreign_price(D("100"), D("-1")), std::nullopt);

    const VatCodeRules plain, decimal{true, false};
    struct Case {
        const char* code;
        VatCodeRules rules;
        const char* changed;  // "" untouched
    } const cases[] = {
        {" 3", plain, " 5"},  {" 7", plain, " 8"},       {"22", plain, "23"},   {"23", plain, ""},
        {"ZW", plain, ""},    {"NP", plain, ""},         {" 0", plain, ""},     {" 8", plain, ""},
        {"25", plain, ""},    {"22.0", decimal, "23.0"}, {"13.5", decimal, ""}, {" 7.0", decimal, " 8.0"},
    };
    // Old rates 3, 7 and 22 move to 5, 8 and 23, keeping the code's form. Every other code gives
    // no value, which value_or turns into "".
    for (const Case& c : cases)
        EXPECT_EQ(statutory_code(c.code, c.rules).value_or(""), c.changed) << "'" << c.code << "'";
}
