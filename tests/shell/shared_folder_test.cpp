// The permission check of a data folder shared by several Unix accounts.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "data/shared_folder.h"
#include "station_fixture.h"

using namespace sklad;
using namespace sklad::testing;

namespace {

// The umask is set to 022 for each test and put back after, since folder_permissions may change it
// for the process.
class SharedFolderTest : public StationTest {
  protected:
    mode_t saved_mask = 0;
    void SetUp() override {
        StationTest::SetUp();
        saved_mask = ::umask(022);
    }
    void TearDown() override {
        ::umask(saved_mask);
        StationTest::TearDown();
    }
    // umask can only be read by setting it, so it is set to 0 and at once given back its old
    // value.
    static mode_t current_mask() {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }
    // True if any problem line contains `what` as a substring.
    static bool mentions(const FolderCheck& s, const std::string& what) {
        return std::any_of(s.problems.begin(), s.problems.end(),
                           [&](const std::string& line) { return line.find(what) != std::string::npos; });
    }
};

// A 0700 folder is used by one account only, so nothing is reported and the umask stays 022.
TEST_F(SharedFolderTest, APrivateFolderIsLeftAlone) {
    fs::permissions(".", fs::perms(0700));
    write("firma.dbf", "x");
    const FolderCheck s = folder_permissions();
    EXPECT_TRUE(s.can_work);
    EXPECT_TRUE(s.problems.empty());
    EXPECT_EQ(current_mask(), mode_t(022));
}

// Each symbolic link is listed with its target, even one that points nowhere; the copy may still
// work.
TEST_F(SharedFolderTest, EveryLinkIsListed) {
    fs::permissions(".", fs::perms(0700));
    fs::create_directories("24/01");
    fs::create_symlink("/etc/hostname", "24/01/dow1.ntx");
    fs::create_symlink("/nowhere", "parametr.tmp");
    const FolderCheck s = folder_permissions();
    EXPECT_TRUE(s.can_work);
    EXPECT_TRUE(mentions(s, "24/01/dow1.ntx: dowiazanie symboliczne do /etc/hostname - program go nie otworzy, usun je"));
    EXPECT_TRUE(mentions(s, "parametr.tmp: dowiazanie symboliczne do /nowhere"));
}

// A group-writable folder without setgid is reported for the current folder and for 24/01, but not
// for 24, which has 02775. firma.dbf at 0644 lacks group write, while zn.dbf at 0664 passes. The
// umask becomes 002.
TEST_F(SharedFolderTest, AGroupFolderMustPassItsGroupOnAndKeepGroupWrite) {
    ::chmod(".", 0775);
    fs::create_directories("24/01");
    ::chmod("24", 02775);
    ::chmod("24/01", 0775);
    write("firma.dbf", "x");
    ::chmod("firma.dbf", 0644);
    write("zn.dbf", "x");
    ::chmod("zn.dbf", 0664);

    const FolderCheck s = folder_permissions();
    EXPECT_TRUE(s.can_work);
    EXPECT_TRUE(mentions(s, fs::current_path().string() + ": folder nie przekazuje grupy nowym plikom (chmod g+s)"));
    EXPECT_TRUE(mentions(s, "24/01: folder nie przekazuje grupy nowym plikom (chmod g+s)"));
    EXPECT_TRUE(mentions(s, "firma.dbf: grupa nie moze zapisywac (chmod g+w)"));
    EXPECT_FALSE(mentions(s, "zn.dbf"));
    EXPECT_FALSE(mentions(s, "24:"));
    EXPECT_EQ(current_mask(), mode_t(002));  // what this copy creates stays writable for the group
}

// Setgid on the folder and group write on the table leave nothing to report.
TEST_F(SharedFolderTest, AWellPreparedFolderPasses) {
    ::chmod(".", 02775);
    write("firma.dbf", "x");
    ::chmod("firma.dbf", 0664);
    EXPECT_TRUE(folder_permissions().problems.empty());
    EXPECT_TRUE(check_data_folder());
}

// The problems and a pointer to README.md must be on screen while the program waits, and row 1 is
// blank again afterwards.
TEST_F(SharedFolderTest, TheProblemsAreShownAtStart) {
    ::chmod(".", 0775);
    write("firma.dbf", "x");
    ::chmod("firma.dbf", 0644);
    EXPECT_TRUE(check_data_folder());  // this copy may still work; the others are warned
    EXPECT_TRUE(screen.backend().seen_while_waiting(" Folder danych nie jest gotowy do pracy kilku kont:"));
    EXPECT_TRUE(screen.backend().seen_while_waiting(" firma.dbf: grupa nie moze zapisywac (chmod g+w)"));
    EXPECT_TRUE(screen.backend().seen_while_waiting("README.md"));
    EXPECT_EQ(screen.row(1), "");  // the screen is put back
}

// The superuser writes regardless of mode bits, so the test is skipped for it. The mode is put
// back right after the check, before the expectations run.
TEST_F(SharedFolderTest, AFolderThisAccountCannotWriteStopsTheCopy) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write anywhere";
    ::chmod(".", 0555);
    const FolderCheck s = folder_permissions();
    ::chmod(".", 0755);
    EXPECT_FALSE(s.can_work);
    EXPECT_TRUE(mentions(s, "Brak prawa zapisu w folderze danych"));
}

}  // namespace
