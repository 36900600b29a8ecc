#include "printing/faktura.h"

#include "invoice_fixture.h"
#include "printing/wydruk.h"
#include "ui/slownie.h"

namespace sklad::testing {
namespace {

std::string words(std::string_view cp852) { return l_text(cp852); }

std::size_t count(const std::string& text, const std::string& token) {
    std::size_t n = 0;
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
    VatSummary s;
    s.rates[23] = {Decimal::val("100.00"), Decimal::val("23.00"), Decimal::val("123.00")};
    s.rates[8] = {Decimal::val("10.05"), Decimal::val("0.80"), Decimal::val("10.85")};
    s.rates[5] = {Decimal::val("1234567.89"), Decimal::val("61728.39"), Decimal::val("1296296.28")};
    s.rounding = Decimal::val("0.01");
    s.total = {Decimal::val("1234677.94"), Decimal::val("61752.20"), Decimal::val("1296430.14")};
    return s;
}

TEST_F(InvoiceTexts, VatSummaryListsRatesDownwardsUnderTheTablesColumns) {
    ASSERT_TRUE(INITDRUK("rob\\wydruk07.prn"));
    print_vat_summary(three_rates(), LineForm::standard, false, false);
    VatSummary exempt;  // one exempt line, zero rate present, every line at the same rate
    exempt.exempt = {Decimal::val("50.00"), Decimal(), Decimal::val("50.00")};
    exempt.zero = {Decimal::val("7.00"), Decimal(), Decimal::val("7.00")};
    exempt.total = {Decimal::val("57.00"), Decimal(), Decimal::val("57.00")};
    exempt.common_rate = "ZW";
    print_vat_summary(exempt, LineForm::discount, false, false);
    VatSummary export_sale;
    export_sale.zero = {Decimal::val("10.00"), Decimal(), Decimal::val("10.00")};
    export_sale.total = export_sale.zero;
    print_vat_summary(export_sale, LineForm::standard, true, true);
    ASSERT_TRUE(CLOSEDRUK());
    expect_golden_spool(read("rob/wydruk07.prn"), "vat_summary.txt");
}

}  // namespace
}  // namespace sklad::testing
