#include <gtest/gtest.h>

#include "data/settings_file.h"
#include "golden.h"
#include "operators/rights.h"
#include "session/program.h"
#include "shell/menu.h"
#include "shell/service_screens.h"
#include "data/settings_fixture.h"
#include "ui/app_screen.h"
#include "ui/kalk.h"

using namespace sklad;

namespace {

// In a folder of its own: the entries that end the program write the settings files into the
// current folder.
class MenuTest : public sklad::testing::SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        M_PRAWA = std::string(20, ' ');
        M_PRAWA1 = std::string(20, 'N');
        M_PRAWA2 = "";
        M_NR = "1";
        K_GLOWNE = 3;
        K_ASORTYMENT = K_KONTRAHENCI = K_OBROTY = K_RAPORTY = K_SPECJALNE = 1;
        POM = 0;
    }
    void TearDown() override {
        M_PRAWA1 = std::string(20, 'N');
        M_PRAWA2 = "";
        SettingsTest::TearDown();
    }
    // Runs the main menu with `keys` (which must end it) and returns the last screen.
    void run(const char* keys) {
        hc.keys(keys);
        XYZ = SAVESCREEN();
        main_menu();
    }
};

}  // namespace

TEST_F(MenuTest, MainMenuShowsTheFiveEntriesClimbingUp) {
    std::string seen;
    SETKEY(K_ALT_Z, [&] { seen = hc.dump(); });
    run("Alt-Z Esc");  // Esc in the main menu ends the loop
    SETKEY(K_ALT_Z, {});
    EXPECT_NE(seen.find(" FUNKCJE SPECJALNE"), std::string::npos);
    EXPECT_EQ(hc.text(4, 1, 8), " MAGAZYN");
    EXPECT_EQ(hc.text(3, 13, 12), " ROZRACHUNKI");
    EXPECT_EQ(hc.text(2, 26, 7), " DOWODY");
    EXPECT_EQ(hc.text(1, 34, 8), " RAPORTY");
    EXPECT_EQ(K_GLOWNE, 0);
}

TEST_F(MenuTest, ProfileOneShowsOnlyDocuments) {
    M_PRAWA1 = "TNNNNNNNNNNNNNNNNNNN";
    std::string documents_menu;
    SETKEY(K_ALT_Z, [&] { documents_menu = hc.row_trimmed(12); });
    run("Enter Alt-Z Esc T");
    SETKEY(K_ALT_Z, {});
    EXPECT_EQ(hc.text(4, 1, 8), "        ");
    EXPECT_NE(documents_menu.find("Zmiana operatora"), std::string::npos);
}

TEST_F(MenuTest, LeftAndRightWalkTheSubmenusInARing) {
    std::vector<std::string> frames;
    SETKEY(K_ALT_Z, [&] { frames.push_back(hc.dump()); });
    // Documents, then Left to settlements, Left to stock, Left wraps to special functions.
    run("Enter Alt-Z Left Alt-Z Left Alt-Z Left Alt-Z Right Alt-Z Esc T");
    SETKEY(K_ALT_Z, {});
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_NE(frames[0].find("*Poprawa"), std::string::npos);
    EXPECT_NE(frames[1].find("Rozrachunki z odbiorcami"), std::string::npos);
    EXPECT_NE(frames[2].find("Kartoteki magazynowe"), std::string::npos);
    EXPECT_NE(frames[3].find("Kopiowanie zbior"), std::string::npos);
    EXPECT_NE(frames[4].find("Kartoteki magazynowe"), std::string::npos);
    EXPECT_EQ(K_GLOWNE, 0);
}

