// Search, filter, the delete of cards without turnover, the name rule of the write-back and the
// working copies of the period close.
#include <gtest/gtest.h>

#include <fstream>

#include "session/operator.h"
#include "session/screens.h"
#include "stock/as_form.h"
#include "stock/as_tools.h"
#include "stock_fixture.h"

using namespace sklad;
using namespace sklad::stock_fixture;

namespace {

// Adds nothing to StockTest, so each test here starts with the firm record for period 01.24 open
// in area 1 and builds its own cards.
class StockToolsTest : public StockTest {};

// The first search by part of the name lands on the warehouse-2 card "MLOTEK DUZY", although
// thirty warehouse-1 cards come before it in index order. The second search, for a text no card
// has, is expected to leave 1A0001 current rather than the 2B7 found before.
TEST_F(StockToolsTest, SearchFindsTheFirstMatchOrSaysSo) {
    cards(30, {card("2", "B7", "MLOTEK DUZY")});
    std::vector<std::string> at;
    // Alt-X is a probe: each press inside the browse records warehouse plus code of the current
    // card, trimmed by text() so they compare as short strings.
    SETKEY(K_ALT_X, [&] { at.push_back(text("MAG") + text("INDEKS")); });
    // The name field is the third of the form: warehouse, code, name.
    hc.keys("F7 Enter Enter");
    hc.type("LOTEK");
    // Ctrl-W accepts the search form; Alt-X then samples the card found before F7 starts the
    // second search the same way.
    hc.keys("Ctrl-W Alt-X F7 Enter Enter");
    hc.type("NIC TAKIEGO");
    hc.keys("Ctrl-W");
    // The pause is part of the key script: three seconds pass on the console clock before Alt-X,
    // so a timed message after the failed search can end first.
    hc.pause(3);
    hc.keys("Alt-X Esc");
    // DBU_AS runs the browse against the queued keys and returns after the final Esc; only then
    // are the probe results checked.
    DBU_AS();
    ASSERT_EQ(at.size(), 2u);
    EXPECT_EQ(at[0], "2B7");
    EXPECT_EQ(at[1], "1A0001");
    // shown() scans every screen the program waited on, so the message counts although it is gone
    // by the end.
    EXPECT_TRUE(shown("NIE ZNALAZŁEM"));
}

TEST_F(StockToolsTest, AKeptFilterShowsOnlyMatchingCardsAndLightsItsMark) {
    // FILTR.TXT must exist in the current folder before the browse starts; with it, the filter
    // typed after F6 is expected to stay in force.
    std::ofstream("FILTR.TXT") << "x";
    cards(5, {card("2", "B1", "INNY"), card("2", "B2", "INNY TEZ")});
    std::string mark, colour;
    long rows = 0;
    SETKEY(K_ALT_X, [&] {
        mark = hc.text(24, 32, 5);
        colour = hc.colour(24, 32);
        rows = 0;
        // A row counts when its first column is not blank; two of the rows 17 to 22 lit means only
        // B1 and B2 of the seven cards passed the warehouse-2 filter.
        for (int r = 17; r <= 22; ++r) rows += hc.text(r, 0, 1) != " ";
    });
    hc.keys("F6 2 Ctrl-W Alt-X Esc");
    DBU_AS();
    EXPECT_EQ(mark, "Filtr");
    EXPECT_EQ(colour, "N/W");
    EXPECT_EQ(rows, 2);
    // The filter holds only inside the browse: after DBU_AS returns, area 2 has no filter.
    EXPECT_EQ(DBFILTER(), "") << "the screen leaves the default filter";
}

TEST_F(StockToolsTest, DeleteWithoutTurnoverLooksIntoEarlierPeriods) {
    // Cards without movement now: one moved in December, one in November, one never; one has
    // stock and one is in another warehouse.
    CardFields moved_dec = card("1", "D1", "GRUDZIEN");
    // card() has no B_P_I or B_R_I pair, so these pushes add the only movement the two
    // earlier-period cards have.
    moved_dec.push_back({"B_P_I", Decimal(3)});
    CardFields moved_nov = card("1", "L1", "LISTOPAD");
    moved_nov.push_back({"B_R_I", Decimal(1)});
    // December has L1 and N1 too, but without movement; only November gives L1 some.
    make_as("23\\12", {moved_dec, card("1", "L1", "LISTOPAD"), card("1", "N1", "NIC")});
    make_as("23\\11", {moved_nov});
    struct Case {
        const char* months;  // back from 15.01.2024: 1 reaches December, 2 November
        std::vector<std::string> left;
        const char* count;
    } const cases[] = {
        {"1", {"1D1", "1S1", "2W1"}, "Skasowalem 2 poz."},
        {"2", {"1D1", "1L1", "1S1", "2W1"}, "Skasowalem 1 poz."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.months);
        // Each case starts from fresh cards: area 2 is closed so make_as can recreate the 24\01
        // table, and open_as reopens it with its indexes.
        DBSELECTAREA(2);
        DBCLOSEAREA();
        make_as("24\\01", {card("1", "D1", "GRUDZIEN"), card("1", "L1", "LISTOPAD"), card("1", "N1", "NIC"),
                           card("2", "W1", "INNY MAGAZYN"), card("1", "S1", "NA STANIE", 4)});
        open_as();
        // The number of waits so far, so shown() looks only at the screens of this case.
        const std::size_t from = hc.backend().waits().size();
        // "*", yes, the supervisor has no password, the months.
        hc.keys("* T Ctrl-Y");
        hc.keys(c.months);
        hc.keys("Enter");
        hc.pause(1);
        hc.keys("Esc Esc");
        DBU_AS();
        std::vector<std::string> left;
        // Trace for "1": D1 moved in December and stays, L1 and N1 have no December movement and
        // go, W1 is in warehouse 2 and S1 has stock 4, so two are deleted. With "2", L1's November
        // movement saves it and only N1 goes.
        DBEVAL([&] { left.push_back(text("MAG") + text("INDEKS")); });
        EXPECT_EQ(left, c.left);
        EXPECT_TRUE(shown("KASOWANE KARTOTEKI", from));
        EXPECT_TRUE(shown(c.count, from));
    }
}

TEST_F(StockToolsTest, AGuardedNameChangesOnlyWithRightOne) {
    cards(1, {card("1", "H1", "#UKRYTY")});
    // The order matters: the run without right 1 must come first, because the run with it renames
    // the card to JAWNY.
    for (const bool right1 : {false, true}) {
        SCOPED_TRACE(right1);
        // A blank first character of M_PRAWA grants right 1; "N" denies it.
        M_PRAWA = right1 ? std::string(20, ' ') : "N" + std::string(19, ' ');
        ASSERT_TRUE(go("1", "H1"));
        AS_READ();
        // The values are padded to 30 and 3 characters to fill the fields; without right 1 NAZWA
        // keeps "#UKRYTY" while JM is still written.
        stock::var_put("NAZWA", std::string("JAWNY") + std::string(25, ' '));
        stock::var_put("JM", std::string(right1 ? "KG " : "L  "));
        ASSERT_TRUE(AS_REP());
        EXPECT_EQ(text("NAZWA"), right1 ? "JAWNY" : "#UKRYTY");
        EXPECT_EQ(text("JM"), right1 ? "KG" : "L") << "the other fields are written";
    }
}

TEST_F(StockToolsTest, KasujRemovesTheWorkingCopiesOnly) {
    cards(1);
    const char* copies[] = {"as_.dbf", "as_.ntx", "fa_n_.dbf", "zo_.ntx"};
    // Dummy working copies, one byte each; only their names matter to KASUJ_AS_.
    for (const char* f : copies) std::ofstream(host_path("24\\01\\" + std::string(f))) << "x";
    KASUJ_AS_();
    for (const char* f : copies) EXPECT_FALSE(std::filesystem::exists(host_path("24\\01\\" + std::string(f)))) << f;
    EXPECT_TRUE(std::filesystem::exists(host_path("24\\01\\as.dbf")));
}

}  // namespace

