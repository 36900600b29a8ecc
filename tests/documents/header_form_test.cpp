// The document editor's header on the headless console (today 15.01.2024, period 01.2024): its
// screens in the three modes, the contractor part and the customer checks that end the editor.
#include "documents/header.h"

#include <filesystem>
#include <tuple>

#include "data/access.h"
#include "data/layouts.h"
#include "documents/currency.h"
#include "documents/header_form.h"
#include "kinds_fixture.h"
#include "session/settings.h"
#include "platform/text/basic.h"
#include "ui/console.h"

using namespace sklad;
using namespace sklad::kinds_fixture;

namespace {

namespace fs = std::filesystem;

std::string padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

class HeaderTest : public KindsTest {
  protected:
    void SetUp() override {
        KindsTest::SetUp();
        M_NAZWISKO = "JAN KOWALSKI";
        SETKEY(K_ALT_Y, [this] { snaps.push_back(hc.backend().waits().back()); });
    }
    void TearDown() override {
        if (HasFailure() && !hc.backend().waits().empty())
            std::cerr << sklad::testing::screen_text(hc.backend().waits().back());
        SETKEY(K_ALT_Y, {});
        KindsTest::TearDown();
    }
    void add_customer(const char* code, const char* name, const char* spz, long long credit = 0,
                      long long debit = 0, const char* name1 = "") {
        add_records("24\\01\\zo", {Row{{"ODB", t(code)}, {"NODB", t(name)}, {"NODB1", t(name1)}, {"REGON", t("5260250274")},
                                       {"MODB", t("WARSZAWA")}, {"SPZ", t(spz)}, {"TEZ", n(14)},
                                       {"KREDYT", n(credit)}, {"OBWN", n(debit)}}},
                    false, 3);
    }
    std::string snap(std::size_t i) { return i < snaps.size() ? sklad::testing::screen_text(snaps[i]) : ""; }
    std::vector<std::vector<std::string>> snaps;  // the screens Alt-Y noted
};

TEST_F(HeaderTest, ANewDocumentStartsFromTheDefaultsWithItsNumberProposed) {
    set_counter("FV", 41);
    hc.keys("Alt-Y Esc");
    DBU_DOW(0);
    ASSERT_EQ(snaps.size(), 1u);
    sklad::testing::expect_golden_screen(snaps[0], "documents/golden/header_new.txt");
    EXPECT_EQ(M_RD, "FV ");
    EXPECT_EQ(M_NRD, nrd(42));
    EXPECT_EQ(M_DATA, *Date::from_dmy("15.01.2024"));
    EXPECT_EQ(counter("FV"), 41) << "leaving the header draws nothing";
}

TEST_F(HeaderTest, ViewingAndCorrectingLoadTheHeaderOfATypedNumber) {
    add_customer("ABC00001", "FIRMA ABC", "P", 0, 0, "ODDZIAL POLNOC");  // viewing shows it on row 5

    add_records("24\\01\\dowod", {Row{{"RD", t("FV ")}, {"NRD", t(nrd(7))}, {"DATA", Value(*Date::from_dmy("10.01.2024"))},
                                      {"ODB", t("ABC00001")}, {"NODB", t("FIRMA ABC")}, {"SPZ", t("P")}, {"TEZ", n(21)},
                                      {"MAG", t("1")}, {"ODBIORCA", t("ZAMOWIENIE TELEFONICZNE")}}},
                false, 6);
    add_line("FV", 7);
    hc.keys("Enter 7 Enter");
    hc.pause(3);
    hc.keys("Alt-Y Esc");  // the lines: Esc leaves
    DBU_DOW(1);
    ASSERT_EQ(snaps.size(), 1u);
    sklad::testing::expect_golden_screen(snaps[0], "documents/golden/header_view.txt");

    snaps.clear();
    KLUCZ = 2;
    hc.keys("Enter 7 Enter");
    hc.pause(3);
    hc.keys("Alt-Y Esc Enter");  // at the date of the loaded header; Esc asks "CZY CHCESZ WYJSC..."
    DBU_DOW(2);
    ASSERT_GE(snaps.size(), 1u) << shown();
    sklad::testing::expect_golden_screen(snaps[0], "documents/golden/header_correction.txt");
}

TEST_F(HeaderTest, AShortCodeOpensThePickerAndTheChosenCustomerFillsTheHeader) {
    add_customer("ABC00001", "FIRMA ABC", "P");
    add_customer("XYZ00001", "FIRMA XYZ", "G");
    // kind, date, payment, term, warehouse; "ABC" picks, PgDn leaves the details form; name;
    // remarks hold a path, never opened; the second line; the lines: Esc.
    hc.keys("Enter Enter Enter Enter Enter A B C Enter Alt-Y Enter");
    hc.pause(3);  // "Zmien termin zaplaty"
    hc.keys("PgDn Enter");
    hc.type("C:\\..\\..\\x.txt");
    hc.keys("Enter Enter Alt-Y Esc Esc");  // the first Esc leaves the blank line, the second the list
    DBU_DOW(0);
    ASSERT_EQ(snaps.size(), 2u);
    EXPECT_NE(snap(0).find("FIRMA ABC"), std::string::npos) << snap(0);
    EXPECT_NE(snap(1).find("FIRMA ABC"), std::string::npos) << "the header took the customer\n" << snap(1);
    EXPECT_EQ(snap(1).find("Kod      Nazwa"), std::string::npos) << "the picker's list is gone\n" << snap(1);
    EXPECT_EQ(M_ODB, "ABC00001");
    EXPECT_TRUE(told("Zmien termin zaplaty")) << "the customer pays by transfer";
    // The data folder and the folders ".." leads to from it and from the current folder; not the
    // whole temporary folder, whose other tests' files come and go meanwhile.
    for (const auto& e : fs::recursive_directory_iterator(dir.path(), fs::directory_options::skip_permission_denied))
        EXPECT_NE(e.path().filename(), "x.txt") << "a path in the remarks is text";
    for (const fs::path& up : {dir.path().parent_path(), dir.path().parent_path().parent_path(), fs::current_path().parent_path(),
                               fs::current_path().parent_path().parent_path()})
        EXPECT_FALSE(fs::exists(up / "x.txt")) << up;
}

TEST_F(HeaderTest, WithTheTaxNumberFieldTheNumberFindsTheCustomer) {
    J_GETNIP = "T";
    add_customer("ABC00001", "FIRMA ABC", "G");
    hc.keys("Enter Enter Enter Enter Enter");
    hc.type("5260250274");
    hc.keys("Enter Enter");  // the number, then the code it found
    hc.pause(3);
    hc.keys("PgDn Enter Enter Enter Alt-Y Esc Esc");
    DBU_DOW(0);
    ASSERT_EQ(snaps.size(), 1u);
    EXPECT_NE(snap(0).find("Kod: ABC00001"), std::string::npos) << snap(0);
    EXPECT_NE(snap(0).find("FIRMA ABC"), std::string::npos);
}

TEST_F(HeaderTest, AnInvoiceCannotLeaveTheNameEmpty) {
    hc.keys("Enter Enter Enter Enter Enter Enter Enter");
    hc.pause(3);
    hc.keys("Esc");
    DBU_DOW(0);
    EXPECT_TRUE(told("Wpisz nazwe i nr identyfikacyjny !"));
}

// A sale header to `code` paid "T": the customer checks end the editor before the lines, after
// `message` (and `answer`, the keys the check asks for).
void expect_refused(HeaderTest& t, sklad::testing::AppScreen& hc, const char* code, const char* answer, const char* message) {
    hc.keys("Enter Enter T Enter Enter");  // T fills the field and moves on
    hc.type(code);
    hc.keys("Enter PgDn Enter Enter Enter");
    hc.pause(3);
    if (answer[0]) hc.keys(answer);
    hc.keys("Alt-Z Esc");
    bool lines = false;  // the header file is written when the header is through, before the lines
    SETKEY(K_ALT_Z, [&lines] { lines = lines || FILE_X("rob\\h03.dbf"); });
    DBU_DOW(0);
    SETKEY(K_ALT_Z, {});
    (void)t;
    EXPECT_FALSE(lines) << code << ": the editor ended before the lines";
    std::string seen;
    for (const auto& screen : hc.backend().waits()) seen += sklad::testing::screen_text(screen);
    EXPECT_NE(seen.find(message), std::string::npos) << code;
}

TEST_F(HeaderTest, ACustomerRefusedByTheSalesBlockEndsTheEditor) {
    M_PRAWA = "NTTTTTTTTTTTTTNTTTTT";  // neither right 1 nor right 15
    add_customer("BLOK0001", "FIRMA BLOK", "*");
    expect_refused(*this, hc, "BLOK0001", "", "Blokada dla klienta !!!");
}

TEST_F(HeaderTest, ACustomerOverItsCreditLimitEndsTheEditorWithoutTheSupervisor) {
    M_PRAWA = "NTTTTTTTTTTTTTNTTTTT";
    add_customer("DLUG0001", "FIRMA DLUG", "T", 100, 500);
    expect_refused(*this, hc, "DLUG0001", "Esc", "Przekroczony kredyt kupiecki");
}

TEST_F(HeaderTest, TheRemarksOfASaleCorrectionNameTheCorrectedInvoice) {
    add_kind("FV-", "KOREKTA FAKTURY", 'K', 'S');
    add_records("24\\01\\dowod", {Row{{"RD", t("FV ")}, {"NRD", t(nrd(7))}, {"DATA", Value(*Date::from_dmy("10.01.2024"))},
                                      {"NODB", t("FIRMA ABC")}, {"REGON", t("5260250274")}, {"ODBIORC1", t("DOSTAWA 2")}}},
                false, 6);
    add_line("FV", 7);
    M_RD = "FV-";
    struct Case {
        const char* typed;
        const char* remarks;
    };
    for (const Case& c : {Case{"7", "7 Z DNIA 10.01.2024"}, Case{"8", "8"}, Case{"7/A", "7/A"}}) {
        M_NODB = std::string(50, ' ');
        M_ODBIORC1 = std::string(50, ' ');
        M_ODBIORCA = c.typed;
        EXPECT_TRUE(FV_RU_());
        EXPECT_EQ(platform::text::trim(M_ODBIORCA), c.remarks);
    }
    M_ODBIORCA = "7";
    EXPECT_TRUE(FV_RU_());
    EXPECT_EQ(platform::text::trim(M_NODB), "FIRMA ABC") << "the buyer of the corrected invoice";
    EXPECT_EQ(platform::text::trim(M_ODBIORC1), "DOSTAWA 2");
}

TEST_F(HeaderTest, ASaleCorrectionLoadsTheInvoicesLinesAndTheCustomersPayment) {
    add_kind("FV-", "KOREKTA FAKTURY", 'K', 'S');
    add_customer("ABC00001", "FIRMA ABC", "P");  // its own method: transfer, 14 days
    add_records("24\\01\\dowod", {Row{{"RD", t("FV ")}, {"NRD", t(nrd(7))}, {"DATA", Value(*Date::from_dmy("10.01.2024"))},
                                      {"ODB", t("ABC00001")}, {"NODB", t("FIRMA ABC")}}},
                false, 6);
    for (const auto& [lp, indeks, price, nb] : {std::tuple{"  1", "A", "10.50", "N"}, std::tuple{"  2", "B", "5.00", "B"}})
        add_records("24\\01\\dow", {Row{{"RD", t("FV ")}, {"NRD", t(nrd(7))}, {"LP", t(lp)}, {"MAG", t("1")},
                                          {"INDEKS", t(indeks)}, {"NAZWA", t(std::string("TOWAR ") + indeks)},
                                          {"ILOSC", n(3)}, {"CENA", Value(table_fixture::num(price))}, {"NB", t(nb)},
                                          {"PODATEK0", t(" 8")}}},
                    false, 5);
    M_RD = "FV-";
    M_NRD = nrd(1);
    M_SPZ = "G";
    M_TEZ = 0;
    for (int pass = 0; pass < 2; ++pass) {  // the remarks are left twice: the lines come once
        M_ODBIORCA = pass == 0 ? "7" : M_ODBIORCA;
        EXPECT_TRUE(FV_RU_());
    }
    EXPECT_EQ(platform::text::trim(M_ODBIORCA), "7 Z DNIA 10.01.2024");
    EXPECT_EQ(M_SPZ, "P") << "the customer's own method";
    EXPECT_EQ(M_TEZ, 14);
    DBSELECTAREA(4);
    std::string lines;
    for (DBGOTOP(); !EOF(); DBSKIP())
        lines += field_text("LP") + field_text("RD") + platform::text::trim(field_text("INDEKS")) + " " +
                 field_number("ILOSC").to_string(1) + " " + field_number("CENA").to_string(2) + field_text("NB") +
                 field_text("PODATEK0") + "|";
    EXPECT_EQ(lines, "  1FV-A 0.0 10.50N 8|  2FV-B 0.0 5.00B 8|") << "at quantity 0: the change is typed";
}

TEST_F(HeaderTest, ASaleShowsTheCustomersDiscountAndBlinksItsRoute) {
    add_kind("FT ", "FAKTURA KIER", 'R', 'S');
    add_records("24\\01\\zo", {Row{{"ODB", t("KIER0001")}, {"NODB", t("FIRMA KIER")}, {"REGON", t("5260250274")},
                                   {"RABAT", Value(table_fixture::num("5.5"))}, {"KIER", t("K12")}}},
                false, 3);
    hc.type("FT ");  // a full field is left by itself
    hc.keys("Enter Enter Enter Enter");
    hc.type("KIER0001");  // full: the field is left by itself
    hc.keys("PgDn Enter Enter Enter Alt-Y Esc Esc");
    DBU_DOW(0);
    ASSERT_EQ(snaps.size(), 1u) << shown();
    const std::vector<std::string>& rows = snaps[0];
    EXPECT_EQ(rows[5].substr(54, 13), "Rabat:   5.50") << snap(0);
    EXPECT_EQ(rows[4].substr(71, 9), "Kier. K12");
}

TEST_F(HeaderTest, ALockedDocumentIsNotCorrectedButTheSupervisorIsOnlyWarned) {
    const std::string lock(1, '\x05');
    add_records("24\\01\\dowod", {Row{{"RD", t("FV ")}, {"NRD", t(nrd(7))}, {"DATA", Value(*Date::from_dmy("10.01.2024"))},
                                      {"NODB", t("FIRMA ABC")}, {"ODBIORCA", t(lock + "ZABLOKOWANY")}},
                                  Row{{"RD", t("FV ")}, {"NRD", t(nrd(8))}, {"DATA", Value(*Date::from_dmy("10.01.2024"))},
                                      {"NODB", t("FIRMA ABC")}, {"ODBIORCA", t(lock + lock + lock + "W POPRAWIE")}}},
                false, 6);
    add_line("FV", 7);
    add_line("FV", 8);
    struct Case {
        const char* number;
        const char* operator_nr;
        const char* said;
        bool ends;  // the editor ends at the number, before the date
    };
    for (const Case& c : {Case{"7", "1", " - poprawe wybij sobie z glowy", true},
                          Case{"8", "1", " - poprawe wybij sobie z glowy", true},
                          Case{"8", "0", " - nie poprawiaj", false}}) {
        const std::size_t from = hc.backend().waits().size();
        snaps.clear();
        M_NR = c.operator_nr;
        hc.keys("Enter");
        hc.type(c.number);
        hc.keys("Enter Enter Enter");  // the number, the message twice
        hc.keys("Alt-Y Esc Enter");  // at the date when the correction goes on: Esc, yes
        DBU_DOW(2);
        const bool went_on = !snaps.empty();
        while (INKEY(0.1) != 0) {}  // what an ended editor left unread
        std::string seen;
        for (std::size_t i = from; i < hc.backend().waits().size(); ++i)
            seen += sklad::testing::screen_text(hc.backend().waits()[i]);
        EXPECT_NE(seen.find(c.said), std::string::npos) << c.number << c.operator_nr << seen;
        EXPECT_EQ(went_on, !c.ends) << c.number << c.operator_nr;
    }
}

TEST_F(HeaderTest, AReceiptPaidByCardWithoutACustomerGoesToTheCardAcquirer) {
    hc.type("SD ");
    hc.keys("Enter");
    hc.type("C");  // the method fills its field
    hc.keys("Enter Enter");  // term, warehouse: the form ends there
    hc.keys("Alt-Y Esc Esc");
    DBU_DOW(0);
    EXPECT_EQ(M_ODB, "POLKARD ") << shown();
    ASSERT_EQ(snaps.size(), 1u) << shown();
    EXPECT_NE(snap(0).find("Kod: POLKARD"), std::string::npos) << snap(0);
    DBSELECTAREA(3);
    DBGOTOP();
    ASSERT_FALSE(EOF()) << "the pseudo-contractor was created";
    EXPECT_EQ(platform::text::trim(field_text("ODB")), "POLKARD");
    EXPECT_EQ(platform::text::trim(field_text("REGON")), "");
}

TEST_F(HeaderTest, AnImportTakesTheDaysRateOfItsCurrencyAndKeepsANewOne) {
    DBSELECTAREA(32);
    ASSERT_TRUE(TWORZ(structure_wal("wal")));
    ASSERT_TRUE(NET_USE("wal", "wal", false, 5));
    const Date today = *Date::from_dmy("15.01.2024");
    ASSERT_TRUE(ADD_WAL("USD", today, table_fixture::num("3.9")));
    add_kind("PI ", "PRZYJECIE IMPORT", 'P', 'Z');
    add_customer("DOST0001", "DOSTAWCA SA", "P");
    struct Case {
        const char* code;
        const char* rate;  // typed, "" to take what is shown
        const char* waluta;
        const char* kurs;
    };
    for (const Case& c : {Case{"USD", "", "USD", "3.900000"}, Case{"EUR", "4.5", "EUR", "4.500000"},
                          Case{"PLN", "", "   ", "0.000000"}}) {
        hc.type("PI ");
        hc.keys("Enter Enter Enter Enter Enter");  // date, payment, due date, term, warehouse
        hc.type("DOST0001");
        hc.keys("PgDn Enter Enter Enter");  // details, name, remarks, invoice date
        hc.type(c.code);
        hc.type(c.rate);
        hc.keys("Enter Enter Alt-Y Esc Esc");
        DBU_DOW(0);
        EXPECT_EQ(M_WALUTA, c.waluta) << shown();
        EXPECT_EQ(M_KURS.to_string(6), c.kurs) << c.code;
    }
    EXPECT_EQ(WAL_SEEK("EUR", today).to_string(1), "4.5") << "the new rate kept for the day";
    EXPECT_EQ(WAL_SEEK("USD", today).to_string(1), "3.9");
}

TEST_F(HeaderTest, TheDetailsFormWritesTheCustomersNotesAgentAndFirstDiscountBack) {
    add_customer("NOTY0001", "FIRMA NOTY", "G");
    hc.keys("Enter Enter Enter Enter Enter");
    hc.type("NOTY0001");  // found: the details form opens at the name
    hc.pause(3);          // after what the customer's own term says
    hc.keys("Alt-Y Enter Enter Enter Enter Enter");  // name, second name, postal code, town, street
    hc.type("AG1");
    hc.keys("Enter Enter Enter");  // agent, telephone, route
    hc.type("5");
    hc.keys("Enter");
    hc.type("PILNE");
    hc.keys("Enter");
    hc.type("MAGAZYN B");
    hc.keys("PgDn Enter Enter Enter Esc Esc");  // the header's name and remarks; the lines
    DBU_DOW(0);
    ASSERT_GE(snaps.size(), 1u);
    sklad::testing::expect_golden_screen(snaps[0], "documents/golden/header_details.txt");
    DBSELECTAREA(3);
    ASSERT_TRUE(DBSEEK(Value(std::string("NOTY0001")))) << shown();
    EXPECT_EQ(platform::text::trim(field_text("KOMU")), "AG1") << shown();
    EXPECT_EQ(field_number("RABAT").to_string(2), "5.00") << "the file had none";
    EXPECT_EQ(platform::text::trim(field_text("NOTES")), "PILNE");
    EXPECT_EQ(platform::text::trim(field_text("MIEJSCE")), "MAGAZYN B");
}

// What the header writes back to the contractor beyond its names: a customer's discount only
// where the file has none, a supplier's route code, never a customer's.
TEST_F(HeaderTest, TheWriteBackKeepsACustomersOwnDiscountAndTakesASuppliersRoute) {
    add_customer("STAR0001", "FIRMA STARA", "G");
    add_records("24\\01\\zo", {Row{{"ODB", t("RAB00001")}, {"NODB", t("FIRMA RAB")}, {"RABAT", n(3)}}}, false, 3);
    add_records("24\\01\\zd", {Row{{"ODB", t("DOST0001")}, {"NODB", t("DOSTAWCA")}}}, false, 103);
    struct Case {
        const char* rd;
        const char* code;
        int area;
        const char* rabat;  // expected in the file ("" for suppliers)
        const char* kier;
    };
    for (const Case& c : {Case{"FV ", "STAR0001", 3, "7.00", ""}, Case{"FV ", "RAB00001", 3, "3.00", ""},
                          Case{"PZ ", "DOST0001", 103, "", "R1"}}) {
        M_RD = c.rd;
        M_ODB = c.code;
        M_NODB = padded(c.code, 50);
        M_RABAT = Decimal(7);
        M_KIER = "R1 ";
        EXPECT_TRUE(SPR_NODB()) << c.code;
        DBSELECTAREA(c.area);
        ASSERT_TRUE(DBSEEK(Value(std::string(c.code)))) << c.code;
        if (c.rabat[0]) {
            EXPECT_EQ(field_number("RABAT").to_string(2), c.rabat) << c.code;
        }
        EXPECT_EQ(platform::text::trim(field_text("KIER")), c.kier) << c.code;
    }
}

TEST_F(HeaderTest, ANewSaleCorrectionGoesFromItsPaymentToTheCorrectedInvoice) {
    add_kind("FV-", "KOREKTA FAKTURY", 'K', 'S');
    add_records("24\\01\\dowod", {Row{{"RD", t("FV ")}, {"NRD", t(nrd(7))}, {"DATA", Value(*Date::from_dmy("10.01.2024"))},
                                      {"NODB", t("FIRMA ABC")}, {"REGON", t("5260250274")}}},
                false, 6);
    add_line("FV", 7);
    hc.type("FV-");
    hc.keys("Enter Enter");  // date, payment: the remarks follow
    hc.type("7");
    hc.keys("Enter Enter Alt-Y Esc Esc");  // the reason; the lines
    DBU_DOW(0);
    EXPECT_EQ(platform::text::trim(M_ODBIORCA), "7 Z DNIA 10.01.2024") << shown();
    EXPECT_EQ(platform::text::trim(M_NODB), "FIRMA ABC");
    EXPECT_EQ(snaps.size(), 1u) << "the header was accepted";
}

}  // namespace
