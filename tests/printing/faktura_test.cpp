/*
 * Tests the invoice printouts: amounts in words, original and copy marking, the VAT summary, and
 * whole invoices built with the fixture's header, item, change and position helpers, then printed
 * and compared with golden spools or searched line by line. Each test sets up its document, calls
 * position for the same type and number, then print, which returns the spool text. Some checks
 * parse the printed summary table back into numbers, and one reads a PDF back as text.
 */
#include "printing/faktura.h"

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <sstream>

#include "invoice_fixture.h"
#include "data/engine.h"
#include "platform/text/basic.h"
#include "platform/printer/printer_fixture.h"
#include "printing/pdf.h"
#include "printing/wydruk.h"
#include "ui/slownie.h"

namespace sklad::testing {
namespace {

// Passes code-page text through l_text so the expected words have the same form as the words in
// _SLOWNIE's result.
std::string words(std::string_view cp852) { return l_text(cp852); }

std::size_t count(const std::string& text, const std::string& token) {
    std::size_t n = 0;
    // The search restarts one past each hit, so overlapping occurrences count too; no hit gives
    // zero.
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + 1)) ++n;
    return n;
}

using InvoiceTexts = PrintingTest;

TEST_F(InvoiceTexts, AmountInWordsSplitsZlotyAndGroszeAndSaysRefundOnce) {
    const std::string twelve = words("dwanaście "_852), five = words("pięć "_852), fifty = words("pięćdziesiąt "_852);
    struct Case {
        const char* amount;
        const char* currency;
        std::string expected;
    };
    // 12.05 splits into 12 złoty and 5 grosze, 0.50 has only grosze, a whole amount has no grosze
    // part, and 12.004 rounds to 12.00; a negative amount gets the refund words once in front, and
    // a foreign currency falls back to SLOWNIE.
    const Case cases[] = {
        {"12.05", "", twelve + "zl\b/. i " + five + "gr."},
        {"0.50", "", fifty + "gr."},
        {"12.00", "", twelve},
        {"12.004", "", twelve},  // rounded to grosze first
        {"-12.05", "", "KWOTA DO ZWROTU " + twelve + "zl\b/. i " + five + "gr."},
        {"-0.50", "", "KWOTA DO ZWROTU " + fifty + "gr."},
        {"-12", "", "KWOTA DO ZWROTU " + twelve},
        {"12.05", "EUR", SLOWNIE(Decimal::val("12.05"))},
    };
    for (const Case& c : cases) {
        const std::string got = _SLOWNIE(Decimal::val(c.amount), c.currency);
        EXPECT_EQ(got, c.expected) << c.amount << " " << c.currency;
        // The refund words may appear at most once, for positive and negative amounts alike.
        EXPECT_LE(count(got, "KWOTA DO ZWROTU"), 1u) << c.amount;
    }
}

TEST_F(InvoiceTexts, OriginalAndCopyMarkingFollowsTheSettingTheDateAndTheMarker) {
    const Date old = Date::from_ymd(2012, 12, 31), recent = Date::from_ymd(2013, 1, 2);
    struct Case {
        const char* setting;
        Date date;
        bool marker;
        std::string heading, line;
    };
    const std::string ten(10, ' '), fifty(50, ' ');
    // Before 2013 O, K and T choose the marking and X prints like T, while N prints none; from
    // 2013 a marking appears only when oryginal.txt exists.
    const Case cases[] = {
        {"O", old, false, ten + "ORYGINAL\b/", fifty + "           ORYGINAL\b/"},
        {"K", old, false, ten + "KOPIA", fifty + "             KOPIA"},
        {"T", old, false, ten + "ORYGINAL\b/ - KOPIA", fifty + "      ORYGINAL\b/ - KOPIA"},
        {"X", old, false, ten + "ORYGINAL\b/ - KOPIA", fifty + "      ORYGINAL\b/ - KOPIA"},
        {"N", old, false, "", ""},
        {"O", recent, false, "", ""},  // from 2013 only with the marker file
        {"K", recent, true, ten + "KOPIA", fifty + "             KOPIA"},
    };
    for (const Case& c : cases) {
        J_ORYGINAL = c.setting;
        if (c.marker) write("oryginal.txt", "");
        else fs::remove("oryginal.txt");
        EXPECT_EQ(ORYGINAL_KOPIA(c.date), c.heading) << c.setting << " " << c.date.dmy();
        EXPECT_EQ(marking_line(c.date), c.line) << c.setting << " " << c.date.dmy();
    }
}