TEST_F(MenuTest, TheCalculatorOverASubmenuMovesWithLeftAndRightAndLeavesTheMenuAsItWas) {
    SETKEY(K_ALT_K, KALK);
    LX_KALK = 60;
    std::vector<std::string> frames;
    int jump_pending = -1;
    SETKEY(K_ALT_Z, [&] {
        frames.push_back(hc.dump());
        if (jump_pending < 0) jump_pending = POM;
    });
    // Left and Right move the calculator, not the menu; after Esc the submenu takes its keys again.
    run("Enter Alt-K Left Left Right Left Esc Alt-Z Left Alt-Z Esc T");
    SETKEY(K_ALT_Z, {});
    SETKEY(K_ALT_K, {});
    EXPECT_EQ(LX_KALK, 58);
    EXPECT_EQ(jump_pending, 0) << "no jump to a neighbour left behind to swallow the next choice";
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_NE(frames[0].find("*Poprawa"), std::string::npos);
    EXPECT_EQ(frames[0].find("KALKULATOR"), std::string::npos);
    EXPECT_NE(frames[1].find("Rozrachunki z odbiorcami"), std::string::npos);
    EXPECT_EQ(K_GLOWNE, 0);
}

TEST_F(MenuTest, DenialTokens) {
    M_PRAWA2 = "-D03";
    bool denied = false;
    SETKEY(K_ALT_Z, [&] { denied = hc.dump().find("Brak praw, -D03") != std::string::npos; });
    hc.keys("Enter Down Down Enter Alt-Z");
    hc.pause(2.5);  // the message stands twice for a second
    run("Esc T");
    SETKEY(K_ALT_Z, {});
    EXPECT_TRUE(denied);
    EXPECT_EQ(K_OBROTY, 1);  // the previous position is kept
    EXPECT_TRUE(entry_denied('M', 4) == false);
    M_PRAWA2 = "-M*";
    EXPECT_TRUE(entry_denied('M', 4));
    EXPECT_FALSE(entry_denied('D', 4));
}

TEST_F(MenuTest, EscInASubmenuAsksAndNoReopensIt) {
    int asked = 0;
    SETKEY(K_ALT_Z, [&] { asked += hc.row(17).find("CZY CHCESZ ZAKONCZYC PRACE ?") != std::string::npos; });
    run("Enter Esc Alt-Z N Esc Alt-Z T");
    SETKEY(K_ALT_Z, {});
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(K_GLOWNE, 0);
}

TEST_F(MenuTest, ExtraEntriesEndTheProgramWithTheirCode) {
    J_WITEK1 = "KONIEC DNIA";
    J_WITEK2 = "ZEROWANIE";
    K_GLOWNE = 5;
    hc.keys("Enter Up Enter");  // wraps from the first entry to the last: the second extra entry
    hc.keys("N");               // "Czy na pewno zerowac ?" answered no: the menu goes on
    hc.keys("Up Enter");
    try {
        XYZ = SAVESCREEN();
        main_menu();
        FAIL() << "the program should have ended";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.code, 101);
    }
    J_WITEK1 = J_WITEK2 = std::string(35, ' ');
}

TEST_F(MenuTest, MainMenuScreen) {
    run("Esc");
    ASSERT_FALSE(hc.backend().waits().empty());
    sklad::testing::expect_golden_screen(hc.backend().waits().front(), "shell/golden/main_menu.txt");
}

TEST_F(MenuTest, TheClockBoxShowsTheComputersTimeAndHowTheSystemSetsIt) {
    const std::string before = hc.dump();
    hc.keys("Enter");
    EXPECT_FALSE(USTAW_CZAS()) << "nothing corrected here";
    ASSERT_FALSE(hc.backend().waits().empty());
    const auto& box = hc.backend().waits().back();
    EXPECT_NE(box[5].find(" USTAWIENIE ZEGARA W KOMPUTERZE "), std::string::npos);
    EXPECT_NE(box[7].find("Data w komputerze : " + DATE().dmy()), std::string::npos);
    EXPECT_NE(box[8].find("Czas w komputerze : "), std::string::npos);
    EXPECT_NE(box[10].find("Zegar ustawia system (timedatectl)"), std::string::npos);
    EXPECT_EQ(hc.dump(), before) << "the box leaves the screen as it was";
    EXPECT_EQ(hc.backend().pending(), 0u);
}
