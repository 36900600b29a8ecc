/*
 * Checks the stock rules that need no tables: the code proposed between two neighbouring codes,
 * the staleness mark of a card, margins and price warnings, guarded names, the quantity selector,
 * and the code patterns and renamed names used when a new rate is set in bulk. Each test walks a
 * table of cases through one function and compares the result. No test shares state with another.
 */
#include "stock/as_rules.h"

#include <gtest/gtest.h>

#include "platform/text/cp852.h"

using namespace sklad::stock;
using platform::Date;
using platform::Decimal;

namespace {

// Two things are checked for each case: the exact proposal, and that it sorts strictly between its
// neighbours.
TEST(ProposedCode, SortsBetweenItsNeighbours) {
    struct Case {
        const char* a;
        const char* b;
        bool same_warehouse;
        const char* proposed;
    } const cases[] = {
        {"A100", "A200", true, "A150"},
        {"A1", "A2", true, "A15"},        // the mean's digit equals A's: one digit more
        {"A10", "A20", true, "A15"},
        {"AB", "AD", true, "AC"},          // letters: the mean character
        {"AB", "AC", true, "AB5"},         // no character between: "5" appended
        {"A1", "A1", true, "A15"},         // equal neighbours
        {"X", "A100", false, "8((("},      // another warehouse: A reads as "/"
        {"A!", "A-", true, "A("},          // an apostrophe is never proposed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        // Every code is compared at its stored width of 8, padded with blanks, so "A150" is
        // expected as "A150    ".
        std::string want = c.proposed;
        want.resize(8, ' ');
        const std::string got = proposed_code(c.a, c.b, c.same_warehouse);
        EXPECT_EQ(got, want);
        // With another warehouse, A is read as "/", as the case list says. So for "X" and "A100"
        // the bound is "/", and "8(((" lies between "/" and "A100".
        std::string a = c.same_warehouse ? c.a : "/", b = c.b;
        a.resize(8, ' ');
        b.resize(8, ' ');
        // Neighbours that are equal or out of order have no gap to test. "A1"/"A1" skips this
        // check; "A!"/"A-" is checked because '!' sorts before '-'.
        if (a < b) {
            EXPECT_GT(got, a);
            EXPECT_LT(got, b);
        }
    }
}

// A sale decides when there is one: up to 7 days ago gives a blank, 8 to 30 "t", 31 to 60 "M", and
// more the shade. With no sale the receipt date is graded the same way, for example 40 days gives
// "M". A zero or negative quantity is always blank.
TEST(StalenessMark, ByLastSaleElseLastReceipt) {
    const Date today = Date::from_ymd(2024, 1, 15);
    const std::string shade(std::string_view("▒"_852));
    struct Case {
        int quantity;
        int sold_days_ago;      // -1: never sold
        int received_days_ago;  // -1: never received
        std::string mark;
    } const cases[] = {
        {5, 10, 100, "t"},  {5, -1, 40, "M"},  {5, -1, -1, shade}, {5, 7, 90, " "},  {5, 8, 90, "t"},
        {5, 30, 1, "t"},    {5, 31, 1, "M"},   {5, 60, 1, "M"},    {5, 61, 1, shade}, {5, -1, 7, " "},
        {5, -1, 61, shade}, {0, -1, -1, " "},  {-2, 90, 90, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quantity) + " " + std::to_string(c.sold_days_ago) + " " +
                     std::to_string(c.received_days_ago));
        // A default Date stands for "never".
        const Date sold = c.sold_days_ago < 0 ? Date() : today - c.sold_days_ago;
        const Date received = c.received_days_ago < 0 ? Date() : today - c.received_days_ago;
        EXPECT_EQ(staleness_mark(today, Decimal(c.quantity), sold, received), c.mark);
    }
}

