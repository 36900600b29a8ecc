// End to end: the real program started in an empty folder in a terminal (tmux), typed at as a person
// would, read back with capture-pane. Skipped when tmux cannot start here.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/table/table.h"
#include "platform/table/workarea_fixture.h"
#include "tmux.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#ifdef SKLAD_PATH
constexpr const char* kSklad = SKLAD_PATH;
#else
constexpr const char* kSklad = nullptr;
#endif

TEST(ProgramInTmux, FirstStartReachesTheMenusWalksTheRingAndEndsInOrder) {
    if (!kSklad || !fs::exists(kSklad)) GTEST_SKIP() << "sklad is not built";
    if (!sklad_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    table_fixture::ScratchFolder dir;
    sklad_test::Tmux tmux("sklad_program_test");
    if (!tmux.run("new-session -d -s demo -x 80 -y 25 'cd " + dir.path().string() + " && " + kSklad +
                  "; echo EXIT=$?; sleep 600'"))
        GTEST_SKIP() << "tmux cannot start a session here";

    // An empty folder: the firm's name is asked for first.
    ASSERT_TRUE(tmux.wait_for("EDYCJA DANYCH O FIRMIE", 20s)) << tmux.screen();
    tmux.type("Hurtownia Test");
    tmux.keys("Enter PageDown");
    // The new operator table's supervisor logs in without a password.
    ASSERT_TRUE(tmux.wait_for("Enter-Zalogowanie", 20s)) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("Zmiana operatora", 20s)) << tmux.screen();
    EXPECT_NE(tmux.screen().find("Hurtownia Test"), std::string::npos);

    // Left walks to the settlements, then the stock menu; Left again wraps to the special functions.
    tmux.keys("Left");
    ASSERT_TRUE(tmux.wait_for("Rozrachunki z odbiorcami")) << tmux.screen();
    tmux.keys("Left");
    ASSERT_TRUE(tmux.wait_for("Kartoteki magazynowe")) << tmux.screen();
    tmux.keys("Left");
    ASSERT_TRUE(tmux.wait_for("Edycja bazy BLAT")) << tmux.screen();
    tmux.keys("Right");
    ASSERT_TRUE(tmux.wait_for("Kartoteki magazynowe")) << tmux.screen();

    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("CZY CHCESZ ZAKONCZYC PRACE ?")) << tmux.screen();
    tmux.keys("T");
    ASSERT_TRUE(tmux.wait_for("EXIT=0", 20s)) << tmux.screen();
    EXPECT_TRUE(fs::exists(dir.path() / "firma.dbf"));
    EXPECT_TRUE(fs::exists(dir.path() / "parametr.mem"));
    // Whatever the program made stays within the owner and the group, passwords included.
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        EXPECT_EQ(e.symlink_status().permissions() & fs::perms::others_all, fs::perms::none) << e.path();
    EXPECT_TRUE(fs::exists(dir.path() / "pomoc.txt")) << "a new folder gets the help text";
}

TEST(ProgramInTmux, FormsShowTheCursorAndAResizedTerminalIsDrawnAnew) {
    if (!kSklad || !fs::exists(kSklad)) GTEST_SKIP() << "sklad is not built";
    if (!sklad_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    table_fixture::ScratchFolder dir;
    sklad_test::Tmux tmux("sklad_resize_test");
    if (!tmux.run("new-session -d -s demo -x 80 -y 25 'cd " + dir.path().string() + " && " + kSklad +
                  "; echo EXIT=$?; sleep 600'"))
        GTEST_SKIP() << "tmux cannot start a session here";
    tmux.run("set-option -t demo window-size manual");

    ASSERT_TRUE(tmux.wait_for("EDYCJA DANYCH O FIRMIE", 20s)) << tmux.screen();
    // The firm's name is being asked: the cursor stands in its field.
    EXPECT_EQ(tmux.format("#{cursor_flag} #{cursor_y} #{cursor_x}"), "1 2 24");

    // Smaller than 80 x 25: one line asks for more room; keys typed meanwhile wait.
    tmux.run("resize-window -t demo -x 70 -y 20");
    ASSERT_TRUE(tmux.wait_for("Powieksz okno do 80 x 25 (teraz 70 x 20)")) << tmux.screen();
    tmux.type("Hurtownia Test");
    // Large enough again: the whole screen is back without a key, the typing in its field.
    tmux.run("resize-window -t demo -x 80 -y 25");
    ASSERT_TRUE(tmux.wait_for("Nazwa firmy (wiersz_1): Hurtownia Test")) << tmux.screen();
    EXPECT_NE(tmux.screen().find("Esc - wyjscie"), std::string::npos) << tmux.screen();
    EXPECT_EQ(tmux.format("#{cursor_flag} #{cursor_y} #{cursor_x}"), "1 2 38");

    tmux.keys("Enter PageDown");
    ASSERT_TRUE(tmux.wait_for("Enter-Zalogowanie", 20s)) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("Zmiana operatora", 20s)) << tmux.screen();
    EXPECT_EQ(tmux.format("#{cursor_flag}"), "0") << "no cursor in the menus";
    tmux.keys("Escape");
    ASSERT_TRUE(tmux.wait_for("CZY CHCESZ ZAKONCZYC PRACE ?")) << tmux.screen();
    tmux.keys("T");
    ASSERT_TRUE(tmux.wait_for("EXIT=0", 20s)) << tmux.screen();
}

}  // namespace

namespace {

// A damaged operator table met at the start: the operator reads which file and what mends it,
// the workstation slot is free again, the reason is in bledy.txt and the exit code is not 0.
TEST(ProgramInTmux, ADamagedOperatorTableEndsTheStartSayingWhatToDo) {
    if (!kSklad || !fs::exists(kSklad)) GTEST_SKIP() << "sklad is not built";
    if (!sklad_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
    table_fixture::ScratchFolder dir;
    {
        std::ofstream prawa(dir.path() / "prawa.dbf", std::ios::binary);
        prawa << std::string("\x03\x7c\x01\x0f\xf4\x01\x00\x00", 8) << std::string(300, 'x');
    }
    sklad_test::Tmux tmux("sklad_program_damaged");
    if (!tmux.run("new-session -d -s demo -x 80 -y 25 'cd " + dir.path().string() + " && " + kSklad +
                  "; echo EXIT=$?; sleep 600'"))
        GTEST_SKIP() << "tmux cannot start a session here";
    ASSERT_TRUE(tmux.wait_for("Uszkodzony plik: prawa.dbf", 20s)) << tmux.screen();
    EXPECT_NE(tmux.screen().find("dbtool repair prawa.dbf"), std::string::npos) << tmux.screen();
    tmux.keys("Enter");
    ASSERT_TRUE(tmux.wait_for("EXIT=1", 20s)) << tmux.screen();

    platform::table::Table firma(dir.path() / "firma.dbf", platform::table::OpenMode::ReadOnly);
    firma.go_top();
    EXPECT_EQ(std::get<std::string>(firma.get("ST")), std::string(30, '0'));
    std::ifstream log(dir.path() / "bledy.txt");
    const std::string reason(std::istreambuf_iterator<char>(log), {});
    EXPECT_NE(reason.find("prawa.dbf"), std::string::npos) << reason;
}

}  // namespace
