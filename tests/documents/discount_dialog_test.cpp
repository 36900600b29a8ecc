// The discount dialog (F2) on the headless console, its figures, and the group forms.
#include "documents/discount_dialog.h"

#include "documents/totals.h"
#include "session/settings.h"
#include "totals_fixture.h"

using namespace sklad;
using namespace sklad::totals_fixture;
using totals::DdLine;

namespace {

class DialogTest : public TotalsTest {
  protected:
    void SetUp() override {
        TotalsTest::SetUp();
        document("FV ", "FAKTURA VAT", 'R', 'S');
        card("AB1", "23", "100.00", "123.00", "60.00");
        card("AB2", "23", "10.00", "12.30", "5.00");
        card("CD1", "23", "50.00", "61.50", "20.00");
        entry("AB1", "2", "90.00", "23");
        entry("AB2", "1", "10.00", "23");
        cost(1, "60.00");
        cost(2, "5.00");
        CLS();
    }
    // Sets CENA0 of record recno in work area 4, the cost that the purchase figures use.
    void cost(int recno, const char* cena0) {
        DBSELECTAREA(4);
        DBGOTO(recno);
        FIELDPUT("CENA0", D(cena0));
        DBCOMMIT();
    }
    std::string prices() {
        std::string s;
        for (const DdLine& l : totals::dd_lines()) s += l.price.to_string(2) + " ";
        return s;
    }
    Decimal card_minimum(const std::string& indeks) {
        DBSELECTAREA("as");
        DBSEEK(Value("1" + indeks));
        return field_number("CENAM");
    }
};

TEST_F(DialogTest, FiguresOfTheWholeDocumentAndOfOneLine) {
    const DiscountFigures f = discount_figures();
    auto row = [](const Figures& x) { return x.net.to_string(2) + " " + x.vat.to_string(2) + " " + x.gross.to_string(2); };
    EXPECT_EQ(row(f.purchase), "125.00 28.75 153.75");
    EXPECT_EQ(row(f.list), "210.00 48.30 258.30");
    EXPECT_EQ(row(f.document), "190.00 43.70 233.70");
    EXPECT_EQ(row(f.margin), "65.00 14.95 79.95");
    EXPECT_EQ(row(f.discount), "20.00 4.60 24.60");
    EXPECT_EQ(f.margin_pct.to_string(1), "52.0");
    EXPECT_EQ(f.discount_pct.to_string(1), "9.5");
    const DiscountFigures one = discount_figures(1);
    EXPECT_EQ(one.discount_pct.to_string(1), "10.0");
}

TEST_F(DialogTest, TheDialogShowsTheFiguresAndAppliesATypedDiscount) {
    std::vector<std::string> first;
    // The Alt-Y handler copies the console's last wait screen, so the golden file shows the dialog
    // as first drawn, before any key changes it.
    SETKEY(K_ALT_Y, [&] { first = hc.backend().waits().back(); });
    hc.keys("Alt-Y Enter Ctrl-Y");
    hc.type("10");
    hc.keys("Enter");
    M_RESZTA_P = D("0.05");
    EXPECT_TRUE(DOW_RABAT());
    SETKEY(K_ALT_Y, {});
    sklad::testing::expect_golden_screen(first, "documents/golden/discount_dialog.txt");
    EXPECT_EQ(prices(), "90.00 9.00 ");
    EXPECT_EQ(M_RESZTA_P, Decimal());
    EXPECT_EQ(hc.row_trimmed(23).substr(67), "       232.47") << "the totals recomputed";
    EXPECT_EQ(hc.row_trimmed(13), "") << "the screen under the window restored";
}

TEST_F(DialogTest, OneLineAndAnOperatorWithoutPurchaseFigures) {
    M_PRAWA = "TTTTTTTTNTNTTTTTTTTT";  // neither right 9 nor right 11
    M_ODB = "K1      ";                 // a customer: no cap on the discount
    hc.keys("Ctrl-Y");
    hc.type("20");
    hc.keys("Enter");
    watch(15);
    EXPECT_TRUE(DOW_RABAT(false, 2));
    unwatch();
    EXPECT_EQ(prices(), "90.00 8.00 ") << "only the line the dialog was opened for";
    EXPECT_TRUE(told("1 pozycja  1 AB2")) << shown();
    EXPECT_TRUE(told("ALT_V")) << shown();
    EXPECT_FALSE(told("Zakup"));
}

TEST_F(DialogTest, ViewingWritesNothingToTheCards) {
    DBSELECTAREA("as");
    DBSEEK(Value("1AB1"));
    REC_LOCK(1);
    FIELDPUT("CENAM", D("120.00"));  // a stale minimum above the list price
    DBUNLOCK();
    // KLUCZ 1 opens the document for viewing, so the stale CENAM on the card stays; with KLUCZ 0
    // below the document is being entered, which clears it.
    KLUCZ = 1;
    hc.keys("Enter");
    EXPECT_TRUE(DOW_RABAT());
    EXPECT_EQ(card_minimum("AB1").to_string(2), "120.00") << "a viewed document leaves the cards alone";
    EXPECT_EQ(prices(), "90.00 10.00 ");

    KLUCZ = 0;
    hc.keys("Esc");
    EXPECT_TRUE(DOW_RABAT());
    EXPECT_EQ(card_minimum("AB1").to_string(2), "0.00") << "entering: the stale minimum is cleared";
}

TEST_F(DialogTest, RefusalsAndMissingCards) {
    document("FX ", "FAKTURA EXPORT", 'R', 'S');
    // An export kind with a rate set refuses the dialog outright.
    M_KURS = D("4.3");
    hc.keys("Enter");
    EXPECT_FALSE(DOW_RABAT());
    EXPECT_TRUE(told("EXPORT - F2 wylaczone"));

    document("FV2", "FAKTURA VAT", 'R', 'S');
    M_KURS = Decimal();
    // A line for ZZ, which has no card, makes the dialog warn about prices but still finish.
    entry("ZZ", "1", "5.00", "23");
    hc.keys("Enter Esc");
    EXPECT_TRUE(DOW_RABAT());
    EXPECT_TRUE(told("Sprawdz ceny !!!"));
}

TEST_F(DialogTest, GroupDiscountReachesTheGroupOfTheCurrentLine) {
    entry("CD1", "1", "50.00", "23");
    cost(3, "20.00");
    DBSELECTAREA(4);
    DBGOTO(1);
    hc.keys("Enter");  // group "AB" as proposed
    hc.type("50");
    hc.keys("Enter");
    // 50% off list for group AB, taken from the current line at record 1: 100 becomes 50 and 10
    // becomes 5, while CD1 stays at 50.
    EXPECT_TRUE(GR_RABAT(9));
    EXPECT_EQ(prices(), "50.00 5.00 50.00 ");
    DBSELECTAREA(4);
    DBGOTO(3);
    hc.keys("Enter");
    hc.type("10");
    hc.keys("Enter");
    // 10% over the CD group's cost of 20 gives 22 for the line at record 3.
    EXPECT_TRUE(GR_MARZA(9));
    EXPECT_EQ(prices(), "50.00 5.00 22.00 ") << "markup over the cost of the CD group";
}

}  // namespace
