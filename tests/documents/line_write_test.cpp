// Lines written, deleted, merged and reversed in the entry table.
#include <gtest/gtest.h>

#include "data/operator_log.h"
#include "documents/line_write.h"
#include "line_reserve_fixture.h"
#include "session/program.h"
#include "session/settings.h"

using namespace sklad;
using namespace sklad::line_fixture;

namespace {

// Dereferences the parse result without checking it, so every literal passed here must be a valid
// decimal.
Decimal dec(const char* s) { return *Decimal::parse(s); }

// Builds a Kind for the test cases: rd goes through kind_code, and only r_p, s_z, nb and opis vary
// between calls, while cuv and kto are always 'U' and 'O'.
Kind kind_of(const char* rd, char r_p, char s_z, char nb = 'N', const char* opis = "") {
    Kind k;
    k.rd = kind_code(rd);
    k.r_p = r_p;
    k.s_z = s_z;
    k.nb = nb;
    k.cuv = 'U';
    k.kto = 'O';
    k.opis = opis;
    return k;
}

class LineWriteTest : public LineTest {
  protected:
    // Sets the document header before each test; the first test checks that every written line
    // copies RD, NRD and ODB from these values.
    void SetUp() override {
        LineTest::SetUp();
        M_RD = "FV ";
        M_NRD = "       7";
        M_DATA = Date::from_ymd(2024, 1, 15);
        M_ODB = "KLIENT  ";
    }
    // Pads the code to eight characters with spaces, so "A1" becomes "A1" and six blanks. This is
    // the form that appears in the operator log as "A1       TOWAR". A blank podatek0 ("  ")
    // leaves the VAT code to the card or the kind.
    EntryLine line(const char* code, const char* q, const char* price, const char* nb = "N", const char* vat = "  ") {
        EntryLine l;
        l.indeks = code;
        l.indeks.resize(8, ' ');
        l.nazwa = "TOWAR";
        l.ilosc = dec(q);
        l.cena = dec(price);
        l.nb = nb;
        l.podatek0 = vat;
        return l;
    }
    std::string text(const char* f) { return catalogue_fixture::trimmed(field_text(f)); }
    // Lists every record of table "dd" as its LP followed by its trimmed INDEKS. The expected
    // values keep LP's leading spaces, so only trailing blanks are cut, and a blank line shows as
    // just "  1".
    std::vector<std::string> numbers() {
        std::vector<std::string> all;
        TableScope dd("dd", 0);
        for (DBGOTOP(); !EOF(); DBSKIP()) all.push_back(catalogue_fixture::trimmed(field_text("LP") + " " + text("INDEKS")));
        return all;
    }
};

TEST_F(LineWriteTest, LinesAreWrittenWithTheirKindsValuesAndVatCodes) {
    // Card A1 has its own VAT code " 8" and a CENA0 and PKWIU that the line must take over. Card
    // B2 has a blank VAT code, so its lines fall back to 23.
    add_card("A1", "10", "0", "0", {{"PODATEK0", t(" 8")}, {"CENA0", d("6.50")}, {"PKWIU", t("10.11")}});
    add_card("B2", "10", "0", "0", {{"PODATEK0", t("  ")}});
    struct Case {
        Kind kind;
        const char *code, *q, *price, *nb, *own_vat;
        const char *vat_code, *wartosc, *podatek, *brutto;
    };
    // Brutto lines (nb B) take VAT out of the gross value: 3 x 12.30 = 36.90 at 23% gives 36.90 x
    // 23 / 123 = 6.90. The second case nets 30.00 at the card's 8%, so VAT is 2.40 and gross
    // 32.40. FE forces " 0" over the line's own "23", and an opis of "[ZW]" gives "ZW". KS takes
    // -36.90 x 8 / 108 = -2.733, rounded to -2.73.
    const Case cases[] = {
        {kind_of("FV", 'R', 'S', 'B'), "A1", "3", "12.30", "B", "23", "23", "36.90", "6.90", "36.90"},
        {kind_of("FV", 'R', 'S'), "A1", "3", "10.00", "N", "  ", " 8", "30.00", "2.40", "32.40"},
        {kind_of("FV", 'R', 'S'), "B2", "1", "10.00", "N", "  ", "23", "10.00", "2.30", "12.30"},
        {kind_of("FE", 'R', 'S'), "A1", "2", "10.00", "N", "23", " 0", "20.00", "0", "20.00"},
        {kind_of("FZ", 'R', 'S', 'N', "[ZW]"), "A1", "2", "10.00", "N", "  ", "ZW", "20.00", "0", "20.00"},
        {kind_of("KS", 'K', 'S', 'B'), "A1", "-3", "12.30", "B", "  ", " 8", "-36.90", "-2.73", "-36.90"},
    };
    for (const Case& c : cases) {
        // Each case writes into a fresh line, so the checks below read the record just written.
        new_line();
        ASSERT_TRUE(REPLACE_D_WITH_P(line(c.code, c.q, c.price, c.nb, c.own_vat), c.kind));
        EXPECT_EQ(field_text("PODATEK0"), c.vat_code) << c.kind.rd << c.q;
        EXPECT_EQ(field_number("WARTOSC"), dec(c.wartosc)) << c.kind.rd << c.q;
        EXPECT_EQ(field_number("PODATEK"), dec(c.podatek)) << c.kind.rd << c.q;
        EXPECT_EQ(field_number("BRUTTO"), dec(c.brutto)) << c.kind.rd << c.q;
    }
    // The header, the number and the card's fields go with the line.
    DBGOTO(1);
    EXPECT_EQ(field_text("RD"), "FV ");
    EXPECT_EQ(field_text("NRD"), "       7");
    EXPECT_EQ(text("ODB"), "KLIENT");
    EXPECT_EQ(field_text("LP"), "  1");
    EXPECT_EQ(field_text("JM"), "SZT");
    EXPECT_EQ(field_number("CENA0"), dec("6.50"));
    EXPECT_EQ(text("PKWIU"), "10.11");
    // 1000 gives "A00" and 1199 gives "B99", so a letter carries the hundreds above 999. The last
    // check confirms that this text still sorts after 999's.
    EXPECT_EQ(line_number(1000), "A00");
    EXPECT_EQ(line_number(1199), "B99");
    EXPECT_LT(line_number(999), line_number(1000));
}

TEST_F(LineWriteTest, DeletingReleasesRenumbersAndKeepsOneBlankLine) {
    add_card("A1", "10");
    add_card("B2", "10");
    const Kind fv = kind_of("FV", 'R', 'S');
    for (const char* code : {"A1", "B2", "A1"}) {
        new_line();
        // Each line reserves its 2 units in warehouse "1" before it is written, so deleting the
        // line has a reservation to give back.
        ASSERT_TRUE(REZ_RE("1", code, Decimal(2), {}).done);
        ASSERT_TRUE(REPLACE_D_WITH_P(line(code, "2", "1.00"), fv));
    }
    EXPECT_EQ(card("A1", "REZERWA0"), Decimal(4));
    // DBGOTO(1) places the cursor on the first A1 line, which is the one KASUJ_POZYCJE deletes.
    // The remaining lines are renumbered from 1 and A1's reservation drops from 4 to 2.
    DBSELECTAREA(4);
    DBGOTO(1);
    ASSERT_TRUE(KASUJ_POZYCJE());
    EXPECT_EQ(numbers(), (std::vector<std::string>{"  1 B2", "  2 A1"}));
    EXPECT_EQ(card("A1", "REZERWA0"), Decimal(2));
    // Deleting the last two lines releases the rest of both cards' reservations.
    ASSERT_TRUE(KASUJ_POZYCJE());
    ASSERT_TRUE(KASUJ_POZYCJE());
    EXPECT_EQ(numbers(), std::vector<std::string>{"  1"});  // the only line gone: one blank "  1"
    EXPECT_EQ(card("A1", "REZERWA0"), Decimal(0));
    EXPECT_EQ(card("B2", "REZERWA0"), Decimal(0));
}

TEST_F(LineWriteTest, MergingSumsOneItemsLinesAndDropsThoseThatCancel) {
    add_card("A1", "10");
    add_card("B2", "10");
    const Kind fv = kind_of("FV", 'R', 'S');
    struct L {
        const char *code, *q;
    };
    // Only positive quantities reserve, so A1 holds 2 + 3 = 5 and B2 holds 1. B2's -1 line
    // reserves nothing.
    for (L l : {L{"A1", "2"}, L{"B2", "1"}, L{"A1", "3"}, L{"B2", "-1"}}) {
        new_line();
        if (dec(l.q) > Decimal()) {
            ASSERT_TRUE(REZ_RE("1", l.code, dec(l.q), {}).done);
        }
        ASSERT_TRUE(REPLACE_D_WITH_P(line(l.code, l.q, "10.00"), fv));
    }
    EXPECT_EQ(card("B2", "REZERWA0"), Decimal(1));
    // With false, A1's lines are summed into 5 units: 50.00 net, 23% VAT of 11.50, 61.50 gross.
    // B2's 1 and -1 add to zero, so that line is dropped and its reservation of 1 is released.
    ASSERT_TRUE(SD_ZABIEG(fv, false));
    EXPECT_EQ(numbers(), std::vector<std::string>{"  1 A1"});
    DBGOTO(1);
    EXPECT_EQ(field_number("ILOSC"), Decimal(5));
    EXPECT_EQ(field_number("WARTOSC"), dec("50.00"));
    EXPECT_EQ(field_number("PODATEK"), dec("11.50"));
    EXPECT_EQ(field_number("BRUTTO"), dec("61.50"));
    EXPECT_EQ(line_reserved(), Decimal(5));  // the merged line holds what its lines held
    EXPECT_EQ(card("B2", "REZERWA0"), Decimal(0));
    // REZ_ZW releases what the merged line still reserves, which brings A1 back to 0.
    ASSERT_TRUE(REZ_ZW());
    EXPECT_EQ(card("A1", "REZERWA0"), Decimal(0));

    // Receipts keep the lines that cancel.
    ASSERT_TRUE(KASUJ_POZYCJE());
    for (L l : {L{"B2", "1"}, L{"B2", "-1"}}) {
        new_line();
        ASSERT_TRUE(REPLACE_D_WITH_P(line(l.code, l.q, "10.00"), kind_of("PZ", 'P', 'Z')));
    }
    // With true, the result is the blank line numbered 1 and a single B2 line numbered 2. The
    // cancelling pair is not dropped.
    ASSERT_TRUE(SD_ZABIEG(kind_of("PZ", 'P', 'Z'), true));
    EXPECT_EQ(numbers(), (std::vector<std::string>{"  1", "  2 B2"}));
}

TEST_F(LineWriteTest, AReceiptLineIsReversedOnceAndGivesItsUnitsBack) {
    add_card("A1", "10");
    M_RD = "SD ";
    const Kind sd = kind_of("SD", 'R', 'S', 'B');
    new_line();
    ASSERT_TRUE(REZ_RE("1", "A1", Decimal(3), {}).done);
    ASSERT_TRUE(REPLACE_D_WITH_P(line("A1", "3", "12.30", "B"), sd));
    // The reversal is appended as record 2 with LP "  2" and the negated quantity. It keeps NB
    // "B", so VAT is again taken from the gross: -36.90 x 23 / 123 = -6.90. The 3 reserved units
    // are released.
    ASSERT_TRUE(reverse_line());
    EXPECT_EQ(RECNO(), 2);
    EXPECT_EQ(field_number("ILOSC"), Decimal(-3));
    EXPECT_EQ(field_text("NB"), "B");
    EXPECT_EQ(field_number("BRUTTO"), dec("-36.90"));
    EXPECT_EQ(field_number("PODATEK"), dec("-6.90"));
    EXPECT_EQ(field_text("LP"), "  2");
    EXPECT_EQ(card("A1", "REZERWA0"), Decimal(0));
    DBGOTO(1);
    // The original line records 3 in KOREKTA. That is why a second reversal finds nothing left to
    // reverse and returns false.
    EXPECT_EQ(field_number("KOREKTA"), Decimal(3));
    EXPECT_FALSE(reverse_line());  // nothing left to reverse
}

TEST_F(LineWriteTest, RecodingNeverRenamesOrDeletesACardInUse) {
    struct Case {
        const char* name;
        Row old_card;     // extra fields of the line's card P1
        bool target;      // a card Z9 exists already
        long cards_after; // live cards of warehouse 1 named P1 or Z9
        bool p1_left;
    };
    const Case cases[] = {
        {"untouched, free code: renamed", {}, false, 1, false},
        {"turnover, free code: a new card", {{"B_P_I", d("5")}}, false, 2, true},
        {"reserved by another copy: a new card", {{"REZERWA0", d("3")}}, false, 2, true},
        {"untouched, existing code: merged and deleted", {}, true, 1, false},
        {"reserved, existing code: kept", {{"REZERWA0", d("3")}}, true, 2, true},
    };
    const Kind pz = kind_of("PZ", 'P', 'Z');
    M_RD = "PZ ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Card P1 gets the case's extra fields (turnover in B_P_I or a reservation in REZERWA0).
        // These decide whether P1 may be renamed or deleted.
        add_card("P1", "0", "0", "0", c.old_card);
        if (c.target) add_card("Z9", "0");
        new_line();
        ASSERT_TRUE(REPLACE_D_WITH_P(line("P1", "4", "2.50"), pz));
        std::string asked;
        // The code is given in lower case and the line ends up as "Z9", so recoding upper-cases
        // the new code. The callback records any question it is asked.
        EXPECT_EQ(recode_line("z9", pz, [&](const std::string& q) { asked = q; return true; }), Recode::done);
        EXPECT_EQ(asked, "");  // purchase kinds are not asked
        EXPECT_EQ(text("INDEKS"), "Z9");
        // Counts the live cards P1 and Z9 in table "as", skipping deleted records, to compare with
        // the case's expected count.
        long p1 = 0, z9 = 0;
        {
            TableScope as("as", 0);
            DBEVAL([&] {
                if (DELETED()) return;
                const std::string code = catalogue_fixture::trimmed(field_text("INDEKS"));
                p1 += code == "P1";
                z9 += code == "Z9";
            });
        }
        EXPECT_EQ(p1 + z9, c.cards_after);
        EXPECT_EQ(p1 == 1, c.p1_left);
        EXPECT_EQ(z9, 1);
        if (!c.target) {
            EXPECT_EQ(card("Z9", "CENA_PZ"), dec("2.50"));  // the line is its last purchase
        }
        // the next case starts from clean cards
        TableScope as("as", 0);
        // Deletes every card so the next case starts clean; a record whose lock cannot be taken is
        // left as it is.
        DBEVAL([] {
            if (!REC_LOCK(1)) return;
            DBDELETE();
            DBUNLOCK();
        });
    }
    // A sale kind (FV with R and S) is refused with not_here, and the callback is never needed.
    EXPECT_EQ(recode_line("Q1", kind_of("FV", 'R', 'S'), {}), Recode::not_here);
}

