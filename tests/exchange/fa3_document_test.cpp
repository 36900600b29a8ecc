// The FA(3) of a stored document: records written straight into the tables, the XML checked
// against the ministry's schema and for the figures the paper invoice shows.
#include <gtest/gtest.h>

#include "exchange/fa3_document.h"
#include "exchange/fa3_schema.h"
#include "printing/invoice_fixture.h"

namespace sklad::exchange {
namespace {

using namespace sklad::testing;

const Fa3Schema& schema() {
    static Fa3Schema s;
    return s;
}

// The text of the first element `tag`, "" when none.
std::string element(const std::string& xml, const std::string& tag) {
    const auto a = xml.find("<" + tag + ">");
    if (a == std::string::npos) return "";
    const auto from = a + tag.size() + 2;
    return xml.substr(from, xml.find("</" + tag + ">", from) - from);
}

class Fa3DocumentTest : public InvoiceTest {
  protected:
    std::string xml_of(const std::string& rd, long nrd) {
        const std::string xml = fa3_xml(fa3_of_document(rd, Decimal(nrd).str(8, 0)), "2026-02-03T09:15:00Z");
        EXPECT_EQ(schema().errors(xml), std::vector<std::string>{}) << xml;
        return xml;
    }
};

TEST_F(Fa3DocumentTest, InvoicesOfEveryRateAreValidAndCarryTheTotalsOfThePrintout) {
    // Three lines of 0.10 at 23%: 0.02 VAT each, but the rate's VAT is 23% of 0.30 = 0.07.
    header("FV ", 12, Date::from_ymd(2026, 2, 3), {{"UODB", txt("Polna 1")}, {"KODB", txt("00-950")}, {"MODB", txt("Warszawa")}});
    for (int i = 0; i < 3; ++i) item("Gwozdz", "1", "0.10", "23");
    item("Cukier", "10", "3.10", " 8");
    header("FV ", 13, Date::from_ymd(2026, 2, 3));
    item("Szkolenie", "1", "500", "ZW");
    item("Usluga za granica", "1", "100", "NP");
    item("Ksiazka", "4", "12.50", " 0");

    const std::string a = xml_of("FV ", 12);
    EXPECT_EQ(element(a, "P_2"), "FV-12");
    EXPECT_NE(a.find("<NIP>7250000000</NIP>"), std::string::npos);  // the firm's
    EXPECT_NE(a.find("<NIP>5260000000</NIP>"), std::string::npos);  // the buyer's, from the header
    EXPECT_EQ(element(a, "P_13_1"), "0.30");
    EXPECT_EQ(element(a, "P_14_1"), "0.07");
    EXPECT_EQ(element(a, "P_13_2"), "31.00");
    EXPECT_EQ(element(a, "P_14_2"), "2.48");
    EXPECT_EQ(element(a, "P_15"), "33.85");
    EXPECT_EQ(element(a, "RodzajFaktury"), "VAT");

    const std::string b = xml_of("FV ", 13);
    EXPECT_EQ(element(b, "P_13_7"), "500.00");
    EXPECT_EQ(element(b, "P_13_8"), "100.00");
    EXPECT_EQ(element(b, "P_13_6_1"), "50.00");
    EXPECT_NE(element(b, "P_19A"), "");
    EXPECT_EQ(element(b, "P_15"), "650.00");
}

// Buyers abroad: an EU buyer by its VAT number with the zero rate of an intra-EU supply, others
// by their own tax identifier with the zero rate of export.
TEST_F(Fa3DocumentTest, ForeignBuyersAndTheirZeroRates) {
    header("FV ", 20, Date::from_ymd(2026, 2, 3), {{"NIP_KRAJ", txt("DE")}, {"REGON", txt("DE 123456789")}, {"NODB", txt("Handel GmbH")}});
    item("Maszyna", "1", "1000", " 0");
    header("FV ", 21, Date::from_ymd(2026, 2, 3), {{"NIP_KRAJ", txt("US")}, {"REGON", txt("12-3456789")}, {"NODB", txt("Trade Inc")}});
    item("Maszyna", "1", "1000", " 0");
    const std::string eu = xml_of("FV ", 20);
    EXPECT_EQ(element(eu, "KodUE"), "DE");
    EXPECT_EQ(element(eu, "NrVatUE"), "123456789");
    EXPECT_EQ(element(eu, "P_13_6_2"), "1000.00");
    const std::string us = xml_of("FV ", 21);
    EXPECT_EQ(element(us, "NrID"), "123456789");
    EXPECT_EQ(element(us, "P_13_6_3"), "1000.00");
    EXPECT_EQ(us.find("<NIP>12"), std::string::npos);
}

// A document in euro: amounts in euro, the VAT also in złoty at the document's rate.
TEST_F(Fa3DocumentTest, ForeignCurrencyInvoiceStatesItsVatInZloty) {
    header("FV ", 30, Date::from_ymd(2026, 2, 3), {{"WALUTA", txt("EUR")}, {"KURS", dec("4.2512")}});
    item("Maszyna", "1", "100", "23");
    const std::string x = xml_of("FV ", 30);
    EXPECT_EQ(element(x, "KodWaluty"), "EUR");
    EXPECT_EQ(element(x, "P_14_1"), "23.00");
    EXPECT_EQ(element(x, "P_14_1W"), "97.78");
    header("FV ", 31, Date::from_ymd(2026, 2, 3), {{"WALUTA", txt("EUR")}});
    item("Maszyna", "1", "100", "23");
    EXPECT_THROW(fa3_of_document("FV ", "      31"), Fa3Error);  // no rate: nothing wrong is sent
}

TEST_F(Fa3DocumentTest, CorrectionNamesTheCorrectedInvoiceAndItsKsefNumber) {
    header("FV ", 7, Date::from_ymd(2026, 1, 20), {{"KSEF", txt("7250000000-20260120-0100001AF629-3B")}});
    item("Cukier", "10", "3.10", " 8");
    header("FK ", 3, Date::from_ymd(2026, 2, 3),
           {{"R_RD", txt("FV ")}, {"R_NRD", txt("       7")}, {"ODBIORC1", txt("-zwrot towaru")}});
    item("Cukier", "-3", "3.10", " 8");

    const std::string x = xml_of("FK ", 3);
    EXPECT_EQ(element(x, "RodzajFaktury"), "KOR");
    EXPECT_EQ(element(x, "NrFaKorygowanej"), "FV-7");
    EXPECT_EQ(element(x, "DataWystFaKorygowanej"), "2026-01-20");
    EXPECT_EQ(element(x, "NrKSeFFaKorygowanej"), "7250000000-20260120-0100001AF629-3B");
    EXPECT_EQ(element(x, "PrzyczynaKorekty"), "zwrot towaru");
    EXPECT_EQ(element(x, "P_13_2"), "-9.30");
    EXPECT_EQ(element(x, "P_14_2"), "-0.74");

    // A sale correction names the corrected invoice in its remarks; its kind is the correction's
    // first two letters ("FV-" corrects "FV ").
    add("slow", {{"RD", txt("FV-")}, {"OPIS", txt("Korekta FV")}, {"R_P", txt("K")}, {"S_Z", txt("S")}, {"NB", txt("N")}});
    header("FV-", 1, Date::from_ymd(2026, 2, 4), {{"R_P", txt("K")}, {"ODBIORCA", txt("7 Z DNIA 20.01.2026")}});
    item("Cukier", "-2", "3.10", " 8");
    const std::string r = xml_of("FV-", 1);
    EXPECT_EQ(element(r, "RodzajFaktury"), "KOR");
    EXPECT_EQ(element(r, "NrFaKorygowanej"), "FV-7");
    EXPECT_EQ(element(r, "DataWystFaKorygowanej"), "2026-01-20");
    EXPECT_EQ(element(r, "NrKSeFFaKorygowanej"), "7250000000-20260120-0100001AF629-3B");

    // A correction of an invoice kept elsewhere: its date from the header, no KSeF number known.
    header("FK ", 4, Date::from_ymd(2026, 2, 3), {{"R_RD", txt("FV ")}, {"R_NRD", txt("     999")}, {"R_DATA", day(2025, 12, 30)}});
    item("Cukier", "-1", "3.10", " 8");
    const std::string y = xml_of("FK ", 4);
    EXPECT_EQ(element(y, "DataWystFaKorygowanej"), "2025-12-30");
    EXPECT_NE(y.find("<NrKSeFN>1</NrKSeFN>"), std::string::npos);
}

TEST_F(Fa3DocumentTest, RefusesWhatCannotBeAnEInvoice) {
    header("FV ", 1, Date::from_ymd(2026, 2, 3));
    item("Towar", "1", "10", "19");
    header("FV ", 2, Date::from_ymd(2026, 2, 3));
    item("Towar", "1", "10", "23");
    header("FK ", 5, Date::from_ymd(2026, 2, 3), {{"R_RD", txt("FV ")}, {"R_NRD", txt("     888")}});
    item("Towar", "-1", "10", "23");
    EXPECT_THROW(fa3_of_document("FV ", "       1"), Fa3Error);  // a rate the form lacks
    EXPECT_THROW(fa3_of_document("FV ", "      77"), Fa3Error);  // not stored
    EXPECT_THROW(fa3_of_document("FK ", "       5"), Fa3Error);  // corrected invoice's date unknown
    change("firma", "", {{"REGON", txt("")}});
    EXPECT_THROW(fa3_of_document("FV ", "       2"), Fa3Error);  // the firm without its NIP
}

}  // namespace
}  // namespace sklad::exchange
