// The line list on the headless console: an invoice's lines, a goods receipt with a card made
// during entry, and a move.
#include <gtest/gtest.h>

#include <filesystem>

#include "documents/header.h"
#include "documents/lines.h"
#include "line_reserve_fixture.h"
#include "session/program.h"
#include "session/settings.h"

using namespace sklad;
using namespace sklad::line_fixture;

namespace {

Decimal dec(const char* s) { return *Decimal::parse(s); }

class LineListTest : public LineTest {
  protected:
    void SetUp() override {
        LineTest::SetUp();
        M_NRD = "       1";
        M_DATA = Date::from_ymd(2024, 1, 15);
        M_ODB = "KLIENT  ";
        M_MAG = "1";
        KLUCZ = 0;
        add_card("AAA001", "10", "0", "0", {{"CENA", d("10.00")}, {"CENA2", d("12.30")}, {"CENA0", d("7.00")}});
        add_card("BBB002", "2", "0", "0", {{"CENA", d("16.26")}, {"CENA2", d("20.00")}, {"CENA0", d("9.00")}});
    }
    std::string text(const char* f) { return catalogue_fixture::trimmed(field_text(f)); }
    void go_line(long n) {
        DBSELECTAREA(4);
        DBGOTO(n);
    }
    const std::vector<std::string>& last_screen() { return hc.backend().waits().back(); }
};

TEST_F(LineListTest, AnInvoicesLinesAreValuedAndReservedAsTheyAreTyped) {
    add_kind("FV", "FAKTURA VAT", 'R', 'S');
    M_RD = "FV ";
    hc.type("AAA001");
    hc.keys("Enter");
    hc.type("3");
    hc.keys("Enter Enter");  // the list price stands
    hc.keys("Down");
    hc.type("BBB002");
    hc.keys("Enter");
    hc.type("5");  // only 2 there
    hc.keys("Enter");
    hc.pause(2);  // the message
    hc.keys("Enter Esc");
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    EXPECT_TRUE(told("NIE MASZ TAKIEJ ILOSCI !"));
    ASSERT_EQ(LASTREC(), 2);
    go_line(1);
    EXPECT_EQ(field_text("LP"), "  1");
    EXPECT_EQ(field_number("CENA"), dec("10.00"));
    EXPECT_EQ(field_text("NB"), "N");
    EXPECT_EQ(field_number("WARTOSC"), dec("30.00"));
    EXPECT_EQ(field_number("BRUTTO"), dec("36.90"));
    EXPECT_EQ(field_number("PODATEK"), dec("6.90"));
    go_line(2);
    EXPECT_EQ(field_number("ILOSC"), Decimal(2));
    EXPECT_EQ(field_number("WARTOSC"), dec("32.52"));
    EXPECT_EQ(field_number("BRUTTO"), dec("40.00"));
    EXPECT_EQ(card("AAA001", "REZERWA0"), Decimal(3));
    EXPECT_EQ(card("BBB002", "REZERWA0"), Decimal(2));
    sklad::testing::expect_golden_screen(last_screen(), "documents/golden/lines_invoice.txt");
}

TEST_F(LineListTest, ACustomersOwnLevelPricesTheLinesDownTheLadder) {
    J_POZIOM = 3;
    add_records("24\\01\\zo", {Row{{"ODB", t("KLIENT")}, {"POZIOM", n(2)}}}, false, 3);
    add_card("CCC003", "10", "0", "0", {{"CENA", d("100.00")}, {"CENAM", d("80.00")}, {"CENA2", d("123.00")},
                                        {"CENA2M", d("98.40")}});
    M_RD = "FV ";
    hc.pause(2);  // the level's banner
    hc.type("CCC003");
    hc.keys("Enter");
    hc.type("1");
    hc.keys("Enter Enter Esc");
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    EXPECT_TRUE(told("UWAGA !   Poziom cen = 2"));
    EXPECT_EQ(M_POZIOM, 2);
    go_line(1);
    EXPECT_EQ(field_number("CENA"), dec("90.00"));
}

TEST_F(LineListTest, AReceiptQuantityIsNotLoweredWithoutCorrectionRights) {
    M_RD = J_SD;
    J_SD_POPRA = "N";
    M_PRAWA = "TTTTTTNTTTTTTTTTTTTT";  // no right 7
    const Kind sd = find_kind(J_SD).value_or(Kind{});
    ASSERT_TRUE(sd.sale());
    new_line();
    ASSERT_TRUE(REZ_RE("1", "AAA001", Decimal(3), {}).done);
    EntryLine l;
    l.indeks = "AAA001  ";
    l.ilosc = Decimal(3);
    l.cena = dec("12.30");
    l.nb = "B";
    ASSERT_TRUE(REPLACE_D_WITH_P(l, sd));
    hc.keys("Enter Enter");  // the line, its item kept
    hc.type("2");
    hc.keys("Enter");
    hc.pause(2);
    hc.keys("Esc Esc");
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    EXPECT_TRUE(told("2. Blokada kombinacji przy SD"));
    go_line(1);
    EXPECT_EQ(field_number("ILOSC"), Decimal(3));
    EXPECT_EQ(card("AAA001", "REZERWA0"), Decimal(3));
}

TEST_F(LineListTest, AGoodsReceiptMakesANewCardDuringEntry) {
    add_kind("PZ", "PRZYJECIE ZEWNETRZNE", 'P', 'Z');
    M_RD = "PZ ";
    hc.type("NOWY01");
    hc.keys("Enter Enter");  // "CZY DOPISAC DO KARTOTEK" yes
    watch(9);                // a row of the item form: the list's headings must not show through
    hc.type("NOWY TOWAR");
    hc.keys("Enter Enter Enter Enter");  // unit SZT, VAT 23, no SWW
    hc.type("4");
    hc.keys("Enter");
    hc.type("8.5");
    hc.keys("Enter Enter Enter Enter Enter");  // value, its VAT, no discount, the margin
    hc.type("12");
    hc.keys("Enter Enter");  // the gross price follows
    hc.keys("Enter");        // "CZY DANE SA POPRAWNE ?" yes
    hc.keys("Enter Esc");    // the form's quantity stands; the price is the form's
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].find("WARTOSC"), std::string::npos) << seen_[0];
    EXPECT_TRUE(told("CZY DOPISAC DO KARTOTEK: 1, NOWY01   ?")) << shown();
    go_line(1);
    EXPECT_EQ(text("INDEKS"), "NOWY01");
    EXPECT_EQ(text("NAZWA"), "NOWY TOWAR");
    EXPECT_EQ(field_number("CENA"), dec("8.5"));
    EXPECT_EQ(field_number("WARTOSC"), dec("34.00"));
    EXPECT_EQ(field_number("PODATEK"), dec("7.82"));
    EXPECT_EQ(field_number("BRUTTO"), dec("41.82"));
    EXPECT_EQ(field_number("CENA0"), dec("8.5"));
    EXPECT_EQ(card("NOWY01", "CENA"), dec("12.00"));
    EXPECT_EQ(card("NOWY01", "CENA2"), dec("14.76"));
    EXPECT_EQ(card("NOWY01", "REZERWA0"), Decimal(0));  // receipts reserve nothing
}

