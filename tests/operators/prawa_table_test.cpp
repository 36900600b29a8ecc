// The operator table: scrambling, creation on a new installation, look-ups, the layout upgrade.
#include <filesystem>
#include <fstream>

#include "data/catalogue.h"
#include "operators_fixture.h"

namespace sklad::testing {
namespace {

// The cases pin the length rule: with n of 0 the output is ten characters, or the text's own
// length when longer (22 for the 22-letter case), otherwise exactly n characters. Decoding gives
// the text repeated cyclically to that length, so "AB" comes back as "ABABABABAB" and an empty
// text as ten blanks.
TEST(Scramble, OneOperationBothWaysAtTheLengthsThePasswordsUse) {
    struct Case {
        std::string text;
        int n;
        std::size_t length;
    };
    const Case cases[] = {
        {"TAJNE     ", 0, 10}, {"AB", 0, 10}, {"", 0, 10}, {"DWADZIESCIA ZNAKOW TAK", 0, 22}, {"ABC", 3, 3}, {"X", 40, 40},
    };
    for (const Case& c : cases) {
        const std::string s = MOJ_ENCODE(c.text, c.n);
        EXPECT_EQ(s.size(), c.length) << c.text;
        const std::string back = MOJ_DECODE(s, c.n);
        for (std::size_t i = 0; i < back.size(); ++i)
            EXPECT_EQ(back[i], c.text.empty() ? ' ' : c.text[i % c.text.size()]) << c.text << " at " << i;
    }
    // Scrambling must really change the text, not just pad it.
    EXPECT_NE(MOJ_ENCODE("TAJNE     "), "TAJNE     ");
    // Whatever is typed, a scrambled password never holds a zero byte, and blanks do not stay
    // blanks (a blank field means "no password").
    for (int ch = 32; ch < 256; ++ch) {
        const std::string s = MOJ_ENCODE(std::string(10, static_cast<char>(ch)));
        EXPECT_EQ(s.find('\0'), std::string::npos) << ch;
    }
    EXPECT_NE(MOJ_ENCODE(std::string(10, ' ')), std::string(10, ' '));
}

// create_prawa returns true only when it made the table; the second call finds it and must leave
// it as it is.
TEST_F(OperatorTest, ANewInstallationGetsTheSupervisorWithEveryRightAndNoPassword) {
    EXPECT_TRUE(create_prawa());
    EXPECT_FALSE(create_prawa()) << "an existing table is never replaced";
    EXPECT_EQ(stored("0", "NAZWISKO"), "Administrator");
    EXPECT_EQ(stored("0", "PRAWA"), std::string(20, 'T'));
    EXPECT_EQ(stored("0", "PRAWA1"), std::string(20, 'N'));
    // Ten blanks is the "no password" state after unscrambling.
    EXPECT_EQ(stored_password("0"), std::string(10, ' '));
    // The new table holds exactly the supervisor record and already has the current layout, so no
    // upgrade follows.
    table::Table t("prawa.dbf", table::OpenMode::ReadOnly);
    EXPECT_EQ(t.lastrec(), 1u);
    EXPECT_EQ(t.fields(), prawa_layout());
    // Files outside the prawa. prefix compare false == false and prawa.dbf compares true == true;
    // any other prawa.* name, such as a staged copy, makes the two sides differ.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().rfind("prawa.", 0) == 0, entry.path().filename() == "prawa.dbf")
            << "no staged copy is left: " << entry.path();
}

// PRAWA_NAZ pads to 30 characters and gives 30 blanks for an unknown number. If it opened the
// table itself, it closes it again; if the table was already open, the selected area and the
// table's record stay where they were.
TEST_F(OperatorTest, ANameIsLookedUpWithTheTableOpenOrClosed) {
    make_prawa({{"0", "Szef Jan", ""}, {"1", "Nowak Anna", ""}});
    EXPECT_EQ(PRAWA_NAZ("1"), pad("Nowak Anna", 30));
    EXPECT_EQ(PRAWA_NAZ("7"), std::string(30, ' '));
    EXPECT_EQ(SELECT("prawa"), 0) << "closed again";
    DBSELECTAREA(OBSZAR_PRAWA);
    ASSERT_TRUE(NET_USE("prawa", "prawa", false, 1));
    DBGOTO(2);
    DBSELECTAREA(3);
    EXPECT_EQ(PRAWA_NAZ("0"), pad("Szef Jan", 30));
    EXPECT_EQ(SELECT(), 3);
    DBSELECTAREA(OBSZAR_PRAWA);
    EXPECT_EQ(RECNO(), 2) << "the open table keeps its record";
    // With the file gone the look-up must still answer with blanks rather than fail.
    std::filesystem::remove("prawa.dbf");
    reset_workareas();
    EXPECT_EQ(PRAWA_NAZ("0"), std::string(30, ' '));
}

// An operator table of an older layout: no profile, extras, warehouses or mail; PRAWA2 of
// another type.
const char* kOldLayout = "prawa,NR,C,1,0,NAZWISKO,C,30,0,HASLO,C,10,0,PRAWA,C,20,0,PRAWA2,N,5,0,DRUKARKA,C,20,0";

// Each test starts with an old-layout table holding records 0 and 1, a firm table, and prawa open
// in OBSZAR_PRAWA with a layout the check reports as needing a rebuild.
class UpgradeTest : public OperatorTest {
  protected:
    void SetUp() override {
        OperatorTest::SetUp();
        make_prawa({{"0", "Szef Jan", "TAJNE", "TTTT", "", "EPSON"}, {"1", "Nowak Anna", "", "NNNN"}}, kOldLayout);
        ASSERT_TRUE(TWORZ(structure_firma("firma", 30), true, 1));
        DBSELECTAREA(OBSZAR_PRAWA);
        ASSERT_TRUE(NET_USE("prawa", "prawa", false, 1));
        ASSERT_TRUE(prawa_needs_rebuild(DBSTRUCT()));
    }
};

// Only this copy holds the firm table, so the rebuild may take it exclusively. Afterwards the
// session is restored: the alias is reselected, M_BOSS0 is reloaded and the firm table is reopened
// shared.
TEST_F(UpgradeTest, RunsUnderTheFirmTokenAndKeepsTheRecords) {
    DBSELECTAREA(1);
    ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
    DBSELECTAREA(OBSZAR_PRAWA);
    pause(5);
    ASSERT_TRUE(rebuild_prawa());
    EXPECT_FALSE(prawa_needs_rebuild(DBSTRUCT()));
    EXPECT_EQ(ALIAS(), "PRAWA");
    EXPECT_EQ(M_BOSS0, pad("TAJNE", 10)) << "taken again from the upgraded table";
    EXPECT_EQ(ALIAS(1), "FIRMA");
    EXPECT_FALSE(firma_exclusive()) << "the token taken for the upgrade is given back";
    // Close every area so the following reads see the file as written, not the open copy.
    reset_workareas();
    EXPECT_EQ(stored("1", "NAZWISKO"), "Nowak Anna");
    EXPECT_EQ(stored("0", "DRUKARKA"), "EPSON");
    EXPECT_EQ(stored_password("0"), pad("TAJNE", 10));
    // A field whose type changed cannot carry its values: named, and the old table kept.
    EXPECT_TRUE(shown("prawa.dbf: zmiana typu PRAWA2"));
    EXPECT_TRUE(shown("Stara tabela: prawa.dbf.old (bledy.txt)"));
    // The kept table still has both records, so the lost PRAWA2 values can be recovered from it.
    EXPECT_EQ(table::Table("prawa.dbf.old", table::OpenMode::ReadOnly).lastrec(), 2u);
    std::ifstream in("bledy.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(log.find("Plik prawa.dbf: zmiana typu pol PRAWA2 N->C - ich wartosci nie przeniesione; "
                       "stara tabela: prawa.dbf.old"),
              std::string::npos)
        << log;
}

// A second shared open of firma.dbf keeps the exclusive token out of reach. rebuild_prawa still
// returns true, but it leaves the table untouched and puts both work areas back.
TEST_F(UpgradeTest, WaitsWhileAnotherCopyRuns) {
    DBSELECTAREA(1);
    ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
    // Another copy holds the firm table open: no copy can be sure nobody uses prawa.
    table::Table other("firma.dbf", table::OpenMode::Shared);
    DBSELECTAREA(OBSZAR_PRAWA);
    ASSERT_TRUE(rebuild_prawa());
    EXPECT_TRUE(prawa_needs_rebuild(DBSTRUCT())) << "the old layout stays";
    EXPECT_EQ(ALIAS(), "PRAWA");
    EXPECT_EQ(ALIAS(1), "FIRMA") << "the firm table is open again";
    EXPECT_FALSE(shown("zmiana typu"));
}

}  // namespace
}  // namespace sklad::testing
