// The total of the document being entered: the per-rate rule on closing, the switches of the kind
// and the remarks, the lines it normalises, and the VAT-rate check of a sale.
#include "documents/totals.h"

#include "session/settings.h"
#include "totals_fixture.h"

using namespace sklad;
using namespace sklad::totals_fixture;
using totals::DdLine;

namespace {

using Strings = std::vector<std::string>;

// Three lines of 1 x 0.33 at 23% each round their VAT 0.0759 to 0.08, 0.24 in all, while the
// rate's VAT is 23% of 0.99 = 0.2277, rounded 0.23, so the rule's total is 0.99 + 0.23 = 1.22 and
// closing takes 0.01 off the first line.
TEST_F(TotalsTest, ClosingANetSaleMovesTheFirstLinesVat) {
    document("FV ", "FAKTURA VAT", 'R', 'S');
    card("A", "23", "0.33", "0.41");
    for (int i = 0; i < 3; ++i) entry("A", "1", "0.33", "23");

    // Without kTotalsClose the rule's total is returned but no line is rewritten.
    EXPECT_EQ(JAKA_WARTOSC().to_string(2), "1.22") << "the rule's total while editing";
    EXPECT_EQ(column(&DdLine::vat), (Strings{"0.08", "0.08", "0.08"})) << "lines untouched without a code";
    EXPECT_EQ(hc.row_trimmed(23), std::string(67, ' ') + "         1.22");

    EXPECT_EQ(JAKA_WARTOSC(kTotalsClose).to_string(2), "1.22");
    EXPECT_EQ(column(&DdLine::vat), (Strings{"0.07", "0.08", "0.08"}));
    EXPECT_EQ(column(&DdLine::gross), (Strings{"0.40", "0.41", "0.41"}));
    EXPECT_EQ(M0_WARTOSC.to_string(2), "1.22");
    const DocumentTotals t = entry_totals(kTotalsQuiet);
    EXPECT_EQ(t.rates[23].vat.to_string(2), "0.23");
    EXPECT_EQ(t.lines.gross, t.total) << "the lines add up to the total once closed";
    totals_into_header();
    EXPECT_EQ(M_WARTOSC.to_string(2), "1.22");
    EXPECT_EQ(M_PODATEK.to_string(2), "0.23");
}

// Gross mode: each 1.00 gross at 23% holds 1.00 x 23/123 = 0.187, rounded 0.19, three making 0.57,
// but the rate's VAT over 3.00 is 0.561, rounded 0.56, so the first line gives up 0.01 while every
// gross stays 1.00.
TEST_F(TotalsTest, GrossSaleKeepsItsTotalAndNoGroszSwitchesTheRuleOff) {
    document("FB ", "FAKTURA BRUTTO", 'R', 'S', 'B');
    card("A", "23", "0.81", "1.00");
    for (int i = 0; i < 3; ++i) entry("A", "1", "1.00", "23", "B");
    EXPECT_EQ(JAKA_WARTOSC(kTotalsClose).to_string(2), "3.00");
    EXPECT_EQ(column(&DdLine::vat), (Strings{"0.18", "0.19", "0.19"}));
    EXPECT_EQ(column(&DdLine::gross), (Strings{"1.00", "1.00", "1.00"}));

    // -GROSZ in the kind's description turns the rule off: the total is the lines' own gross, 3 x
    // 0.41 = 1.23, and no VAT moves.
    document("FN ", "FAKTURA -GROSZ", 'R', 'S');
    // Area 4 holds the entry lines, so zapping it drops the first document's lines before the
    // second is entered.
    DBSELECTAREA(4);
    __DBZAP();
    card("B", "23", "0.33", "0.41");
    for (int i = 0; i < 3; ++i) entry("B", "1", "0.33", "23");
    EXPECT_EQ(JAKA_WARTOSC(kTotalsClose).to_string(2), "1.23") << "the lines' gross";
    EXPECT_EQ(column(&DdLine::vat), (Strings{"0.08", "0.08", "0.08"}));
    // The rule also reads the remarks in M_ODBIORCA, so -GROSZ there switches it off even on an FV
    // kind.
    M_RD = "FV ";
    M_ODBIORCA = "PROSZE -GROSZ";
    EXPECT_FALSE(per_rate_rule(kTotalsClose, false)) << "the remarks switch it off too";
}

// The -1 line lowers the net to 0.66, so the rate's VAT is 0.1518, rounded 0.15, against the
// lines' -0.08 + 3 x 0.08 = 0.16; the -0.01 goes to the second line, the first positive one, and
// the total is 0.66 + 0.15 = 0.81.
TEST_F(TotalsTest, ReturnsOnAnIssueLeaveTheDifferenceToTheFirstPositiveLine) {
    document("FV ", "FAKTURA VAT", 'R', 'S');
    card("A", "23", "0.33", "0.41");
    entry("A", "-1", "0.33", "23");
    for (int i = 0; i < 3; ++i) entry("A", "1", "0.33", "23");
    EXPECT_EQ(JAKA_WARTOSC(kTotalsClose).to_string(2), "0.81");
    EXPECT_EQ(column(&DdLine::vat), (Strings{"-0.08", "0.07", "0.08", "0.08"}));
}

// Each case enters card A (23%) at 8% and at 0% and card N at NP, then closes; the kind's
// description decides the codes the lines end with, and each VAT is that rate of 10.00.
TEST_F(TotalsTest, LinesTakeTheRatesTheKindAndTheCardsDecide) {
    card("A", "23", "10.00", "12.30");
    card("N", "NP", "10.00", "10.00");
    struct Case {
        const char* what;
        const char* rd;
        const char* opis;
        Strings codes;
        Strings vats;
    } const cases[] = {
        {"domestic sale: a wrong positive rate and a zero rate take the card's", "FV ", "FAKTURA VAT",
         {"23", "23", "NP"}, {"2.30", "2.30", "0.00"}},
        {"[ZW]: exempt, NP kept", "FZW", "FAKTURA [ZW]", {"ZW", "ZW", "NP"}, {"0.00", "0.00", "0.00"}},
        {"export invoice: rate 0, NP kept", "FE ", "FAKTURA EXPORT", {" 0", " 0", "NP"}, {"0.00", "0.00", "0.00"}},
        {"VAT=[ 8]: every line", "F8 ", "FAKTURA VAT=[ 8]", {" 8", " 8", " 8"}, {"0.80", "0.80", "0.80"}},
    };
    for (const Case& c : cases) {
        document(c.rd, c.opis, 'R', 'S');
        DBSELECTAREA(4);
        __DBZAP();
        entry("A", "1", "10.00", " 8");
        entry("A", "1", "10.00", " 0");
        entry("N", "1", "10.00", "NP");
        JAKA_WARTOSC(kTotalsClose);
        EXPECT_EQ(codes(), c.codes) << c.what;
        EXPECT_EQ(column(&DdLine::vat), c.vats) << c.what;
    }
}

// Only the quantity is zeroed, so the stored WARTOSC and BRUTTO still hold the amounts for 2
// units; the total and the read-back line show zero all the same.
TEST_F(TotalsTest, AZeroQuantityLineCountsNothing) {
    document("FV ", "FAKTURA VAT", 'R', 'S');
    card("A", "23", "5.00", "6.15");
    entry("A", "2", "5.00", "23");
    DBSELECTAREA(4);
    DBGOTOP();
    FIELDPUT("ILOSC", Decimal());
    DBCOMMIT();
    EXPECT_EQ(JAKA_WARTOSC().to_string(2), "0.00");
    EXPECT_EQ(column(&DdLine::value), Strings{"0.00"});
    EXPECT_EQ(column(&DdLine::gross), Strings{"0.00"});
}

// KLUCZ = 1 views the document, so even closing keeps the 8% code that a domestic sale would
// replace with the card's 23.
TEST_F(TotalsTest, ViewingChangesNoLine) {
    document("FV ", "FAKTURA VAT", 'R', 'S');
    card("A", "23", "0.33", "0.41");
    entry("A", "1", "0.33", " 8");
    KLUCZ = 1;
    JAKA_WARTOSC(kTotalsClose);
    EXPECT_EQ(codes(), Strings{" 8"});
}

TEST_F(TotalsTest, VatRateCheckOfASale) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> lines;  // code, quantity
        const char* remarks;
        int verdict;
    } const cases[] = {
        {"standard rates only", {{"23", "1"}, {" 8", "2"}, {"ZW", "1"}}, "", 0},
        {"23 and 7 on RS: cannot close", {{"23", "1"}, {" 7", "1"}}, "", -9},
        {"one line at 7: asked", {{" 7", "1"}}, "", 1},
        {"mixed on an advance invoice", {{"23", "1"}, {" 7", "1"}}, "ZALICZKA 1/24", -1},
        {"zero quantity ignored", {{"23", "1"}, {" 7", "0"}}, "", 0},
    };
    document("FV ", "FAKTURA VAT", 'R', 'S');
    card("A", "23", "1.00", "1.23");
    // One document serves every case; each empties the lines and sets the remarks first, since
    // DD_VAT reads both.
    for (const Case& c : cases) {
        DBSELECTAREA(4);
        __DBZAP();
        M_ODBIORCA = c.remarks;
        for (const auto& [code, quantity] : c.lines) entry("A", quantity, "1.00", code);
        EXPECT_EQ(DD_VAT(1), c.verdict) << c.what;
    }
    DBSELECTAREA(4);
    __DBZAP();
    entry("A", "2", "1.50", " 7");
    // The report holds a heading, then at index 3 the 7% line with its quantity 2 and price 1.50,
    // and last the count of such lines.
    const Strings report = suspicious_rates_report();
    ASSERT_EQ(report.size(), 5u);
    EXPECT_EQ(report[0], "Sprzedaz w podejrzanej stawce vat");
    EXPECT_EQ(report[3], "  1  1 A        TOWAR A                                2       1.50    7");
    EXPECT_EQ(report[4], "1 poz.");

    document("PZ ", "PRZYJECIE", 'P', 'Z');
    EXPECT_EQ(suspicious_rates_report(), Strings{"To nie jest sprzedaz"});
}

}  // namespace