namespace {

// SKLAD_DRIVE_A maps drive A: onto a scratch folder for these tests; TearDown unsets it so later
// tests do not see the mapping.
class CopyTest : public StockTest {
  protected:
    void SetUp() override {
        StockTest::SetUp();
        setenv("SKLAD_DRIVE_A", drive.path().c_str(), 1);
    }
    void TearDown() override {
        unsetenv("SKLAD_DRIVE_A");
        StockTest::TearDown();
    }
    table_fixture::ScratchFolder drive;
};

TEST_F(CopyTest, TheTargetStaysOnItsDriveAndOutOfTheDataFolder) {
    namespace fs = std::filesystem;
    // weakly_canonical puts the expected paths in the same resolved form copy_target returns, so
    // the strings compare exactly.
    const fs::path a = fs::weakly_canonical(drive.path());
    struct Case {
        const char* typed;
        std::string host;  // "" refused
    } const cases[] = {
        {"A:", (a / "as.dbf").string()},
        {"A:\\KOPIA\\PIWO", (a / "kopia" / "piwo.dbf").string()},
        {"A:\\KOPIA\\..\\..\\X.DBF", ""},
        {"A:..\\X.DBF", ""},
        {"24\\01\\AS.DBF", ""},
        {"AS.DBF", ""},
        {"ROB\\KOPIA.DBF", ""},
    };
    // A bare "A:" gives as.dbf in the drive root, a folder and name are lowercased with .dbf
    // added, and any target that climbs out with ".." or names no drive is refused with "".
    for (const Case& c : cases) EXPECT_EQ(stock::copy_target(c.typed), c.host) << c.typed;
}

TEST_F(CopyTest, F3CopiesTheSelectedCardsAndAsksBeforeOverwriting) {
    cards(4, {card("2", "B1", "INNY")});
    // Warehouse 1 only, to the drive; the second time the existing file is kept ("N").
    hc.keys("F3 1 Enter Enter Enter Enter A : Enter");
    hc.pause(3);
    hc.keys("F3 2 Enter Enter Enter Enter A : Enter N");
    hc.pause(3);
    hc.keys("Esc");
    DBU_AS();
    EXPECT_TRUE(shown("Skopiowalem 4 poz."));
    EXPECT_TRUE(shown("istnieje. Zastapic ?"));
    // The cards' layout is read from area 2 before area 0 is selected for the copy.
    const std::vector<FieldDef> layout = DBSTRUCT();
    DBSELECTAREA(0);
    ASSERT_TRUE(DBUSEAREA(false, (drive.path() / "as.dbf").string(), "kopia", true, true));
    EXPECT_EQ(LASTREC(), 4);
    EXPECT_EQ(DBSTRUCT(), layout) << "the same structure as the cards";
}

}  // namespace