// Figures as the totals routine gives them: rates 23, 8 and 5, no exempt or zero-rate lines, and
// a grosz the rate sums carry more than the lines.
VatSummary three_rates() {
    // Net sums 100.00 + 10.05 + 1234567.89 = 1234677.94; VAT rates sum to 61752.19 and gross to
    // 1296430.13, so the totals of 61752.20 and 1296430.14 hold the 0.01 rounding.
    VatSummary s;
    s.rates[23] = {Decimal::val("100.00"), Decimal::val("23.00"), Decimal::val("123.00")};
    s.rates[8] = {Decimal::val("10.05"), Decimal::val("0.80"), Decimal::val("10.85")};
    s.rates[5] = {Decimal::val("1234567.89"), Decimal::val("61728.39"), Decimal::val("1296296.28")};
    s.rounding = Decimal::val("0.01");
    s.total = {Decimal::val("1234677.94"), Decimal::val("61752.20"), Decimal::val("1296430.14")};
    return s;
}

TEST_F(InvoiceTexts, VatSummaryListsRatesDownwardsUnderTheTablesColumns) {
    // The three summaries go into one spool, which is then compared with the golden file as a
    // whole.
    ASSERT_TRUE(INITDRUK("rob\\wydruk07.prn"));
    print_vat_summary(three_rates(), LineForm::standard, false, false);
    VatSummary exempt;  // one exempt line, zero rate present, every line at the same rate
    // The exempt and zero-rate parts have no VAT, so their VAT is an empty Decimal.
    exempt.exempt = {Decimal::val("50.00"), Decimal(), Decimal::val("50.00")};
    exempt.zero = {Decimal::val("7.00"), Decimal(), Decimal::val("7.00")};
    exempt.total = {Decimal::val("57.00"), Decimal(), Decimal::val("57.00")};
    exempt.common_rate = "ZW";
    print_vat_summary(exempt, LineForm::discount, false, false);
    VatSummary export_sale;
    export_sale.zero = {Decimal::val("10.00"), Decimal(), Decimal::val("10.00")};
    export_sale.total = export_sale.zero;
    print_vat_summary(export_sale, LineForm::standard, true, true, "WAGA : 12.5 KG");
    ASSERT_TRUE(CLOSEDRUK());
    expect_golden_spool(read("rob/wydruk07.prn"), "vat_summary.txt");
}

}  // namespace
}  // namespace sklad::testing

namespace sklad::testing {
namespace {

using Invoices = InvoiceTest;

TEST_F(Invoices, StandardInvoice) {
    header("FV ", 12, Date::from_ymd(2024, 1, 15),
           {{"DATA_WYD", day(2024, 1, 20)}, {"ODBIORCA", txt("Zamowienie telefoniczne/p. Nowak")}});
    // The price has three decimals and the PKWIU code travels as an extra field of the line.
    item("Gwoździe 100 mm"_852, "10", "1.005", "23", "SZT", {{"PKWIU", txt("25.93.14")}});
    item("Farba biała 10 l"_852, "2.5", "80.00", "8", "L");
    item("Książka"_852, "3", "25.50", " 5");
    item("Zwrot opakowania", "0", "1.00", "23");  // a quantity-zero line is not printed
    position("FV ", 12);
    expect_golden_spool(print(), "faktura_standard.txt");
}

}  // namespace
}  // namespace sklad::testing

