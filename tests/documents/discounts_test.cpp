// Discounts, markups and levels on the lines being entered, and the selling prices a purchase sets.
#include "documents/discounts.h"

#include "documents/purchase_prices.h"
#include "documents/totals.h"
#include "session/settings.h"
#include "totals_fixture.h"

using namespace sklad;
using namespace sklad::totals_fixture;
using totals::DdLine;

namespace {

using Strings = std::vector<std::string>;

// Helpers that read back the lines and cards the fixture's documents build.
class DiscountsTest : public TotalsTest {
  protected:
    std::vector<DdLine> lines() { return totals::dd_lines(); }
    std::string prices() {
        std::string s;
        // A line whose CENNIK is "R" gets an "R" after its price, so a string such as "80.00R
        // 9.00R 7.00 " shows both the prices and which lines were repriced.
        for (const DdLine& l : lines()) s += l.price.to_string(2) + (l.cennik == "R" ? "R " : " ");
        return s;
    }
    // Seeks the card under the key "1" followed by the index, in work area "as".
    Decimal card_field(const std::string& indeks, const char* field) {
        DBSELECTAREA("as");
        DBSEEK(Value("1" + indeks));
        return field_number(field);
    }
    // Works on area 4, the lines read by dd_lines. The commit makes the written field visible to
    // the next call that reads it.
    void set_line(int recno, const char* field, const Value& v) {
        DBSELECTAREA(4);
        DBGOTO(recno);
        FIELDPUT(field, v);
        DBCOMMIT();
    }
};

TEST_F(DiscountsTest, LevelsMinimumPriceAndTheReturnToListPrices) {
    // Price level 3 makes line A start from its level price 80.00, which is also its minimum. A 10
    // % discount would give 72.00, so 80.00 is kept, while line B drops from 10.00 to 9.00.
    J_POZIOM = 3;
    document("FV ", "FAKTURA VAT", 'R', 'S');
    card("A", "23", "100.00", "123.00", "50.00", "80.00", "98.40");
    card("B", "23", "10.00", "12.30", "5.00");
    entry("A", "1", "100.00", "23");
    entry("B", "2", "10.00", "23");
    entry("B", "1", "7.00", "23");
    set_line(3, "CENNIK", Value(std::string("T")));  // a quantity-break price stays

    M_POZIOM = 3;
    ASSERT_TRUE(ZROB_RABAT(Decimal(10)));
    EXPECT_EQ(prices(), "80.00R 9.00R 7.00 ") << "72.00 would be below the minimum: the level price stands";
    EXPECT_EQ(lines()[1].upust0.to_string(1), "10.0");
    EXPECT_EQ(lines()[1].value.to_string(2), "18.00");
    // 2 × 9.00 = 18.00 net, and 18.00 × 1.23 = 22.14 gross.
    EXPECT_EQ(lines()[1].gross.to_string(2), "22.14");
    EXPECT_EQ(lines()[0].cena_n.to_string(2), "80.00") << "the list price at the document's level";

    // Returning to level 1 with no discount restores the list prices, clears the "R" marks and
    // sets M_POZIOM; the card's minimum price is left alone.
    ASSERT_TRUE(ZROB_POZIOM(1));
    EXPECT_EQ(prices(), "100.00 10.00 7.00 ") << "level 1, discount 0: list prices, CENNIK blank";
    EXPECT_EQ(lines()[0].upust0.to_string(1), "0.0");
    EXPECT_EQ(M_POZIOM, 1);
    EXPECT_EQ(card_field("A", "CENAM").to_string(2), "80.00") << "levels apply: the minimum stays";
}

TEST_F(DiscountsTest, ReceiptsWithoutACustomerAreCappedAndGroupsKeepToTheirLines) {
    document("SD ", "PARAGON", 'R', 'S');
    card("A", "23", "10.00", "12.30");
    card("B", "23", "20.00", "24.60");
    entry("A", "1", "10.00", "23");
    entry("B", "1", "20.00", "23");
    // A blank customer and missing rights 1 and 11 cap the receipt discount: 10.00 and 20.00
    // become 9.80 and 19.60.
    M_ODB = std::string(8, ' ');
    M_PRAWA = "NTTTTTTTTTNTTTTTTTTT";  // neither right 1 nor right 11
    ASSERT_TRUE(ZROB_RABAT(Decimal(5)));
    EXPECT_EQ(prices(), "9.80R 19.60R ") << "5 % typed, J_SD_RABAT 2 % applied";

    M_PRAWA = "";
    // The scope limits the 50 % discount to group "B ", so only the 20.00 line becomes 10.00.
    ASSERT_TRUE(ZROB_RABAT(Decimal(50), LineScope{"1", "B ", 0}));
    EXPECT_EQ(prices(), "9.80R 10.00R ") << "only the group's line";
    M_ODBIORCA = "WZ 12/24";
    EXPECT_FALSE(ZROB_RABAT(Decimal(10), LineScope{"1", "A", 0})) << "an invoice for goods-issue notes";
    // The 20 % is taken from the list price 10.00, not from the 9.80 already on the line, giving
    // 8.00.
    ASSERT_TRUE(ZROB_RABAT(Decimal(20), LineScope{"", "", 1}));
    EXPECT_EQ(prices(), "8.00R 10.00R ") << "one line (Ctrl-F2)";
}

TEST_F(DiscountsTest, MarkupsKeepToTheMinimumMarkup) {
    J_MIN_MARZ = 5;
    document("FV ", "FAKTURA VAT", 'R', 'S');
    card("A", "23", "15.00", "18.45", "10.00");
    entry("A", "2", "15.00", "23");
    // CENA0 10.00 is the base for the markup: 2 % gives 10.20. For operator "1" the 5 % minimum
    // markup lifts the price to 10.50; operator "9" keeps 10.20.
    set_line(1, "CENA0", Value(D("10.00")));
    set_line(1, "CENA_PZ", Value(D("9.00")));
    for (const auto& [nr, price] : std::vector<std::pair<const char*, const char*>>{{"1", "10.50R "}, {"9", "10.20R "}}) {
        M_NR = nr;
        ASSERT_TRUE(ZROB_MARZE(Decimal(2)));
        EXPECT_EQ(prices(), price) << "operator " << nr;
    }
    // 2 × 10.20 = 20.40, and 20.40 × 23 % = 4.692, rounded to 4.69.
    EXPECT_EQ(lines()[0].value.to_string(2), "20.40");
    EXPECT_EQ(lines()[0].vat.to_string(2), "4.69");
}

TEST_F(DiscountsTest, AGrossLineWithoutAGrossListPriceIsRepricedWithoutDividingByIt) {
    J_RABAT_AS = "N";
    document("FB ", "FAKTURA BRUTTO", 'R', 'S', 'B');
    // The card's gross list price is 0, so the discount works from the line's own gross 12.30:
    // 11.07. The VAT inside that price is 11.07 × 23 / 123 = 2.07.
    card("A", "23", "0", "0");
    entry("A", "1", "12.30", "23", "B");
    ASSERT_TRUE(ZROB_RABAT(Decimal(10)));
    EXPECT_EQ(prices(), "11.07R ");
    EXPECT_EQ(lines()[0].vat.to_string(2), "2.07");
    ASSERT_TRUE(ZROB_MARZE(Decimal(10)));
    EXPECT_EQ(lines()[0].upust0.to_string(1), "0.0");
}

TEST_F(DiscountsTest, ViewingAndStaleMinimumPrices) {
    document("FV ", "FAKTURA VAT", 'R', 'S');
    card("A", "23", "100.00", "123.00", "50.00", "90.00", "110.70");
    entry("A", "1", "100.00", "23");
    // In viewing mode (KLUCZ 1) both operations refuse, and neither the card nor the line changes.
    KLUCZ = 1;
    EXPECT_FALSE(ZROB_RABAT(Decimal(10)));
    EXPECT_FALSE(ZROB_MARZE(Decimal(10)));
    EXPECT_EQ(card_field("A", "CENAM").to_string(2), "90.00") << "a viewed document writes no card";
    EXPECT_EQ(prices(), "100.00 ");

    KLUCZ = 0;
    // With no price levels the discounted 80.00 replaces the line price, and the card's CENAM is
    // set to zero.
    ASSERT_TRUE(ZROB_RABAT(Decimal(20)));
    EXPECT_EQ(card_field("A", "CENAM").to_string(2), "0.00") << "no price levels: the minimum is cleared";
    EXPECT_EQ(prices(), "80.00R ");
}

TEST_F(DiscountsTest, APurchaseSetsSellingPricesOnTheCards) {
    document("PZ ", "PRZYJECIE", 'P', 'Z', ' ');
    card("A", "23", "1.00", "1.23", "9.00");
    card("B", "23", "1.00", "1.23", "40.00");
    entry("A", "5", "10.00", "23", " ");
    entry("B", "5", "10.00", "23", " ");  // below a third of its purchase price: skipped
    // Card A repeats the first row of the rule table: 10.00 purchase price, 20 % markup, 5 %
    // minimum, 23 %. Card B's 40.00 list price is more than three times the 10.00 purchase price,
    // so B is skipped, its CENA stays 1.00 and the count is 1.
    EXPECT_EQ(set_selling_prices(Decimal(20), Decimal(5)), 1);
    EXPECT_EQ(card_field("A", "CENA").to_string(2), "11.99");
    EXPECT_EQ(card_field("A", "CENA2").to_string(2), "14.75");
    EXPECT_EQ(card_field("A", "CENAM").to_string(2), "10.50");
    EXPECT_EQ(card_field("A", "CENA2M").to_string(2), "12.92");
    EXPECT_EQ(lines()[0].upust0.to_string(1), "19.9");
    EXPECT_EQ(card_field("B", "CENA").to_string(2), "1.00");
}

}  // namespace