namespace {

TEST_F(StockToolsTest, F2RepairsOnlyAnIdleCardsStock) {
    CardFields idle = card("1", "I1", "BEZ RUCHU");
    // card() already set ILOSC and B_BO_I to 0; FIELDPUT runs the pairs in order, so these later
    // ones win and I1 ends with ILOSC 7 and B_BO_I 0.
    idle.push_back({"ILOSC", Decimal(7)});
    idle.push_back({"B_BO_I", Decimal(0)});
    // M1 has ILOSC and B_BO_I both 5.
    CardFields moving = card("1", "M1", "W RUCHU", 5);
    make_as("24\\01", {idle, moving});
    open_as();
    // F2 on each card, the menu left with Esc.
    hc.keys("F2 Esc Down F2 Esc Esc");
    DBU_AS();
    ASSERT_TRUE(go("1", "I1"));
    EXPECT_EQ(field_number("ILOSC"), Decimal(0));
    ASSERT_TRUE(go("1", "M1"));
    EXPECT_EQ(field_number("ILOSC"), Decimal(5)) << "a card with period movement keeps its stock";
}

// Of the four cards only A1 matches all three conditions: A2's PKWiU starts with 20, A3 is in
// warehouse 2 and A4 is in group INNA.
TEST_F(StockToolsTest, GroupChangeMovesTheMatchingCardsOnly) {
    auto grouped = [](const char* mag, const char* code, const char* group, const char* pkwiu) {
        CardFields f = card(mag, code, "TOWAR");
        f.push_back({"T_W_O_K", std::string(group)});
        f.push_back({"PKWIU", std::string(pkwiu)});
        return f;
    };
    make_as("24\\01", {grouped("1", "A1", "STARA", "10.1"), grouped("1", "A2", "STARA", "20.1"),
                       grouped("2", "A3", "STARA", "10.1"), grouped("1", "A4", "INNA", "10.1")});
    open_as();
    // From STARA to NOWA, PKWiU beginning with 10, warehouse 1.
    hc.keys("Alt-L");
    hc.type("STARA");
    hc.keys("Enter");
    hc.type("NOWA");
    // The final T answers the confirmation before the change runs.
    hc.keys("Enter 1 0 Enter Enter 1 Enter Enter T");
    hc.pause(3);
    hc.keys("Esc");
    DBU_AS();
    std::vector<std::string> groups;
    DBEVAL([&] { groups.push_back(text("INDEKS") + "=" + text("T_W_O_K")); });
    // DBEVAL follows the active index, warehouse then code, so A3 of warehouse 2 comes last.
    EXPECT_EQ(groups, (std::vector<std::string>{"A1=NOWA", "A2=STARA", "A4=INNA", "A3=STARA"}));
    EXPECT_TRUE(shown("Zmienilem 1 pozycji"));
}

}  // namespace