namespace {

TEST_F(TotalsTest, ClosingASaleAsksAboutDoubtfulRates) {
    HH = "24\\01";
    document("FV ", "FAKTURA VAT", 'R', 'S');
    card("A", "23", "1.00", "1.23");
    entry("A", "1", "1.00", " 7");
    // Keys queued before each vat_rates_accepted call answer its screens in order; typing N at the
    // question refuses the lone 7% rate and T accepts it.
    hc.keys("Enter Esc");
    hc.type("N");
    hc.keys("Enter");
    EXPECT_FALSE(vat_rates_accepted()) << "refused: back to the lines";
    EXPECT_TRUE(told("Akceptujesz stawki VAT ?"));
    hc.keys("Enter Esc");
    hc.type("T");
    hc.keys("Enter");
    EXPECT_TRUE(vat_rates_accepted());

    // A 23% line beside the 7% one is refused outright with a message after a single Enter;
    // switching HH to an earlier period then skips the check.
    entry("A", "1", "1.00", "23");
    hc.keys("Enter");
    EXPECT_FALSE(vat_rates_accepted());
    EXPECT_TRUE(told("ZLE stawki VAT"));
    HH = "10\\12";
    EXPECT_TRUE(vat_rates_accepted()) << "periods before 2011 are not checked";
}

}  // namespace