// Worked: 150 over the larger of 100 and 80 is 50 per cent; 150 over 120 is 25 per cent; with both
// prices 0 the result is 0.
TEST(PriceRules, MarginWarningsNamesAndQuantities) {
    // Margin over the larger purchase price, whole per cent.
    EXPECT_EQ(margin_percent(Decimal(150), Decimal(100), Decimal(80)), Decimal(50));
    EXPECT_EQ(margin_percent(Decimal(150), Decimal(80), Decimal(120)), Decimal(25));
    EXPECT_EQ(margin_percent(Decimal(150), Decimal(0), Decimal(0)), Decimal(0));
    EXPECT_EQ(margin_percent(Decimal(90), Decimal(100), Decimal(0)), Decimal(-10));

    // 301 against 100 warns and 300 does not, so the warning starts above three times the price. A
    // price of 0 means no price yet, so it gives no warning.
    EXPECT_EQ(price_warning(Decimal(301), Decimal(100), Decimal(0)), "DZIWNA ROZNICA CEN");
    EXPECT_EQ(price_warning(Decimal(300), Decimal(100), Decimal(0)), "");
    EXPECT_EQ(price_warning(Decimal(99), Decimal(50), Decimal(100)), "TO BEDZIE STRATA");
    EXPECT_EQ(price_warning(Decimal(0), Decimal(50), Decimal(100)), "") << "no price yet: no warning";

    // Only the first character counts: "A#" is not guarded, and an empty name is not either.
    for (const char* guarded : {"*A", "+A", "-A", "^A", "#A", "@A"}) EXPECT_TRUE(name_is_guarded(guarded)) << guarded;
    EXPECT_FALSE(name_is_guarded("A#"));
    EXPECT_FALSE(name_is_guarded(""));

    struct Case {
        const char* selector;
        bool positive, zero, negative;
    } const cases[] = {{"T", true, false, false}, {"0", false, true, false}, {"1", false, false, true},
                       {" ", true, true, true},   {"", true, true, true},   {"t", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        EXPECT_EQ(quantity_selected(c.selector, Decimal(3)), c.positive);
        EXPECT_EQ(quantity_selected(c.selector, Decimal(0)), c.zero);
        EXPECT_EQ(quantity_selected(c.selector, Decimal(-3)), c.negative);
    }
}

}  // namespace

namespace {

// An all-blank pattern matches any code. "?" matches one character and "*" matches the rest. A
// pattern longer than the code fails.
TEST(BulkConditions, CodePatternsAndNamesForANewRate) {
    struct Pattern {
        const char *pattern, *code;
        bool matches;
    } const patterns[] = {
        {"        ", "A0001   ", true},  {"A0001", "A0001   ", true}, {"A?0?1", "AB001   ", true},
        {"A*", "AXYZ    ", true},         {"A*9", "AXYZ    ", true},  {"B*", "AXYZ    ", false},
        {"A0001", "A0002   ", false},     {"A00010000", "A0001", false},
    };
    for (const Pattern& p : patterns) EXPECT_EQ(code_matches(p.pattern, p.code), p.matches) << p.pattern << " " << p.code;

    // The first separator after any leading blanks is swapped for another, so the name changes; a
    // full-width name with no separator stays as it is.
    struct Name {
        const char *before, *after;
    } const names[] = {
        {"MLEKO 2%  ", "MLEKO-2%  "},  // a blank inside the name
        {"MLEKO     ", "MLEKO.    "},  // the blank after the last word
        {"MLEKO-2%  ", "MLEKO 2%  "},  {"MLEKO.2%  ", "MLEKO,2%  "}, {"A,B;C     ", "A.B;C     "},
        {"A;B C     ", "A,B C     "},  {"  SER ZOLTY", "  SER-ZOLTY"},  // leading blanks are no separator
        {"MLEKOWKA", "MLEKOWKA"},      // full width, nothing to swap
    };
    for (const Name& n : names) EXPECT_EQ(name_for_new_rate(n.before), n.after) << n.before;
}

}  // namespace
