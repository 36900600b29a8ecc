// The kind editor on the headless console: its screen, adding, editing and deleting kinds, the
// pages of the form, the lock flag and the printout.
#include "documents/kinds_editor.h"

#include <fstream>
#include <sstream>

#include "golden.h"
#include "kinds_fixture.h"
#include "screens/cardfile.h"
#include "session/data.h"
#include "ui/console.h"

using namespace sklad;
using namespace sklad::kinds_fixture;

namespace {

// Alt-X records a screen dump into screens. TearDown clears both hooks, because the lambdas
// capture the fixture and the test's locals.
class EditorTest : public KindsTest {
  protected:
    void SetUp() override {
        KindsTest::SetUp();
        SETKEY(K_ALT_X, [this] { screens.push_back(hc.dump()); });
    }
    void TearDown() override {
        SETKEY(K_ALT_X, {});
        SETKEY(K_ALT_Y, {});
        KindsTest::TearDown();
    }
    // Alt-X in the keys notes the screen at that moment.
    std::vector<std::string> screens;
    // Counts the records that a walk of area 9, the kinds table, visits, so a deleted kind drops
    // out of the count.
    long kinds() {
        long n = 0;
        DBSELECTAREA(9);
        for (DBGOTOP(); !EOF(); DBSKIP()) ++n;
        return n;
    }
};

TEST_F(EditorTest, TheScreenShowsTheFormOfTheKindUnderTheCursor) {
    set_counter("FK", 12);
    std::string title_colour, key_colour;
    std::vector<std::string> first;
    SETKEY(K_ALT_Y, [&] {
        // The last wait recorded is the editor's first screen, because Alt-Y is the first key
        // sent.
        first = hc.backend().waits().back();  // the screen as the key was waited for
        title_colour = hc.colour(13, 4);
        key_colour = hc.colour(24, 0);
    });
    hc.keys("Alt-Y Esc");
    DBU_RD();
    sklad::testing::expect_golden_screen(first, "documents/golden/kinds_editor.txt");
    EXPECT_EQ(title_colour, "W+/R") << "the title bar";
    EXPECT_EQ(key_colour, "W+/N") << "key names are bright";

    // Each Alt-X records the form after the key before it: Down twice lands on FK, "f" lands on
    // FE, and "q", which starts no kind, goes back to the top, BO.
    hc.keys("Down Down Alt-X f Alt-X q Alt-X Esc");
    DBU_RD();
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_NE(screens[0].find("Rodzaj dowodu   : FK"), std::string::npos) << "the form follows the cursor";
    EXPECT_NE(screens[0].find("Nr dowodu:      12"), std::string::npos);
    EXPECT_NE(screens[1].find("Rodzaj dowodu   : FE"), std::string::npos) << "a letter jumps to the first kind with it";
    EXPECT_NE(screens[2].find("Rodzaj dowodu   : BO"), std::string::npos) << "no kind with it: the top";
    EXPECT_EQ(M_RD, "SD ") << "the document's kind is left as it was";
}

TEST_F(EditorTest, AddingAKindReadsTheWholeFormAndRefusesReservedAndExistingCodes) {
    const long before = kinds();
    // Every field of the form is left with Enter; PgDn ends a part.
    hc.keys("F5");
    hc.type("kpx");
    hc.keys("Enter");
    hc.pause(3);           // refused, for 2 seconds
    hc.keys("Alt-X Esc");  // still on the code; Esc gives up
    hc.keys("F5");
    hc.type("pz");
    hc.keys("Enter Alt-X");  // exists: shown, nothing added
    hc.keys("F5");
    hc.type("xy");
    hc.keys("Enter");
    hc.type("korekta xy");
    // With R_P K, S_Z S and CUV U, the new kind is of class KSU.
    hc.keys("Enter K Enter Enter S Enter U Enter O Enter 1 Enter");  // R_P, GR_RD, S_Z, CUV, KTO, MAG
    hc.keys("Enter N Enter PgDn");                                    // level, net; the rest as it is
    hc.keys("PgDn Alt-X Esc");                                        // accounts
    DBU_RD();
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_TRUE(told("KPX zarezerwowane dla innych celow"));
    EXPECT_NE(screens[1].find("Rodzaj dowodu   : PZ"), std::string::npos) << screens[1];
    EXPECT_EQ(kinds(), before + 1);
    const std::optional<Kind> xy = find_kind("XY");
    ASSERT_TRUE(xy);
    // The description is stored in upper case.
    EXPECT_EQ(xy->opis.substr(0, 10), "KOREKTA XY");
    EXPECT_TRUE(xy->is_class("KSU"));
    EXPECT_EQ(xy->kto, 'O');
    EXPECT_EQ(xy->nb, 'N');
    EXPECT_NE(screens[2].find("Rodzaj dowodu   : XY"), std::string::npos) << "the list stands on the new kind";
}

// With no kinds left, F4 starts with a blank kind and asks for its code first.
TEST_F(EditorTest, AnEmptyTableStartsWithABlankKindWhoseCodeIsAskedFirst) {
    DBSELECTAREA(9);
    for (DBGOTOP(); !EOF(); DBSKIP()) {
        ASSERT_TRUE(REC_LOCK(1));
        DBDELETE();
        DBUNLOCK();
    }
    hc.keys("F4");
    hc.type("ab");
    hc.keys("Enter");
    hc.type("nowy");
    hc.keys("Enter R Enter Enter D Enter C Enter F Enter 1 Enter PgDn PgDn Esc");
    DBU_RD();
    EXPECT_EQ(kinds(), 1);
    const std::optional<Kind> ab = find_kind("AB");
    ASSERT_TRUE(ab);
    EXPECT_EQ(ab->opis.substr(0, 5), "NOWY ");
    EXPECT_TRUE(ab->is_class("RDC"));
}

// FV has a header in the period, so F8 refuses to delete it. PW has none, so it is deleted once
// the question is answered with Enter.
TEST_F(EditorTest, AKindWithDocumentsInThePeriodIsNotDeleted) {
    add_headers("FV", {1});
    const long before = kinds();
    hc.keys("f Down Down F8");  // FV
    hc.pause(3);
    hc.keys("Esc");
    DBU_RD();
    EXPECT_TRUE(told("DOWODY !!!! Nie masz prawa"));
    EXPECT_EQ(kinds(), before);
    hc.keys("p F8 Enter Esc");  // PW: no document
    DBU_RD();
    EXPECT_TRUE(told("CHCESZ  SKASOWAC  POZYCJE  ?"));
    EXPECT_EQ(kinds(), before - 1);
    EXPECT_FALSE(find_kind("PW"));
}

// What another workstation does while the form is open: it saves a document of the kind.
void another_copy_saves(long long number) {
    // Opens the kinds table on its own, apart from the editor's work area, and writes the counter
    // under its own record lock, as another workstation would.
    table::Table slow(table_file("24\\01\\slow"));
    slow.go_to(1);  // FV
    ASSERT_TRUE(slow.lock_record());
    slow.put("NRD", Decimal(number));
    slow.unlock();
}

TEST_F(EditorTest, EditingWritesOnlyWhatTheOperatorChangedAndNeverTheCounterFromTheScreen) {
    set_counter("FV", 41);
    // Alt-Y fires while the form is open, after F4, so the counter changes under the screen that
    // shows 41.
    SETKEY(K_ALT_Y, [] { another_copy_saves(77); });
    hc.keys("f Down Down F4 Alt-Y Ctrl-Y");  // FV
    hc.type("FAKTURA NOWA");
    hc.keys("PgDn PgDn Esc");
    DBU_RD();
    std::optional<Kind> fv = find_kind("FV");
    EXPECT_EQ(fv->opis.substr(0, 13), "FAKTURA NOWA ");
    // Only the description was edited, so the save does not write the 41 still on the screen over
    // the 77.
    EXPECT_EQ(fv->nrd, 77) << "the counter another copy raised stays";

    // The operator may set the counter himself.
    hc.keys("f Down Down F4 Enter Enter Enter Enter Enter Enter Enter Enter Enter");
    hc.type("500");
    hc.keys("PgDn PgDn Esc");
    DBU_RD();
    fv = find_kind("FV");
    EXPECT_EQ(fv->nrd, 500);
    EXPECT_EQ(fv->opis.substr(0, 13), "FAKTURA NOWA ");

    // Without right 1, F4 only shows the refusal.
    M_PRAWA = "N";  // no right 1
    hc.keys("F4");
    hc.pause(3);
    hc.keys("Esc");
    DBU_RD();
    EXPECT_TRUE(told("NIE MASZ PRAWA"));
}

TEST_F(EditorTest, ThePagesOfTheForm) {
    // Tab opens the marker page and F10 opens the accounts page; each is recorded with Alt-X.
    hc.keys("f Down Down Tab Alt-X Tab F10 Alt-X F10 Esc");  // FV
    DBU_RD();
    ASSERT_EQ(screens.size(), 2u);
    const std::string& markers = screens[0];
    EXPECT_NE(markers.find("WSTO_EE   [T/N]:"), std::string::npos) << markers;  // 24\01: the names from 2022
    EXPECT_NE(markers.find("B_SPV_DOSTAWA [T/N]:"), std::string::npos);
    EXPECT_NE(markers.find("KorektaPO     [T/N]:"), std::string::npos);
    EXPECT_EQ(markers.find("MPP"), std::string::npos) << "not offered from 22\\01 on";
    EXPECT_NE(markers.find("Typ dokumentu :"), std::string::npos);
    const std::string& cdn = screens[1];
    EXPECT_NE(cdn.find("CDN rodzaj transakcji :"), std::string::npos) << cdn;
    EXPECT_NE(cdn.find("Brutto  Wn     :"), std::string::npos);
    EXPECT_EQ(cdn.find("VAT     Wn     :"), std::string::npos);

    // A marker typed on the marker page lands at its position of JPK_XX.
    hc.keys("f Down Down Tab F4 PgDn");
    // The T typed on the second marker lands in the second character of JPK_XX.
    hc.keys("Enter T PgDn Esc");  // the second marker: EE / IED
    DBU_RD();
    DBSELECTAREA(9);
    DBGOTOP();
    while (field_text("RD") != "FV ") DBSKIP();
    EXPECT_EQ(field_text("JPK_XX").substr(0, 3), " T ");

    screens.clear();
    hc.keys("f Alt-X Esc");
    // With the argument true, the editor shows the JPK and KSeF page in place of the price page.
    DBU_RD(true);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_NE(screens[0].find("Jednolity Plik Kontrolny.  NETTO w kolumnie:"), std::string::npos) << screens[0];
    EXPECT_NE(screens[0].find("KSeF - czy dowod ma byc raportowany do KSeF ?"), std::string::npos);
    EXPECT_EQ(screens[0].find("Jakie ceny"), std::string::npos) << "in place of the price page";
}

TEST_F(EditorTest, TheLockFlagForOneKindOrForAll) {
    // Alt-F4 followed by + sets the flag to T for every kind. Then "f" moves to FE, and Alt-F4
    // followed by n sets FE alone to N.
    hc.keys("Alt-F4 + f Alt-F4 n Esc");
    DBU_RD();
    DBSELECTAREA(9);
    for (DBGOTOP(); !EOF(); DBSKIP())
        EXPECT_EQ(field_text("UZGODNIC"), field_text("RD") == "FE " ? "N" : "T") << field_text("RD");
}

// Outside the current period, F5, F8 and Alt-F4 change nothing. The key line offers only help, TAB
// and F9, and F9 prints to rob/wydruk03.prn.
TEST_F(EditorTest, InAnotherMonthTheKindsAreOnlyShownAndPrinted) {
    HH = "23\\12";
    const long before = kinds();
    hc.keys("F5 F8 Alt-F4 F9 Esc Esc");
    DBU_RD();
    EXPECT_EQ(kinds(), before);
    EXPECT_EQ(hc.row_trimmed(24), "                             F1-pomoc    TAB-par.JPK                    F9-Druk");
    std::ifstream in("rob/wydruk03.prn", std::ios::binary);
    std::stringstream printed;
    printed << in.rdbuf();
    const std::string text = printed.str();
    EXPECT_NE(text.find("PARAMETRY DOWODOW"), std::string::npos) << text;
    EXPECT_NE(text.find("FV  | FAKTURA VAT"), std::string::npos) << text;
    EXPECT_NE(text.find("ODPF : O-kojarzyc z odbiorcami"), std::string::npos);
}

}  // namespace