namespace {

TEST_F(TotalsTest, TheTotalLineShowsPackagesAndTheGrossListValue) {
    J_MOD_OPA = "T";
    document("FV ", "FAKTURA VAT", 'R', 'S');
    card("A", "23", "1.00", "1.23");
    DBSELECTAREA("as");
    DBSEEK(Value("1A"));
    REC_LOCK(1);
    FIELDPUT("OP", Decimal(6));
    DBUNLOCK();
    entry("A", "13", "1.00", "23");
    JAKA_WARTOSC();
    EXPECT_EQ(hc.row_trimmed(23), "OPA: 2" + std::string(61, ' ') + "        15.99");
    EXPECT_EQ(hc.text(2, 30, 10), "15.01.2024");

    // The lines stay in area 4; a kind with (-E) in its description labels the same 15.99 Bru.
    document("FL ", "FAKTURA (-E)", 'R', 'S');
    JAKA_WARTOSC();
    EXPECT_EQ(hc.row_trimmed(23).substr(67), "Bru     15.99") << "Brutto, then the value at the list prices over it";
}

// Only item A is marked MPP; without closing, the total call already sets A's code to 0 and its
// VAT to zero, while B keeps 23%, 2.30 on 10.00.
TEST_F(TotalsTest, MarkedItemsOnWholesaleKindsBefore2019AreAtRateZero) {
    document("FH ", "FAKTURA HURT", 'R', 'S');
    card("A", "23", "10.00", "12.30");
    card("B", "23", "10.00", "12.30");
    DBSELECTAREA("as");
    DBSEEK(Value("1A"));
    REC_LOCK(1);
    FIELDPUT("PKWIU", std::string("MPP"));
    DBUNLOCK();
    entry("A", "1", "10.00", "23");
    entry("B", "1", "10.00", "23");
    M_DATA = *Date::from_dmy("31.10.2019");
    JAKA_WARTOSC();
    EXPECT_EQ(codes(), (Strings{" 0", "23"}));
    EXPECT_EQ(column(&DdLine::vat), (Strings{"0.00", "2.30"}));
}

}  // namespace

