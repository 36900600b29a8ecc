/*
 * Checks that DOS-style drive paths map onto folders of this host. SetUp makes a temporary folder
 * and points SKLAD_DRIVE_A at an existing subfolder and SKLAD_DRIVE_B at one that does not exist.
 * It also makes the temporary folder current, so relative paths land inside it. The tests cover
 * host_path's lowercasing and confinement, drive_ready, and FUN_FOLDER's folder creation and its
 * unready-drive message.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ui/app_screen.h"
#include "ui/drives.h"

using namespace sklad;
namespace fs = std::filesystem;

namespace {

class DrivesTest : public sklad::testing::AppScreenTest {
  protected:
    fs::path dir;
    fs::path cwd;
    void SetUp() override {
        char tmpl[] = "/tmp/drivesXXXXXX";
        dir = mkdtemp(tmpl);
        fs::create_directory(dir / "pen");
        setenv("SKLAD_DRIVE_A", (dir / "pen").c_str(), 1);
        setenv("SKLAD_DRIVE_B", (dir / "missing").c_str(), 1);
        cwd = fs::current_path();
        // The old working directory is saved first, because TearDown must switch back to it before
        // remove_all deletes the folder that is current.
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(cwd);
        unsetenv("SKLAD_DRIVE_A");
        unsetenv("SKLAD_DRIVE_B");
        fs::remove_all(dir);
    }
};

}  // namespace

TEST_F(DrivesTest, PathsOnThisHost) {
    EXPECT_EQ(host_path("rob\\D03"), fs::path("rob/d03"));
    EXPECT_EQ(host_path("A:\\KOPIA\\24"), dir / "pen" / "kopia" / "24");
    EXPECT_EQ(host_path("A:\\..\\..\\etc"), dir / "pen" / "etc");  // never out of the drive's folder
    EXPECT_EQ(host_path("Q:\\X"), fs::path());                    // no folder for Q: here
    EXPECT_TRUE(drive_ready('a'));
    EXPECT_FALSE(drive_ready('B'));
}

TEST_F(DrivesTest, FunFolderCreatesFoldersOrReportsAnUnreadyDrive) {
    EXPECT_TRUE(FUN_FOLDER(""));
    EXPECT_TRUE(FUN_FOLDER("\\PDF\\24\\01\\"));
    EXPECT_TRUE(fs::is_directory(dir / "pdf" / "24" / "01"));
    EXPECT_TRUE(FUN_FOLDER("A:\\MOJE DANE\\X"));
    EXPECT_TRUE(fs::is_directory(dir / "pen" / "mojedane" / "x"));  // blanks dropped

    bool seen = false;
    // Alt-Z is queued before FUN_FOLDER is called, so its hotkey reads row 17 while the
    // unready-drive message is on screen.
    SETKEY(K_ALT_Z, [&] { seen = hc.row(17).find("Dysk B nie gotowy") != std::string::npos; });
    hc.keys("Alt-Z");
    auto start = hc.clock().seconds();
    EXPECT_FALSE(FUN_FOLDER("B:\\KOPIA"));
    EXPECT_TRUE(seen);
    // The message is expected to hold for two seconds of the test clock before FUN_FOLDER returns
    // false.
    EXPECT_NEAR(hc.clock().seconds() - start, 2.0, 0.01);
    SETKEY(K_ALT_Z, {});
}