TEST_F(LineListTest, AMoveReservesAndRefusesTheSameWarehouse) {
    M_RD = "MM ";  // the move at purchase prices of the working set
    M_ODB = "1       ";
    hc.type("AAA001");
    hc.keys("Enter");  // refused: from 1 to 1
    hc.pause(6);
    hc.keys("Esc");  // the line abandoned: one blank line stays
    hc.keys("Esc");
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    EXPECT_TRUE(told("Z mag 1 na mag 1 ?  Nie kombinuj !"));
    ASSERT_EQ(LASTREC(), 1);
    go_line(1);
    EXPECT_EQ(text("INDEKS"), "");

    M_ODB = "2       ";
    hc.keys("Enter");
    hc.type("AAA001");
    hc.keys("Enter");
    hc.type("4");
    hc.keys("Enter");  // no price: the purchase price
    hc.keys("F8");  // the only line deleted: a blank one is edited at once
    hc.keys("Esc Esc");
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    EXPECT_EQ(card("AAA001", "REZERWA0"), Decimal(0));
    ASSERT_EQ(LASTREC(), 1);
    go_line(1);
    EXPECT_EQ(field_text("LP"), "  1");
    EXPECT_EQ(text("INDEKS"), "");
}

}  // namespace

// A list ended with items goes to the save dialog; a document not posted gives back the stock
// it held, and its lines are gone.
TEST_F(LineListTest, TheEditorClosesTheListThroughTheSaveDialog) {
    add_kind("FV", "FAKTURA VAT", 'R', 'S');
    M_RD = "FV ";
    M_SPZ = "G";
    hc.type("AAA001");
    hc.keys("Enter");
    hc.type("3");
    hc.keys("Enter Enter Esc");
    hc.keys("Enter N");  // finished editing: yes; post it: no
    EXPECT_EQ(edit_lines(), LineOutcome::Abandoned);
    EXPECT_TRUE(told("CZY ZAKSIEGOWAC dowod ?"));
    EXPECT_EQ(card("AAA001", "REZERWA0"), Decimal(0));
    EXPECT_FALSE(entry_has_lines());
}

// An entry with nothing typed simply ends.
TEST_F(LineListTest, TheEditorLeavesAnEmptyEntry) {
    add_kind("FV", "FAKTURA VAT", 'R', 'S');
    M_RD = "FV ";
    hc.keys("Esc Esc");
    EXPECT_EQ(edit_lines(), LineOutcome::Leave);
}