namespace {

// Each case sets the kind, KLUCZ, the exchange rate and the currency, then asks per_rate_rule with
// a code and the trade-credit flag.
TEST_F(TotalsTest, WhenThePerRateRuleApplies) {
    card("A", "23", "1.00", "1.23");
    struct Case {
        const char* what;
        const char* rd;
        const char* opis;
        char r_p, s_z, nb;
        int klucz;
        int code;
        bool credit_check;
        const char* kurs;
        bool on;
    } const cases[] = {
        {"net sale", "FV ", "FAKTURA VAT", 'R', 'S', 'N', 0, 0, false, "0", true},
        {"gross sale in the home currency", "FB ", "FAKTURA", 'R', 'S', 'B', 0, 0, false, "0", true},
        {"gross sale in a currency", "FB ", "FAKTURA", 'R', 'S', 'B', 0, 0, false, "4.3", false},
        {"viewed", "FB ", "FAKTURA", 'R', 'S', 'B', 1, 0, false, "0", false},
        {"111 on a document not in gross mode", "PZ ", "PRZYJECIE", 'P', 'Z', 'N', 1, 111, false, "0", true},
        {"purchase", "PZ ", "PRZYJECIE", 'P', 'Z', 'N', 0, 0, false, "0", false},
        {"trade-credit check", "FV ", "FAKTURA VAT", 'R', 'S', 'N', 0, 999, true, "0", false},
        {"-GROSZ", "FG ", "FAKTURA -GROSZ", 'R', 'S', 'N', 0, 111, false, "0", false},
    };
    for (const Case& c : cases) {
        document(c.rd, c.opis, c.r_p, c.s_z, c.nb);
        KLUCZ = c.klucz;
        M_KURS = D(c.kurs);
        M_WAL = *c.kurs == '0' ? "   " : "EUR";
        EXPECT_EQ(per_rate_rule(c.code, c.credit_check), c.on) << c.what;
    }
}

}  // namespace

namespace {

// Gross lines on a -GROSZ correction are recomputed as net, 0.33 giving 0.41 gross, and the rule
// stays off, so each keeps 0.08 VAT.
TEST_F(TotalsTest, ACorrectionByRemarksTakesTheDocumentsModeAndTheRule) {
    document("KG ", "KOREKTA FAKTURY -GROSZ", 'K', 'S');
    card("A", "23", "0.33", "0.41");
    for (int i = 0; i < 3; ++i) entry("A", "1", "0.33", "23", "B");
    M_ODBIORCA = "KOREKTA FV 12/24";
    JAKA_WARTOSC(kTotalsClose);
    EXPECT_EQ(column(&DdLine::gross), (Strings{"0.41", "0.41", "0.41"})) << "gross lines recomputed as net";
    EXPECT_EQ(column(&DdLine::vat), (Strings{"0.08", "0.08", "0.08"})) << "-GROSZ: no per-rate move";

    // The same lines and remarks under a correction kind without -GROSZ close like a net sale:
    // 1.22, with 0.01 off the first line's VAT.
    document("KH ", "KOREKTA FAKTURY", 'K', 'S');
    EXPECT_EQ(JAKA_WARTOSC(kTotalsClose).to_string(2), "1.22");
    EXPECT_EQ(column(&DdLine::vat), (Strings{"0.07", "0.08", "0.08"}));
}

}  // namespace
