// The bulk VAT and price tools of the stock-card screen over a small table.
#include <gtest/gtest.h>

#include <fstream>

#include "session/settings.h"
#include "stock/as_tools.h"
#include "stock_fixture.h"

using namespace sklad;
using namespace sklad::stock_fixture;

namespace {

class BulkToolsTest : public StockTest {
  protected:
    // Builds a card in warehouse 1 named TOWAR plus the code. Element 6 of the fixture's field
    // list gets the VAT text, and the card gains CENA and CENA2. The VAT text is two characters,
    // so a one-digit rate is written as " 3".
    static CardFields priced(const char* code, const char* vat, const char* net, const char* gross) {
        CardFields c = card("1", code, "TOWAR " + std::string(code));
        c[6].second = std::string(vat);
        c.push_back({"CENA", Decimal::val(net)});
        c.push_back({"CENA2", Decimal::val(gross)});
        return c;
    }
    // Moves to the card in warehouse 1 and records a failure if it is missing, then returns the
    // field's text. The record stays current, so the field_number calls that follow in a loop read
    // the same card.
    std::string after(const char* code, const char* field) {
        EXPECT_TRUE(go("1", code));
        return field_text(field);
    }
};

// Only the three historical rates move, by their numeric value; codes the change does not know
// (here 25 of NORWEGIA.TXT) stay, where a comparison of the text made them 23.
TEST_F(BulkToolsTest, StatutoryChangeMovesOnlyTheOldRates) {
    // Every card has CENA 100. The rates are the three old ones (3, 7, 22), the current 23, ZW and
    // 25, and 25 is a code the change must leave alone.
    make_as("24\\01", {priced("S3", " 3", "100", "103"), priced("S7", " 7", "100", "107"),
                       priced("S22", "22", "100", "122"), priced("S23", "23", "100", "123"),
                       priced("SZW", "ZW", "100", "100"), priced("S25", "25", "100", "125")});
    open_as();
    // Shift-F6 starts the statutory change and T confirms it. The pause lets the result message
    // pass before Esc leaves the screen.
    hc.keys("Shift-F6 Enter N Enter T");
    hc.pause(3);
    hc.keys("Esc");
    DBU_AS();
    // CENA 100 stays and CENA2 follows the new rate, so S3 goes from 103 to 100 × 1.05 = 105.00,
    // S7 to 108.00 and S22 to 123.00. S23, SZW and S25 keep their gross.
    struct Case {
        const char *code, *vat, *gross;
    } const cases[] = {{"S3", " 5", "105.00"},  {"S7", " 8", "108.00"}, {"S22", "23", "123.00"},
                       {"S23", "23", "123.00"}, {"SZW", "ZW", "100.00"}, {"S25", "25", "125.00"}};
    for (const Case& c : cases) {
        EXPECT_EQ(after(c.code, "PODATEK0"), c.vat) << c.code;
        EXPECT_EQ(field_number("CENA"), Decimal(100)) << c.code << ": the net stays";
        EXPECT_EQ(field_number("CENA2"), Decimal::val(c.gross)) << c.code;
    }
}

TEST_F(BulkToolsTest, VatChangeKeepingGrossRenamesAndMatchesThePattern) {
    // A10 and A20 have rate 23 and match the pattern A?0. B10 has 23 but fails the pattern. A30
    // matches the pattern but has rate 8. So exactly two cards change.
    make_as("24\\01", {priced("A10", "23", "100", "123"), priced("A20", "23", "100", "123"),
                       priced("B10", "23", "100", "123"), priced("A30", " 8", "100", "108")});
    open_as();
    // 23 -> 8 on codes "A?0", names changed, gross kept.
    hc.keys("Alt-F6 Enter 8 Enter Enter Enter Enter A ? 0 Enter Enter T Enter B Enter T");
    hc.pause(3);
    hc.keys("Esc");
    DBU_AS();
    EXPECT_TRUE(shown("Zmienilem 2 pozycji"));
    for (const char* code : {"A10", "A20"}) {
        EXPECT_EQ(after(code, "PODATEK0"), " 8");
        EXPECT_EQ(field_number("CENA2"), Decimal(123));
        // CENA2 is kept at 123 and the rate is now 8, so CENA = 123 / 1.08 = 113.888…, stored as
        // 113.89.
        EXPECT_EQ(field_number("CENA"), Decimal::val("113.89"));
        // The renamed name is expected as TOWAR-code, where the fixture wrote TOWAR, a space and
        // the code.
        EXPECT_EQ(text("NAZWA"), "TOWAR-" + std::string(code));
    }
    EXPECT_EQ(after("B10", "PODATEK0"), "23");
    EXPECT_EQ(text("NAZWA"), "TOWAR B10");
    EXPECT_EQ(after("A30", "NAZWA").substr(0, 9), "TOWAR A30") << "another rate is not renamed";
}

TEST_F(BulkToolsTest, ForeignPriceRefusesARateOfZeroAndDividesByTheRate) {
    // An empty CENA3.TXT is written to the working folder before the table is built; the test
    // depends only on the file being there.
    std::ofstream("CENA3.TXT") << "";
    make_as("24\\01", {priced("F1", "23", "100", "123"), priced("F0", "23", "0", "0")});
    open_as();
    // The first run types a rate of 0, which must be refused with the message checked below and
    // change nothing.
    hc.keys("$ 0 Enter Enter Enter Enter");
    hc.pause(3);
    // The second run types 4.3 and the currency USD. For F1, CENA3 is 100 / 4.3 = 23.2558…,
    // expected as 23.26. F0 has CENA 0 and is skipped, so the count is 1.
    hc.keys("$ 4 . 3 Enter Ctrl-Y U S D Enter Enter Enter T");
    hc.pause(3);
    hc.keys("Esc");
    DBU_AS();
    EXPECT_TRUE(shown("Kurs musi byc wiekszy od zera"));
    EXPECT_TRUE(shown("Zmienilem 1 pozycji"));
    ASSERT_TRUE(go("1", "F1"));
    EXPECT_EQ(field_number("CENA3"), Decimal::val("23.26"));
    EXPECT_EQ(text("WALUTA"), "USD");
    ASSERT_TRUE(go("1", "F0"));
    EXPECT_EQ(field_number("CENA3"), Decimal(0)) << "a card without a price is left";
    // The currency chosen in the tool is also left in J_WAL.
    EXPECT_EQ(J_WAL, "USD");
}

TEST(PriceChecks, EachFilterPicksItsCards) {
    struct Case {
        int choice;
        int cena, cena0, cena_pz;
        bool listed;
    } const cases[] = {
        {1, 0, 5, 5, true},  {1, 1, 5, 5, false}, {2, 6, 5, 7, true},  {2, 7, 5, 7, false},
        {2, 6, 7, 0, true},  {3, 9, 0, 4, true},  {3, 9, 1, 0, false}, {4, 0, 0, 0, false},
    };
    // Each row gives the filter choice, CENA, CENA0 and CENA_PZ, and whether the card is listed.
    // Filter 1 lists CENA 0 but not 1. Filter 2 lists CENA 6 against CENA_PZ 7 but not 7 against
    // 7. Filter 4 lists nothing when all three are zero.
    for (const Case& c : cases)
        EXPECT_EQ(stock::price_check_matches(c.choice, Decimal(c.cena), Decimal(c.cena0), Decimal(c.cena_pz)), c.listed)
            << c.choice << " " << c.cena << " " << c.cena0 << " " << c.cena_pz;
}

}  // namespace
