/*
 * Tests the demo firm generator. Numbers from demo_nip must pass the NIP checksum. The demo
 * command of sklad-admin, run as a real process, must build a folder that passes sklad-admin check
 * and give the same output for the same seed. No file may hold the passwords it shows. A non-empty
 * folder and bad options are refused with status 2.
 */
#include "admin/demo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "admin/admin_fixture.h"
#include "contractors/nip.h"
#include "platform/table/workarea_fixture.h"
#include "platform/text/cp852.h"
#include "ui/app_screen.h"

namespace sklad {
namespace {

using ::testing::HasSubstr;
using testing::run_admin;
namespace fs = std::filesystem;

TEST(DemoNip, EveryNumberCarriesItsChecksum) {
    EXPECT_EQ(demo_nip(123456321ULL), "123-456-32-18");
    for (unsigned long long n : {100000000ULL, 725000017ULL, 999999999ULL, 5ULL})
        EXPECT_EQ(check_nip(demo_nip(n)), NipCheck::Good) << demo_nip(n);
}

class DemoTest : public sklad::testing::AppScreenTest {
  protected:
    table_fixture::ScratchFolder dir;
    std::string folder() const { return (dir.path() / "firma").string(); }
};

TEST_F(DemoTest, ANewFolderPassesTheCheckAndShowsItsPasswordsOnce) {
    const auto [status, out] = run_admin("demo " + folder() + " --cards 30 --contractors 3 --seed 7");
    ASSERT_EQ(status, 0) << out;
    EXPECT_THAT(out, HasSubstr("30 stock cards, 12 contractors"));
    EXPECT_THAT(out, HasSubstr("Anna Żak"));
    const auto [checked, report] = run_admin("check " + folder());
    EXPECT_EQ(checked, 0) << report;
    EXPECT_THAT(report, HasSubstr("failures: 0"));

    // The same seed makes the same firm; the passwords are not in any file as typed.
    const auto [again, out2] = run_admin("demo " + folder() + "2 --cards 30 --contractors 3 --seed 7");
    EXPECT_EQ(again, 0);
    // Output equal byte for byte, passwords included, shows that the seed fixes the whole firm.
    EXPECT_EQ(out2, out);
    // The password is taken as the 8 characters that start 15 characters into the word
    // Administrator, so the output's layout after that word must keep this offset.
    const std::string password = out.substr(out.find("Administrator") + 15, 8);
    for (const auto& f : fs::recursive_directory_iterator(folder())) {
        if (!f.is_regular_file()) continue;
        std::ifstream in(f.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(bytes.find(password), std::string::npos) << f.path();
    }
}

TEST_F(DemoTest, AFolderThatHoldsAnythingIsRefusedAndLeftAlone) {
    fs::create_directories(folder());
    { std::ofstream(folder() + "/notatki.txt") << "moje"; }
    const auto [status, out] = run_admin("demo " + folder());
    EXPECT_EQ(status, 2);
    EXPECT_THAT(out, HasSubstr("not empty"));
    // Exactly one entry is left, the notes file, so nothing was written into the refused folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder()), fs::directory_iterator{}), 1);
    // Each bad option is tried on a fresh folder name ending in 3, so status 2 comes from the
    // options and not from the non-empty folder.
    for (const char* bad : {"--cards 0", "--cards x", "--seed", "--frob 1"})
        EXPECT_EQ(run_admin("demo " + folder() + "3 " + bad).first, 2) << bad;
}

}  // namespace
}  // namespace sklad