namespace sklad::testing {
namespace {

using platform::printer::testing::pdf_tool;

TEST_F(Invoices, CorrectionReturningGoods) {
    header("FK ", 3, Date::from_ymd(2024, 1, 15),
           {{"R_RD", txt("FV ")}, {"R_NRD", txt("      12")}, {"ODBIORC1", txt("-Zwrot uszkodzonego towaru")}});
    // Negative quantities give the correction its returned lines.
    item("Farba biała 10 l"_852, "-1", "80.00", "8", "L");
    item("Gwoździe 100 mm"_852, "-10", "1.005", "23");
    // A line named after a text file with zero quantity; the file is written next, before print
    // runs.
    item("powod.txt", "0", "0", "23");  // the reason, in a text file
    write("powod.txt", "Towar uszkodzony w transporcie\r\n");
    position("FK ", 3);
    expect_golden_spool(print("FK"), "faktura_korekta.txt");
}

TEST_F(Invoices, ManyLinesBreakPagesWithTheTitleAndPageNumber) {
    M_DRUKARKA = "PACKARD";
    J_WW1 = 30;
    J_WW2 = 40;
    J_ORYGINAL = "O";
    write("oryginal.txt", "");
    header("FV ", 40, Date::from_ymd(2024, 1, 15));
    // Forty-five lines are enough to break the page, so the title and page number repeat.
    for (int i = 1; i <= 45; ++i) item("Towar " + std::to_string(i), "1", "2.00", "23");
    position("FV ", 40);
    const std::string spool = print();
    expect_golden_spool(spool, "faktura_strony.txt");
    // Marking O with oryginal.txt present gives the ORYGINAL marking on the second page's heading
    // line.
    EXPECT_NE(spool.find("Strona 2          ORYGINAL\b/"), std::string::npos);
}

TEST_F(Invoices, DiscountFormUnlessTheSaleIsSplitPayment) {
    J_RAB_POZ = "T";
    J_DRU_RABA = "T";
    header("FV ", 20, Date::from_ymd(2024, 1, 15));
    // CENA_N of 500.00 against a price of 450.00 gives the line a discount to show.
    item("Wiertarka", "2", "450.00", "23", "SZT", {{"CENA_N", dec("500.00")}});
    item("Wiertło"_852, "10", "12.00", "23");
    position("FV ", 20);
    expect_golden_spool(print(), "faktura_rabat.txt");

    // The same lines on a split-payment sale keep the standard form, and the total brings the notice.
    header("FV ", 21, Date::from_ymd(2024, 1, 15), {{"ODBIORCA", txt("MPP dostawa")}});
    // The same kind of line on the split-payment sale must keep the standard form.
    item("Koparka", "1", "15000.00", "23", "SZT", {{"CENA_N", dec("16000.00")}});
    position("FV ", 21);
    expect_golden_spool(print(), "faktura_mpp.txt");
}

TEST_F(Invoices, TheDispatcherPreviewsOrPrintsOriginalAndCopy) {
    header("FV ", 7, Date::from_ymd(2024, 1, 15));
    item("Młotek"_852, "1", "30.00", "23");
    position("FV ", 7);
    SETKEY(K_ALT_Z, [] {});
    hc.keys("Alt-Z Esc");  // a key the preview reads, then Esc leaves it
    // With an argument the dispatcher previews; the queued Alt-Z and Esc let the preview read one
    // key and leave.
    EXPECT_TRUE(WYDRUK(111));
    EXPECT_NE(read("rob/wydruk07.prn").find("FAKTURA NR FV-7"), std::string::npos);

    M_DRUKARKA = "PACKARD";
    J_ORYGINAL = "X";
    hc.keys("Enter");  // the printer prompt
    EXPECT_TRUE(WYDRUK());
    // Setting X prints the invoice twice and the setting is still X afterwards.
    EXPECT_EQ(count(printed(), "FAKTURA NR FV-7"), 2u) << "the original and its copy";
    EXPECT_EQ(J_ORYGINAL, "X");

    clear_printed();
    {
        SelectedArea back;
        DBSELECTAREA("slow");
        ASSERT_TRUE(DBSEEK(Value(std::string("FV "))));
        ASSERT_TRUE(RLOCK());
        // The {1} in the description limits printing to the original only.
        FIELDPUT("OPIS", std::string("Faktura VAT {1}"));
        DBUNLOCK();
    }
    hc.keys("Enter");
    EXPECT_TRUE(WYDRUK());
    EXPECT_EQ(count(printed(), "FAKTURA NR FV-7"), 1u) << "{1}: the original only";
}

TEST_F(Invoices, PdfOfAnInvoiceReadsBackWithPolishLettersAndTotals) {
    M_DRUKARKA = "PACKARD";
    header("FV ", 12, Date::from_ymd(2024, 1, 15));
    item("Gwoździe 100 mm"_852, "10", "1.005", "23");
    item("Farba biała 10 l"_852, "2.5", "80.00", "8", "L");
    position("FV ", 12);
    print();
    // The PDF is asked for as PDF\FV_12.PDF and read back below as pdf/fv_12.pdf.
    ASSERT_TRUE(TWORZ_PDF("rob\\wydruk07.prn", "PDF\\FV_12.PDF"));
    const std::string text = pdf_tool({"pdftotext", "-layout", (dir.path() / "pdf/fv_12.pdf").string(), "-"});
    // Net 10 × 1.005 = 10.05 plus 2.5 × 80.00 = 200.00 gives 210.05; VAT 2.31 + 16.00 = 18.31
    // gives the gross 228.36.
    for (const char* expected : {"FAKTURA NR FV-12", "HURTOWNIA ŻAGIEL", "Łódź", "Gwoździe 100 mm", "Farba biała 10 l",
                                 "Sposób zapłaty", "210.05", "228.36"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

}  // namespace
}  // namespace sklad::testing

namespace sklad::testing {
namespace {

TEST_F(Invoices, EscWhileTheLinesArePrintedEndsThePrintout) {
    header("FV ", 5, Date::from_ymd(2024, 1, 15));
    item("Towar", "1", "2.00", "23");
    position("FV ", 5);
    // Esc is queued before printing, so it is read while the lines print and the totals never
    // appear.
    hc.keys("Esc");
    const std::string spool = print();
    EXPECT_NE(spool.find("PRZERWANO WYDRUK 3"), std::string::npos);
    EXPECT_EQ(spool.find("Razem"), std::string::npos);
}

}  // namespace
}  // namespace sklad::testing

namespace sklad::testing {
namespace {

TEST_F(Invoices, TitleAndNumberFollowTheDateOptionWordsAndSettings) {
    struct Case {
        const char* opis;
        Date date;
        const char* zer_nrd;
        const char* symbol;
        std::string title;
    };
    const Date d2013 = Date::from_ymd(2013, 1, 2), d2012 = Date::from_ymd(2012, 12, 31);
    const Case cases[] = {
        {"Faktura", d2013, "N", "", "FAKTURA NR FV-9"},
        {"Faktura", d2012, "N", "", "FAKTURA VAT NR FV-9"},
        {"OFERTA", d2013, "N", "", "OFERTA HANDLOWA NR FV-9"},
        {"PROFORMA", d2013, "N", "", "FAKTURA PROFORMA NR FV-9"},
        {"FAKTURA ZALICZKOWA", d2013, "N", "", "FAKTURA ZALICZKOWA NR FV-9"},
        {"FAKTURA VAT MARZA", d2013, "N", "", "FAKTURA VAT MARZA NR FV-9"},
        {"x %RACHUNEK UPROSZCZONY% y", d2013, "N", "", "RACHUNEK UPROSZCZONY NR FV-9"},
        {"NUMER", d2013, "N", "", "FAKTURA NR 9"},
        {"BEZ NR", d2013, "N", "", "FAKTURA NR "},
        {"ZERUJ1.NRD", d2013, "N", "", "FAKTURA NR FV-9/01/13"},
        {"Faktura", d2013, "T", "??", "FAKTURA NR FV-9/01/13"},
        {"Faktura", d2013, "N", "WAW", "FAKTURA NR FV-9/WAW"},
    };
    header("FV ", 9, d2013);
    item("Towar", "1", "2.00", "23");
    for (const Case& c : cases) {
        change("slow", "FV ", {{"OPIS", txt(c.opis)}});
        // The document key is the type followed by the number formatted eight wide.
        change("dowod", "FV " + Decimal(9).str(8, 0), {{"DATA", Value(c.date)}});
        J_ZER_NRD = c.zer_nrd;
        J_FV_SYMBO = c.symbol;
        position("FV ", 9);
        // The headline font around the title, on the default dot-matrix printer.
        EXPECT_EQ(line_with(print(), " NR "), "\x1b!!" + c.title + "\x1b" "3 \x1b!\x05") << c.opis;
    }
}

TEST_F(Invoices, PaymentTermsByMethod) {
    struct Case {
        const char* spz;
        int term;
        std::string first, second;
    };
    // 15.01.2024 plus 7, 3 and 30 days gives 22.01, 18.01 and 14.02; an empty method prints cash
    // without the term, N, F, K, B and D print no term line, and an unknown Q prints as it is.
    const Case cases[] = {
        {"G", 0, "Sposo\b'b zapl\b/aty:  goto\b'wka", "Termin zapl\b/aty:  15.01.2024"},
        {"", 7, "Sposo\b'b zapl\b/aty:  goto\b'wka", "Termin zapl\b/aty:  15.01.2024"},
        {"C", 0, "Sposo\b'b zapl\b/aty:  " + std::string("karta płatnicza"_852), "Termin zapl\b/aty:  15.01.2024"},
        {"T", 7, "Sposo\b'b zapl\b/aty:  goto\b'wka z przesunie\b,tym terminem pl\b/atnos\b'ci do   7 dni",
         "Termin zapl\b/aty:  22.01.2024 (  7 dni )"},
        {"H", 3, "Sposo\b'b zapl\b/aty:  POBRANIE", "Termin zapl\b/aty:  18.01.2024 (  3 dni )"},
        {"P", 30, "Sposo\b'b zapl\b/aty:  przelew", "Termin zapl\b/aty:  14.02.2024 ( 30 dni )"},
        {"N", 0, "Sposo\b'b zapl\b/aty:  " + std::string("przedpłata"_852), ""},
        {"F", 0, "Sposo\b'b zapl\b/aty:  przelew  ( FAKTORING )", ""},
        {"K", 0, "Sposo\b'b zapl\b/aty:  kompensata", ""},
        {"B", 0, "Sposo\b'b zapl\b/aty:  bezgoto\b'wkowo", ""},
        {"D", 0, "Sposo\b'b zapl\b/aty:  darowizna", ""},
        {"Q", 0, "Sposo\b'b zapl\b/aty:  Q", ""},
    };
    header("FV ", 9, Date::from_ymd(2024, 1, 15));
    item("Towar", "1", "2.00", "23");
    for (const Case& c : cases) {
        change("dowod", "FV " + Decimal(9).str(8, 0), {{"SPZ", txt(c.spz)}, {"TEZ", Value(Decimal(c.term))}});
        position("FV ", 9);
        const std::string spool = print();
        EXPECT_EQ(line_with(spool, "Sposo\b'b"), c.first) << c.spz;
        EXPECT_EQ(line_with(spool, "Termin zapl"), c.second) << c.spz;
    }
}

TEST_F(Invoices, TheBuyersSelectorPicksTheSellersAccounts) {
    change("firma", "", {{"BODB1", txt("Bank Drugi")}, {"NRBO1", txt("22 0000")}, {"BODB2", txt("Bank Trzeci")},
                         {"NRBO2", txt("33 0000")}});
    header("FV ", 9, Date::from_ymd(2024, 1, 15));
    item("Towar", "1", "2.00", "23");
    const std::string pad(40, ' ');
    struct Case {
        const char* nrbo;
        std::vector<std::string> lines;
    };
    // An empty selector lists the firm's main account and then BODB1; 31 lists the third and then
    // the main one; 2 lists the second alone.
    const Case cases[] = {
        {"", {pad + "Bank: Bank Polski S.A.,  Nr r-ku: 11 1020 0000 0000 0000 0000 0001", pad + "      Bank Drugi,  Nr r-ku: 22 0000"}},
        {"31", {pad + "Bank: Bank Trzeci,  Nr r-ku: 33 0000", pad + "      Bank Polski S.A.,  Nr r-ku: 11 1020 0000 0000 0000 0000 0001"}},
        {"2", {pad + "Bank: Bank Drugi,  Nr r-ku: 22 0000"}},
    };
    for (const Case& c : cases) {
        change("zo", "KOWAL", {{"NRBO", txt(c.nrbo)}});
        position("FV ", 9);
        const std::string spool = print();
        std::vector<std::string> got;
        // Collects each line that contains "Nr r-ku", from the line break before it to the
        // carriage return after it.
        for (auto at = spool.find("Nr r-ku"); at != std::string::npos; at = spool.find("Nr r-ku", at + 1)) {
            const auto start = spool.rfind('\n', at) + 1;
            got.push_back(spool.substr(start, spool.find('\r', at) - start));
        }
        EXPECT_EQ(got, c.lines) << c.nrbo;
    }
}

}  // namespace
}  // namespace sklad::testing

namespace sklad::testing {
namespace {

TEST_F(Invoices, ExemptZeroRateAndGrossPricedInvoices) {
    header("FV ", 30, Date::from_ymd(2024, 1, 15), {{"SPZ", txt("G")}});
    item("Usługa szkoleniowa"_852, "1", "500.00", "ZW", "USL");
    item("Dostawa wewnątrzwspólnotowa"_852, "4", "12.50", " 0");
    item("Towar", "2", "10.00", "23");
    position("FV ", 30);
    expect_golden_spool(print(), "faktura_zw_0.txt");

    // Gross prices: the line's value is its gross amount and its VAT is taken out of it.
    change("slow", "FV ", {{"NB", txt("B")}});
    header("FV ", 31, Date::from_ymd(2024, 1, 15), {{"SPZ", txt("G")}});
    // 3 × 4.32 gives 12.96 gross, VAT 12.96 × 5 / 105 = 0.617 rounds to 0.62; for 24.60 at 23% the
    // VAT is 24.60 × 23 / 123 = 4.60.
    item("Chleb", "3", "4.32", " 5", "SZT", {{"WARTOSC", dec("12.96")}, {"PODATEK", dec("0.62")}});
    item("Kawa", "1", "24.60", "23", "SZT", {{"WARTOSC", dec("24.60")}, {"PODATEK", dec("4.60")}});
    position("FV ", 31);
    expect_golden_spool(print("FV", "B"), "faktura_brutto.txt");
}

}  // namespace
}  // namespace sklad::testing

namespace sklad::testing {
namespace {

// The summary rows of a printout: rate cell -> net, VAT, gross as printed.
std::map<std::string, std::array<Decimal, 3>> summary_rows(const std::string& spool) {
    // Only lines from the summary header on are read; cells are split at the bars from column 83,
    // "---" counts as zero, and a line whose text at column 74 begins with Razem is keyed Razem.
    std::map<std::string, std::array<Decimal, 3>> rows;
    std::istringstream in(spool);
    bool in_summary = false;
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l.find("Razem    |") != std::string::npos || l.find(" + -     |") != std::string::npos) in_summary = true;
        if (!in_summary || l.find('|') == std::string::npos || l.size() < 84) continue;
        std::vector<std::string> cells;
        for (std::size_t at = 83; at < l.size();) {
            const auto next = l.find('|', at + 1);
            if (next == std::string::npos) break;
            cells.push_back(l.substr(at + 1, next - at - 1));
            at = next;
        }
        if (cells.size() < 4) continue;
        auto number = [](std::string c) {
            c.erase(std::remove(c.begin(), c.end(), ' '), c.end());
            return Decimal::val(c == "---" ? "0" : c);
        };
        // The rate cell, trimmed, is the key, so two rows with the same rate keep only the last
        // one.
        const std::string label = l.substr(74, 9).starts_with("Razem") ? "Razem" : platform::text::trim(cells[1]);
        rows[label] = {number(cells[0]), number(cells[2]), number(cells[3])};
    }
    return rows;
}

TEST_F(Invoices, RandomDocumentsPrintTheSumsOfTheirLinesPerRate) {
    // A fixed seed makes the twelve documents the same on every run.
    std::mt19937 random(29);
    const char* codes[] = {"23", " 8", " 5", " 0", "ZW"};
    for (int doc = 1; doc <= 12; ++doc) {
        header("FV ", 100 + doc, Date::from_ymd(2024, 1, 15));
        std::map<std::string, std::array<Decimal, 3>> expected;
        const int lines = 1 + static_cast<int>(random() % 9);
        for (int i = 0; i < lines; ++i) {
            const std::string code = codes[random() % 5];
            // The fraction digits are not zero padded, so a fraction of 5 gives ".5" and not
            // ".005".
            const std::string qty = std::to_string(1 + random() % 40) + "." + std::to_string(random() % 1000);
            const std::string price = std::to_string(random() % 500) + "." + std::to_string(random() % 10000);
            item("Towar " + std::to_string(i), qty.c_str(), price.c_str(), code.c_str(), "KG");
            // Each line's value and VAT are rounded to grosze before summing, so the expected rate
            // sums are sums of rounded lines.
            const Decimal value = (Decimal::val(qty) * Decimal::val(price)).round(2);
            const Decimal vat = (value * Decimal::val(code) / Decimal(100)).round(2);
            const std::string cell = code == "ZW" ? "zw." : platform::text::trim(code);
            // The keys follow the printed rate cells: 8 and 5 become 08 and 05, and ZW becomes zw.
            auto& e = expected[cell == "8" ? "08" : cell == "5" ? "05" : cell];
            e[0] += value, e[1] += vat, e[2] += value + vat;
        }
        position("FV ", 100 + doc);
        const auto printed = summary_rows(print());
        std::array<Decimal, 3> total{};
        for (const auto& [rate, sums] : expected) {
            ASSERT_TRUE(printed.count(rate)) << "document " << doc << " rate " << rate;
            EXPECT_EQ(printed.at(rate), sums) << "document " << doc << " rate " << rate;
            for (int k = 0; k < 3; ++k) total[k] += sums[k];
        }
        // A row keyed x carries a VAT difference that the Razem VAT and gross include on top of
        // the rate sums.
        const Decimal difference = printed.count("x") ? printed.at("x")[1] : Decimal();
        EXPECT_EQ(printed.at("Razem")[0], total[0]) << doc;
        EXPECT_EQ(printed.at("Razem")[1], total[1] + difference) << doc;
        EXPECT_EQ(printed.at("Razem")[2], total[2] + difference) << doc;
    }
}

}  // namespace
}  // namespace sklad::testing

namespace sklad::testing {
namespace {

TEST_F(Invoices, SplitPaymentNoticeFromFifteenThousandByTransfer) {
    struct Case {
        const char* price;
        const char* spz;
        bool notice;
    };
    // 12195.11 at 23% gives a gross of 14999.99 and no notice; 12195.12 gives 15000.00 and the
    // notice by transfer, but not in cash.
    const Case cases[] = {{"12195.11", "P", false}, {"12195.12", "P", true}, {"12195.12", "G", false}};
    long nrd = 50;
    for (const Case& c : cases) {
        header("FV ", ++nrd, Date::from_ymd(2024, 1, 15), {{"SPZ", txt(c.spz)}});
        item("Maszyna", "1", c.price, "23");
        position("FV ", nrd);
        const std::string spool = print();
        EXPECT_EQ(spool.find("mechanizm podzielonej") != std::string::npos, c.notice) << c.price << " " << c.spz;
    }
}

}  // namespace
}  // namespace sklad::testing

namespace sklad::testing {
namespace {

TEST_F(Invoices, AnOddanoDocumentWithoutLinesIsAnEmptyForm) {
    change("slow", "FV ", {{"OPIS", txt("ODDANO")}});
    header("FV ", 60, Date::from_ymd(2024, 1, 15));
    position("FV ", 60);
    // An ODDANO document with no lines prints the table heading, no totals, and ends with a form
    // feed.
    const std::string spool = print();
    EXPECT_NE(spool.find("Lp Nazwa przedmiotu sprzedazy"), std::string::npos);
    EXPECT_EQ(spool.find("Razem"), std::string::npos);
    EXPECT_TRUE(spool.ends_with("\f"));
}

}  // namespace
}  // namespace sklad::testing

namespace sklad::testing {
namespace {

TEST_F(Invoices, ReprintsOfOlderOrOvertakenDocumentsAreDuplicates) {
    const std::string duplicate = std::string(50, ' ') + "        D U P L I K A T   Z   DNIA 15.01.2024";
    header("FV ", 8, Date::from_ymd(2024, 1, 14));
    header("FV ", 9, Date::from_ymd(2024, 1, 15));
    header("FV ", 10, Date::from_ymd(2024, 1, 15));
    struct Case {
        long nrd;
        const char* setting;
        bool shown;
    };
    // Number 8 is older and 9 has a later document on the same day, so both get the duplicate line
    // with setting T; 10 is the latest, and N shows none.
    for (const Case c : {Case{8, "T", true}, Case{9, "T", true}, Case{10, "T", false}, Case{8, "N", false}}) {
        J_DUPLIKAT = c.setting;
        position("FV ", c.nrd);
        // The line carries 15.01.2024 for every document, including number 8 dated the fourteenth.
        EXPECT_EQ(line_with(print(), "D U P L I K A T") == duplicate, c.shown) << c.nrd << " " << c.setting;
    }
}

}  // namespace
}  // namespace sklad::testing

namespace sklad::testing {
namespace {

TEST_F(Invoices, AFirmRecordWithoutBankAccountsPrintsNoBankLine) {
    header("FV ", 12, Date::from_ymd(2024, 1, 15));
    item("Gwoździe 100 mm"_852, "10", "1.005", "23");
    change("zo", "KOWAL", {{"NRBO", txt("3")}});  // the buyer picks the seller's third account
    position("FV ", 12);
    {
        SelectedArea back;
        DBSELECTAREA(1);
        // Area 1 is closed after positioning, so the seller's accounts cannot be read and no bank
        // line is printed even though the buyer picks account 3.
        DBCLOSEAREA();  // the seller's record cannot be read: no accounts at all
    }
    const std::string spool = print();
    EXPECT_NE(spool.find("FAKTURA NR FV-12"), std::string::npos);
    EXPECT_EQ(spool.find("Nr r-ku"), std::string::npos);
}

}  // namespace
}  // namespace sklad::testing
