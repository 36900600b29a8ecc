// The document currency: the rate table, the conversion of line prices and the dialog.
#include "documents/currency.h"

#include "data/access.h"
#include "data/layouts.h"
#include "session/settings.h"
#include "totals_fixture.h"

using namespace sklad;
using namespace sklad::totals_fixture;
using totals::DdLine;

namespace {

class CurrencyTest : public TotalsTest {
  protected:
    // Opens the rate table in work area 32 and builds an FV document with two lines of card A, of
    // quantities 1 and 3, before each test.
    void SetUp() override {
        TotalsTest::SetUp();
        DBSELECTAREA(32);
        ASSERT_TRUE(TWORZ(structure_wal("wal")));
        ASSERT_TRUE(NET_USE("wal", "wal", false, 5));
        document("FV ", "FAKTURA VAT", 'R', 'S');
        card("A", "23", "100.01", "123.01");
        entry("A", "1", "100.01", "23");
        entry("A", "3", "100.01", "23", "B");
        CLS();
    }
    std::string prices() {
        std::string s;
        for (const DdLine& l : totals::dd_lines()) s += l.price.to_string(2) + " ";
        return s;
    }
    std::string amounts(std::size_t i) {
        const DdLine l = totals::dd_lines()[i];
        return l.value.to_string(2) + " " + l.vat.to_string(2) + " " + l.gross.to_string(2);
    }
};

TEST_F(CurrencyTest, EuroAndBackLeavesWholeCents) {
    // Dividing 100.01 by 4.0 gives 25.0025, kept as 25.00; multiplying back gives 100.00, so the
    // odd cent is gone.
    PRZELICZ_NA_WAL("EUR", D("4.0"));
    EXPECT_EQ(prices(), "25.00 25.00 ");
    EXPECT_EQ(amounts(0), "25.00 5.75 30.75");
    EXPECT_EQ(amounts(1), "75.00 14.02 75.00");
    EXPECT_EQ(M_WALUTA, "EUR");
    EXPECT_EQ(M_WALUTA_X, "X");

    PRZELICZ_NA_WAL("USD", D("3.5"));
    EXPECT_EQ(prices(), "25.00 25.00 ") << "prices already in a currency are not converted again";

    PRZELICZ_NA_WAL("PLN", D("4.0"));
    EXPECT_EQ(prices(), "100.00 100.00 ");
    EXPECT_EQ(amounts(0), "100.00 23.00 123.00");
    EXPECT_EQ(M_WALUTA_X, " ");

    PRZELICZ_NA_WAL("EUR", Decimal());
    EXPECT_EQ(prices(), "100.00 100.00 ") << "no rate, no division";
}

TEST_F(CurrencyTest, RatesAreKeptPerCurrencyAndDay) {
    const Date day = M_DATA, next = Date::from_ymd(2024, 1, 16);
    EXPECT_EQ(WAL_SEEK("EUR", day), Decimal());
    EXPECT_TRUE(ADD_WAL("EUR", day, D("4.3")));
    EXPECT_TRUE(ADD_WAL("EUR", next, D("4.4")));
    EXPECT_TRUE(ADD_WAL("USD", day, D("3.9")));
    // A second EUR rate on the same day replaces the first, which is why the table ends with three
    // records, not four.
    EXPECT_TRUE(ADD_WAL("EUR", day, D("4.31")));
    EXPECT_FALSE(ADD_WAL("EUR", day, Decimal())) << "a rate of 0 stores nothing";
    EXPECT_FALSE(ADD_WAL("   ", day, D("1")));
    EXPECT_EQ(WAL_SEEK("EUR", day).to_string(2), "4.31");
    EXPECT_EQ(WAL_SEEK("EUR", next).to_string(2), "4.40");
    EXPECT_EQ(WAL_SEEK("USD", day).to_string(2), "3.90");
    DBSELECTAREA("wal");
    EXPECT_EQ(LASTREC(), 3) << "the day's record updated, not doubled";
}

TEST_F(CurrencyTest, TheDialogTakesTheCodeAndRateAndConvertsOnYes) {
    J_WAL_AUTO = "N";
    ADD_WAL("EUR", M_DATA, D("4.0"));
    // Keys are queued before the call and consumed by the dialog: the code, Enter, Enter again for
    // the rate, then "T" and Enter to answer yes.
    hc.type("EUR");
    hc.keys("Enter");
    watch(12);
    hc.keys("Enter");  // the rate found for the day, accepted as it is
    hc.type("T");
    hc.keys("Enter");
    EXPECT_TRUE(FUN_ALT_E(true));
    unwatch();
    EXPECT_EQ(seen_, std::vector<std::string>{std::string(28, ' ') + "║ Jaki kurs   :     4.000000    ║"});
    EXPECT_TRUE(told("Przeliczyc na EUR po     4.000000 ?")) << shown();
    EXPECT_EQ(prices(), "25.00 25.00 ");
    EXPECT_EQ(M_WAL, "EUR");
    EXPECT_EQ(M_KURS.to_string(1), "4.0");
    EXPECT_EQ(hc.row_trimmed(6).substr(41), "EUR,Kurs:     4.000000");

    hc.keys("Esc");
    // With only Esc queued, the dialog returns false and leaves the currency as it was.
    EXPECT_FALSE(FUN_ALT_E(true));
    EXPECT_EQ(M_WAL, "EUR") << "Esc keeps code and rate";
    EXPECT_EQ(M_WALUTA_X, "X");

    hc.keys("Ctrl-Y Enter Enter");  // code emptied: back to the home currency? default no
    EXPECT_TRUE(FUN_ALT_E(true));
    EXPECT_TRUE(told("Przeliczyc na zlote ?"));
    EXPECT_EQ(prices(), "25.00 25.00 ") << "answered no: prices as they are";
    EXPECT_EQ(M_WAL, "   ");
    EXPECT_EQ(M_KURS, Decimal());
}

TEST_F(CurrencyTest, ACurrencyKindInsistsOnARate) {
    document("FW ", "FAKTURA WALUTOWA", 'R', 'S');
    J_WAL_AUTO = "T";
    // The first character of M_PRAWA is "N", so J_WAL_AUTO decides and the conversion runs without
    // the question.
    M_PRAWA = "NTTTTTTTTTTTTTTTTTTT";  // no right 1: the setting answers
    hc.type("USD");
    hc.keys("Enter Enter");
    hc.type("3.5");
    hc.keys("Enter");
    EXPECT_TRUE(FUN_ALT_E(false));
    EXPECT_TRUE(told("Kurs musisz wpisac !"));
    // 100.01 / 3.5 = 28.574..., shown to two places as 28.57.
    EXPECT_EQ(prices(), "28.57 28.57 ") << "converted without asking";
    EXPECT_EQ(WAL_SEEK("USD", M_DATA).to_string(1), "3.5") << "the typed rate kept for the day";
}

}  // namespace