namespace {

TEST_F(DiscountsTest, CustomerDiscountsOnAGoodsIssueNote) {
    document("WZ ", "WYDANIE ZEWNETRZNE", 'R', 'D');
    for (const char* indeks : {"1A", "2B", "3C"}) card(indeks, "23", "10.00", "12.30");
    for (const char* indeks : {"1A", "2B", "3C"}) entry(indeks, "1", "10.00", "23");
    M_RABAT = Decimal(10);
    M_RABAT2 = Decimal(20);
    // RABAT applies to the first line and RABAT2 to the second, while the third keeps 10.00.
    apply_customer_discounts();
    EXPECT_EQ(prices(), "9.00 8.00 10.00 ");
    // Once RABAT3 is set, its 5 % prices all three lines at 9.50 and overrides the other two
    // rates.
    M_RABAT3 = Decimal(5);
    apply_customer_discounts();
    EXPECT_EQ(prices(), "9.50 9.50 9.50 ") << "RABAT3 decides";
}

TEST_F(DiscountsTest, PurchaseBoxAndRoundingDifference) {
    document("PZ ", "PRZYJECIE", 'P', 'Z', ' ');
    card("A", "23", "1.00", "1.23", "9.00");
    entry("A", "5", "10.00", "23", " ");
    // The box takes the markup (20) and then the minimum (5); the last Enter confirms, and the
    // prices match set_selling_prices with the same values.
    hc.type("20");
    hc.keys("Enter");
    hc.type("5");
    hc.keys("Enter Enter");
    EXPECT_EQ(selling_prices_box(), 1);
    EXPECT_EQ(card_field("A", "CENA2").to_string(2), "14.75");

    hc.keys("Esc");
    EXPECT_EQ(selling_prices_box(), 0) << "Esc sets nothing";

    // Ctrl-Y opens the rounding-difference field; ED_RESZTY stores the typed −0.02 in M_RESZTA,
    // and the total row includes it.
    hc.keys("Ctrl-Y");
    hc.type("-0.02");
    hc.keys("Enter");
    ED_RESZTY();
    EXPECT_EQ(M_RESZTA.to_string(2), "-0.02");
    EXPECT_EQ(hc.row_trimmed(23).substr(67), "        61.48") << "50.00 + 11.50 - 0.02";
}

}  // namespace
