// Entering one line on the headless console: the receipt item form over an existing card, a
// scanned scale label, lines with their own warehouse, the consignment warehouses and net prices
// typed gross.
#include <gtest/gtest.h>

#include <tuple>

#include "documents/lines.h"
#include "line_reserve_fixture.h"
#include "session/program.h"
#include "session/settings.h"

using namespace sklad;
using namespace sklad::line_fixture;

namespace {

Decimal dec(const char* s) { return *Decimal::parse(s); }

class LineEntryTest : public LineTest {
  protected:
    void SetUp() override {
        LineTest::SetUp();
        M_NRD = "       1";
        M_DATA = Date::from_ymd(2024, 1, 15);
        M_ODB = "KLIENT  ";
        M_MAG = "1";
        KLUCZ = 0;
    }
    std::string text(const char* f) { return catalogue_fixture::trimmed(field_text(f)); }
    void go_line(long n) {
        DBSELECTAREA(4);
        DBGOTO(n);
    }
    // A goods receipt of an existing card: the form opens, purchase `price` for 5 units, net
    // selling price 11.00.
    void receive_existing(const char* price) {
        add_kind("PZ", "PRZYJECIE ZEWNETRZNE", 'P', 'Z');
        M_RD = "PZ ";
        hc.type("AAA001");
        hc.keys("Enter");
        hc.keys("Enter Enter Enter Enter");  // name, unit, VAT, SWW as on the card
        hc.type("5");
        hc.keys("Enter");
        hc.type(price);
        hc.keys("Enter");
    }
    void finish_receipt() {
        hc.keys("Enter Enter Enter Enter");  // value, VAT, no discount, the margin
        hc.type("11");
        hc.keys("Enter Enter");  // gross follows
        hc.keys("Enter");        // "CZY DANE SA POPRAWNE ?"
        hc.keys("Enter Esc");    // the quantity stands
    }
};

TEST_F(LineEntryTest, AReceiptOfAnExistingCardRefusesAnAgreedPriceAndTellsOfARise) {
    add_card("AAA001", "0", "0", "0",
             {{"CENA", d("10.00")}, {"CENA2", d("12.30")}, {"CENA0", d("7.00")}, {"CENA_PZ", d("7.00")},
              {"CENA_UZ", d("9.00")}});
    receive_existing("9.5");
    hc.pause(2);  // refused: above the agreed price
    hc.keys("Home ctrl-y");
    hc.type("8");
    hc.keys("Enter");
    hc.pause(2);  // the rise
    finish_receipt();
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    EXPECT_TRUE(told(" STARY ")) << shown();
    EXPECT_TRUE(told("Cena uzgodniona=")) << shown();
    EXPECT_TRUE(told("Wzrost ceny zakupu")) << shown();
    EXPECT_TRUE(told("o   14.3 %")) << shown();  // 7.00 -> 8.00
    go_line(1);
    EXPECT_EQ(text("INDEKS"), "AAA001");
    EXPECT_EQ(field_number("ILOSC"), Decimal(5));
    EXPECT_EQ(field_number("CENA"), dec("8.00"));
    EXPECT_EQ(field_number("WARTOSC"), dec("40.00"));
    EXPECT_EQ(field_number("PODATEK"), dec("9.20"));
    EXPECT_EQ(card("AAA001", "CENA"), dec("11.00"));
    EXPECT_EQ(card("AAA001", "CENA2"), dec("13.53"));
    EXPECT_EQ(card("AAA001", "CENA_PZ"), dec("7.00")) << "the purchase price moves when the document is posted";
}

TEST_F(LineEntryTest, WithoutAveragePricesANewPriceGoesToANewCard) {
    J_CENA_SR = "N";
    add_card("AAA001", "4", "0", "0", {{"CENA", d("10.00")}, {"CENA2", d("12.30")}, {"CENA0", d("7.00")}});
    receive_existing("8");
    hc.pause(2);  // the rise over 7.00
    finish_receipt();
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    go_line(1);
    EXPECT_EQ(field_text("INDEKS"), "AAA001 0");
    EXPECT_EQ(text("NAZWA"), "TOWAR AAA001");
    EXPECT_EQ(card("AAA001 0", "CENA0"), dec("8.00"));
    EXPECT_EQ(card("AAA001", "CENA0"), dec("7.00"));
}

TEST_F(LineEntryTest, AScaleLabelNamesTheItemAndItsWeight) {
    touch("KOD13.TXT");
    restart();
    ASSERT_TRUE(INIT_NTX());
    J_KOD13W = "28";
    add_card("SER", "10", "0", "0", {{"CENA", d("20.00")}, {"CENA2", d("24.60")}, {"KOD13", t("2812345")}});
    add_kind("FV", "FAKTURA VAT", 'R', 'S');
    M_RD = "FV ";
    hc.type("5901234123457");  // no such card: three tones, asked again
    hc.keys("Enter");
    hc.type("2812345012505");
    hc.keys("Enter");
    hc.keys("Enter Enter Esc");  // the label's weight and the list price stand
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    go_line(1);
    EXPECT_EQ(text("INDEKS"), "SER");
    EXPECT_EQ(field_number("ILOSC"), dec("1.25"));
    EXPECT_EQ(field_number("WARTOSC"), dec("25.00"));
    EXPECT_EQ(card("SER", "REZERWA0"), dec("1.25"));
}

// Warehouse K holds goods on consignment; each line has its own warehouse.
class ConsignmentTest : public LineEntryTest {
  protected:
    void SetUp() override {
        LineEntryTest::SetUp();
        J_MAG_KOMI = "K";
        J_MAG_GLOW = "1";
        J_DOW1_MAG = "N";
        add_card("AAA001", "10", "0", "0", {{"CENA", d("10.00")}, {"CENA2", d("12.30")}});
        add_records("24\\01\\as", {Row{{"MAG", t("K")}, {"INDEKS", t("AAA001")}, {"NAZWA", t("KOMIS AAA")},
                                       {"JM", t("SZT")}, {"PODATEK0", t("23")}, {"ILOSC", d("3")},
                                       {"CENA", d("50.00")}, {"CENA2", d("61.50")}}},
                    false, 2);
    }
};

TEST_F(ConsignmentTest, AConsignmentSaleIsMovedToTheConsignmentWarehouse) {
    add_kind("KM", "FAKTURA KOMIS", 'R', 'S');
    M_RD = "KM ";
    hc.keys("Enter");  // the line's warehouse: 1
    hc.type("AAA001");
    hc.keys("Enter");
    hc.pause(2);  // "Zmieniam mag z 1 na K"
    hc.type("2");
    hc.keys("Enter Enter Esc");
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    EXPECT_TRUE(told("Zmieniam mag z 1 na K")) << shown();
    go_line(1);
    EXPECT_EQ(field_text("MAG"), "K");
    EXPECT_EQ(field_number("CENA"), dec("50.00"));
}

TEST_F(ConsignmentTest, AnOrdinarySaleIsMovedToTheMainWarehouse) {
    add_kind("FV", "FAKTURA VAT", 'R', 'S');
    M_RD = "FV ";
    hc.type("K");
    hc.keys("Enter");
    hc.type("AAA001");
    hc.keys("Enter");
    hc.type("1");
    hc.keys("Enter Enter Esc");
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    go_line(1);
    EXPECT_EQ(field_text("MAG"), "1");
    EXPECT_EQ(card("AAA001", "REZERWA0"), Decimal(1));
}

TEST_F(LineEntryTest, NetPricesAreTypedGrossAndAnUntouchedPriceStaysAsItWas) {
    J_CENA_BRU = "T";
    add_card("AAA001", "10", "0", "0", {{"CENA", d("10.01")}, {"CENA2", d("12.31")}});
    add_kind("FV", "FAKTURA VAT", 'R', 'S');
    M_RD = "FV ";
    hc.type("AAA001");
    hc.keys("Enter");
    hc.type("1");
    hc.keys("Enter Enter");  // 12.31 shown, left as it is
    hc.keys("Down");
    hc.type("AAA001");
    hc.keys("Enter");
    hc.type("1");
    hc.keys("Enter");
    hc.type("24.60");
    hc.keys("Enter Esc");
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    go_line(1);
    EXPECT_EQ(field_number("CENA"), dec("10.01"));
    go_line(2);
    EXPECT_EQ(field_number("CENA"), dec("20.00"));
    EXPECT_EQ(field_number("BRUTTO"), dec("24.60"));
}

TEST_F(LineEntryTest, UpFromTheQuantityRenamesTheLineAndANamelessCard) {
    add_card("AAA001", "10", "0", "0", {{"CENA", d("10.00")}, {"CENA2", d("12.30")}, {"NAZWA", t("")}});
    add_kind("FV", "FAKTURA VAT", 'R', 'S');
    M_RD = "FV ";
    hc.type("AAA001");
    hc.keys("Enter");
    hc.keys("Up");
    hc.type("MLOTEK");
    hc.keys("Enter");
    hc.type("2");
    hc.keys("Enter Enter Esc");
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    go_line(1);
    EXPECT_EQ(text("NAZWA"), "MLOTEK");
    TableScope as("as", 1);
    ASSERT_TRUE(DBSEEK(Value(std::string("1AAA001  "))));
    EXPECT_EQ(catalogue_fixture::trimmed(field_text("NAZWA")), "MLOTEK");
}

// Shift-F9 on a net invoice: the typed gross sets the price, the VAT is what is left of it.
TEST_F(LineEntryTest, TheLinesGrossAmountIsTypedOverItsPrice) {
    add_card("AAA001", "10", "0", "0", {{"CENA", d("10.00")}, {"CENA2", d("12.30")}});
    add_kind("FV", "FAKTURA VAT", 'R', 'S');
    M_RD = "FV ";
    hc.type("AAA001");
    hc.keys("Enter");
    hc.type("3");
    hc.keys("Enter Enter");
    hc.keys("shift-f9");
    hc.type("40");
    hc.keys("Enter Esc");
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    go_line(1);
    EXPECT_EQ(field_number("CENA"), dec("10.84"));
    EXPECT_EQ(field_number("BRUTTO"), dec("40.00"));
    EXPECT_EQ(field_number("PODATEK"), dec("7.48"));
    EXPECT_EQ(field_number("WARTOSC"), dec("32.52"));
}

// Alt-C keeps a purchase line's price, Alt-V puts it into another line; Alt-U switches the loss off.
TEST_F(LineEntryTest, ARememberedPurchasePriceAndTheLossSwitch) {
    add_card("A1", "0");
    add_card("B2", "0");
    add_kind("PZ", "PRZYJECIE ZEWNETRZNE", 'P', 'Z');
    M_RD = "PZ ";
    const Kind pz = find_kind("PZ ").value_or(Kind{});
    for (auto [code, q, price] : {std::tuple{"A1", "2", "5.00"}, std::tuple{"B2", "3", "7.00"}}) {
        new_line();
        EntryLine l;
        l.indeks = code;
        l.ilosc = dec(q);
        l.cena = dec(price);
        ASSERT_TRUE(REPLACE_D_WITH_P(l, pz));
    }
    remembered_price = Decimal();
    hc.keys("ctrl-pgup alt-v");
    hc.pause(2);  // "MEM_cena=0"
    hc.keys("alt-c");
    hc.pause(2);
    hc.keys("Down alt-v");
    hc.pause(2);
    hc.keys("alt-u");
    hc.pause(4);
    hc.keys("Esc");
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    EXPECT_TRUE(told("MEM_cena=0"));
    EXPECT_TRUE(told("READ_cena:    5.00"));
    EXPECT_FALSE(loss_deduction);
    go_line(1);
    EXPECT_EQ(field_number("CENA"), dec("5.00"));
    go_line(2);
    EXPECT_EQ(field_number("CENA"), dec("5.00"));
    EXPECT_EQ(field_number("WARTOSC"), dec("15.00"));
    EXPECT_EQ(field_number("BRUTTO"), dec("18.45"));
}

// A document in a currency starts its lines from the list price divided by the rate.
TEST_F(LineEntryTest, ADocumentInACurrencyDividesTheListPriceByItsRate) {
    add_card("AAA001", "10", "0", "0", {{"CENA", d("10.00")}, {"CENA2", d("12.30")}});
    add_kind("FV", "FAKTURA VAT", 'R', 'S');
    M_RD = "FV ";
    M_WALUTA = "EUR";
    M_KURS = dec("4.00");
    hc.type("AAA001");
    hc.keys("Enter");
    hc.type("2");
    hc.keys("Enter Enter Esc");
    EXPECT_EQ(MYDOW(), LinesEnd::Finish);
    go_line(1);
    EXPECT_EQ(field_number("CENA"), dec("2.50"));
    EXPECT_EQ(field_number("WARTOSC"), dec("5.00"));
}

}  // namespace
