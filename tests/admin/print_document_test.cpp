/*
 * Tests sklad-admin print, run as a process on a folder that holds one posted invoice FV-12. The
 * invoice must become a PDF whose extracted text shows its heading, its Polish letters and its
 * totals, and no adm working file may be left in rob. Requests that cannot be printed say why,
 * write no PDF and exit with 1 for a missing document or period, or 2 for a bad command line.
 */
#include "admin/print_document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "admin/admin_fixture.h"
#include "documents/kinds_fixture.h"
#include "platform/printer/printer_fixture.h"
#include "platform/text/cp852.h"

namespace sklad {
namespace {

using kinds_fixture::n;
using kinds_fixture::nrd;
using kinds_fixture::t;
using Row = kinds_fixture::Row;
using testing::run_admin;

// A posted sales invoice FV-12 of two lines in period 01.24, the tables closed as a copy leaves them.
class AdminPrintTest : public kinds_fixture::KindsTest {
  protected:
    void SetUp() override {
        KindsTest::SetUp();
        // The header's NETTO 30.00 and VAT 6.90 give the gross 36.90 that the PDF must show.
        add_records("24\\01\\dowod",
                    {Row{{"RD", t("FV ")}, {"NRD", t(nrd(12))}, {"DATA", Value(Date::from_ymd(2024, 1, 15))},
                         {"ODB", t("KOWAL")}, {"NODB", t("Sklep Kowalski")}, {"R_P", t("R")}, {"S_Z", t("S")},
                         {"SPZ", t("P")}, {"TEZ", n(14)}, {"NETTO", Value(Decimal::val("30.00"))},
                         {"VAT", Value(Decimal::val("6.90"))}}},
                    false, 6);
        // One line of 3 x 10 = 30 at rate 23 carries the VAT 6.90, matching the header. The name
        // goes through the code page 852 literal, so the PDF must render those bytes as the Polish
        // letters.
        add_records("24\\01\\dow",
                    {Row{{"RD", t("FV ")}, {"NRD", t(nrd(12))}, {"LP", t("  1")}, {"NAZWA", t(std::string("Gwoździe 100 mm"_852))},
                         {"JM", t("SZT")}, {"ILOSC", n(3)}, {"CENA", n(10)}, {"CENA_N", n(10)}, {"WARTOSC", n(30)},
                         {"PODATEK", Value(Decimal::val("6.90"))}, {"PODATEK0", t("23")}, {"MAG", t("1")},
                         {"INDEKS", t("GW100")}, {"S_Z", t("S")}}},
                    false, 5);
        // As the copies leave the folder: the firm table shared, the period closed.
        close_period();
        DBSELECTAREA(1);
        DBCLOSEAREA();
    }
};

TEST_F(AdminPrintTest, AStoredInvoiceBecomesAPdfWithItsPolishLettersAndTotals) {
    const auto [status, out] = run_admin("print . FV 12 --period 01.24 --pdf faktura.pdf");
    ASSERT_EQ(status, 0) << out;
    // pdftotext with -layout writes the text to standard output ("-"), which the test searches as
    // plain text.
    const std::string text =
        platform::printer::testing::pdf_tool({"pdftotext", "-layout", (dir.path() / "faktura.pdf").string(), "-"});
    for (const char* expected : {"FAKTURA NR FV-12", "Gwoździe 100 mm", "30.00", "36.90"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // rfind at position 0 tests the prefix: any file in rob whose name starts with adm is a
    // leftover of the command.
    for (const auto& f : std::filesystem::directory_iterator(dir.path() / "rob"))
        EXPECT_NE(f.path().filename().string().rfind("adm", 0), 0u) << "left behind: " << f.path();
}

TEST_F(AdminPrintTest, WhatCannotBePrintedSaysWhyAndPrintsNothing) {
    struct Case {
        const char* args;
        int status;
        const char* said;
    };
    // Status 1 marks a request that parses but finds nothing (no FV-13, month 13). Status 2 marks
    // a command line that cannot run (both --pdf and --printer, or no number).
    for (const Case& c : {Case{"print . FV 13 --period 01.24 --pdf x.pdf", 1, "no document FV-13"},
                          Case{"print . FV 12 --period 01.24 --pdf x.pdf --printer lp", 2, "exclude each other"},
                          Case{"print . FV", 2, "needs a FOLDER"},
                          Case{"print . FV 12 --period 13.24 --pdf x.pdf", 1, "not a period"}}) {
        const auto [status, out] = run_admin(c.args);
        EXPECT_EQ(status, c.status) << c.args << "\n" << out;
        EXPECT_NE(out.find(c.said), std::string::npos) << c.args << "\n" << out;
    }
    // No case may create x.pdf, not even the one that names both outputs.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "x.pdf"));
}

}  // namespace
}  // namespace sklad