TEST_F(LineWriteTest, AFreeIndexIsFoundBelowThenAboveTheStart) {
    // With 1149 and 1148 taken in warehouse 1, the search from 1149 goes down to 1147. Warehouse 2
    // has neither card, so its start, 1149, is free.
    add_card("1149", "0");
    add_card("1148", "0");
    EXPECT_EQ(free_index("1", 0), "1147");   // start (0 + 1) x 150 + 999 = 1149
    EXPECT_EQ(free_index("2", 0), "1149");   // another warehouse
    EXPECT_EQ(free_index("1", 59), "9999");  // 60 x 150 + 999
}

// A margin-scheme invoice taxes only the margin over the card's CENA3; a sale below it has no VAT.
TEST_F(LineWriteTest, MarginInvoicesTaxTheMarginOnly) {
    // CENA3.TXT is created before restart, so the restarted session sees it. INIT_NTX must then
    // succeed before the card is added.
    touch("CENA3.TXT");
    restart();
    ASSERT_TRUE(INIT_NTX());
    add_card("U1", "1", "0", "0", {{"CENA3", d("80.00")}, {"CENA0", d("75.00")}});
    const Kind margin = kind_of("FM", 'R', 'S', 'B', "FAKTURA VAT MARZA");
    struct Case {
        const char *price, *podatek, *cena0;
    } const cases[] = {{"123.00", "8.04", "80.00"}, {"70.00", "0", "80.00"}};
    for (const Case& c : cases) {
        new_line();
        ASSERT_TRUE(REPLACE_D_WITH_P(line("U1", "1", c.price, "B", "23"), margin));
        EXPECT_EQ(field_number("WARTOSC"), dec(c.price));
        EXPECT_EQ(field_number("BRUTTO"), dec(c.price));
        EXPECT_EQ(field_number("PODATEK"), dec(c.podatek)) << c.price;
        EXPECT_EQ(field_number("CENA0"), dec(c.cena0));
    }
}

// CENNIK "R": with J_RABAT_AS "T" the price moved from the line's earlier one, with "N" it was typed.
TEST_F(LineWriteTest, ThePriceChangedMarker) {
    add_card("A1", "10");
    struct Case {
        const char* rabat_as;
        const char *earlier, *price;
        bool by_hand;
        const char* marker;
    } const cases[] = {
        {"T", "10.00", "9.00", false, "R"}, {"T", "10.00", "10.00", true, " "},
        {"N", "10.00", "9.00", false, " "}, {"N", "10.00", "10.00", true, "R"},
    };
    for (const Case& c : cases) {
        // J_RABAT_AS is a global changed per case. In these four cases, "T" marks R only when the
        // price differs from the earlier one without being typed, and "N" marks R only when it was
        // typed by hand.
        J_RABAT_AS = c.rabat_as;
        new_line();
        EntryLine l = line("A1", "1", c.price);
        l.earlier_cena = dec(c.earlier);
        l.price_by_hand = c.by_hand;
        ASSERT_TRUE(REPLACE_D_WITH_P(l, kind_of("FV", 'R', 'S')));
        EXPECT_EQ(field_text("CENNIK"), c.marker) << c.rabat_as << " " << c.price;
    }
}

// A desk receipt's deleted line goes to the operator log of suspicious changes.
TEST_F(LineWriteTest, ADeletedReceiptLineIsLogged) {
    // J_KANTY is set to "T" and the header's kind to J_SD. If find_kind cannot find J_SD, an empty
    // Kind is used and the write is expected to fail.
    J_KANTY = "T";
    M_RD = J_SD;
    add_card("A1", "10");
    new_line();
    ASSERT_TRUE(REPLACE_D_WITH_P(line("A1", "3", "12.30", "B"), find_kind(J_SD).value_or(Kind{})));
    ASSERT_TRUE(KASUJ_POZYCJE());
    const std::string log = read_log_text("operator.txt");
    EXPECT_NE(log.find("A1       TOWAR"), std::string::npos) << log;
    // The log line carries the quantity with three decimals followed by "->skasowano".
    EXPECT_NE(log.find("3.000->skasowano"), std::string::npos) << log;
}

}  // namespace
