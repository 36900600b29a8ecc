// The operator log: session entries, their gates, the audit file, the rotations into archives
// and appends of several processes at once.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>

#include "data/operator_log.h"
#include "platform/text/cp852.h"
#include "station_fixture.h"

using namespace sklad;
using namespace sklad::testing;

namespace {

// The defaults here, J_KANTY "T" with an empty SESJE.TXT present, let the modes P, K and 3 all
// write. The table in EntriesAreKeptOnlyWhereTheSettingAndTheInstallationAskForThem shows other
// combinations that stop them.
class OperatorLogTest : public StationTest {
  protected:
    void SetUp() override {
        StationTest::SetUp();
        J_KANTY = "T";
        M_NAZWISKO = "Kowalski";
        write("SESJE.TXT", "");
    }
    // Sets the file's modification time to noon on 1 June of `year`, since tm_mon counts from 0.
    // mktime reads the fields as local time, and the result is turned from a system_clock point
    // into a file_clock point for last_write_time. This lets a test make a log look as if it was
    // written in another year.
    static void date_file(const fs::path& p, int year) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = 5;
        t.tm_mday = 1;
        t.tm_hour = 12;
        const auto sys = std::chrono::system_clock::from_time_t(std::mktime(&t));
        fs::last_write_time(p, std::chrono::file_clock::from_sys(sys));
    }
};

// The P and K entries put the name in a 30-column field (8 letters plus 22 spaces), while the 3
// and E entries use the bare name. kWhen is the date and time column that every expected entry
// begins with.
const std::string kName30 = "Kowalski" + std::string(22, ' ');
const std::string kWhen = "15.01.2024  08:00  ";

TEST_F(OperatorLogTest, SessionEntries) {
    struct Case {
        const char* mode;
        std::string lines;
    } cases[] = {
        {"P", std::string(80, '=') + "\r\n" + kWhen + kName30 + " wlaczyl  komputer\r\n"},
        {"K", kWhen + kName30 + " wylaczyl komputer\r\n" + std::string(80, '=') + "\r\n"},
        {"3", std::string(80, '*') + "\r\n" + kWhen + "Kowalski kombinowal z karta stalego klienta\r\n" + std::string(80, '*') + "\r\n"},
    };
    // The file is removed before each mode, so the comparison covers only that one call's lines,
    // each ending in "\r\n".
    for (const Case& c : cases) {
        fs::remove("operator.txt");
        EXPECT_TRUE(CZAS_PRACY(c.mode));
        EXPECT_EQ(read("operator.txt"), c.lines) << c.mode;
    }
    // Mode E writes the running program's path, which differs between machines, so it is matched
    // with a regex and not compared as a whole.
    fs::remove("operator.txt");
    EXPECT_TRUE(CZAS_PRACY("E"));
    EXPECT_TRUE(std::regex_match(read("operator.txt"),
                                 std::regex(std::string(80, 'E') + "\r\n" + kWhen + "Kowalski uruchamial /.*shell_tests\r\n" +
                                            std::string(80, 'E') + "\r\n")))
        << read("operator.txt");
}

// The older line is stored as code page 852 bytes. New entries are stored in UTF-8, as the UTF-8
// literals checked against the file show. read_log_text gives the whole file back in 852, with the
// older line unchanged.
TEST_F(OperatorLogTest, TheLogIsWrittenInUtf8AndReadBackInTheProgramsCodePage) {
    const std::string older = std::string("stara linia ł"_852) + "\r\n";  // written before, in code page 852
    write("operator.txt", older);
    M_NAZWISKO = std::string("Łukasz Żółw"_852);
    EXPECT_TRUE(CZAS_PRACY("3"));
    EXPECT_TRUE(TWORZ_KANT(1, "dowód FV 12"_852));
    const std::string log = read("operator.txt");
    EXPECT_NE(log.find(kWhen + "Łukasz Żółw kombinowal z karta stalego klienta\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("\r\ndowód FV 12\r\n"), std::string::npos) << log;
    const std::string shown = read_log_text("OPERATOR.TXT");
    EXPECT_EQ(shown.substr(0, older.size()), older);
    EXPECT_NE(shown.find("Łukasz Żółw kombinowal"_852), std::string::npos);
    EXPECT_NE(shown.find("dowód FV 12"_852), std::string::npos);
}

// HH picks the file: "24\\01" leads to rerozu/2024_01.txt. Each call appends one line ending in
// "\r\n", and text given in 852 is stored as UTF-8.
TEST_F(OperatorLogTest, TheFailureLogIsThePeriodsFileInItsFolderAddedTo) {
    HH = "24\\01";
    EXPECT_TRUE(failure_log("15.01.2024 08:00 ALFA    FV        1: 7 Łukasz kasuje dowod, "_852));
    EXPECT_TRUE(failure_log("15.01.2024 08:01: 0 ADMIN odtwarzal zbiory, SPECJALNE"));
    EXPECT_EQ(read("rerozu/2024_01.txt"),
              "15.01.2024 08:00 ALFA    FV        1: 7 Łukasz kasuje dowod, \r\n"
              "15.01.2024 08:01: 0 ADMIN odtwarzal zbiory, SPECJALNE\r\n");
    HH = "24\\02";
    EXPECT_TRUE(failure_log("x"));
    EXPECT_TRUE(fs::exists("rerozu/2024_02.txt")) << "each period its own file";
}

// Per the table, with J_KANTY "N" and the marker present, P is not written but 3 and E are. With
// "T" and no marker, only E is written. parametr.mem is removed in each round, so no settings file
// saved by one case is there for the next.
TEST_F(OperatorLogTest, EntriesAreKeptOnlyWhereTheSettingAndTheInstallationAskForThem) {
    struct Case {
        const char* kanty;
        bool marker;
        const char* mode;
        bool written;
    } cases[] = {
        {"N", true, "P", false}, {"N", true, "3", true},  {"N", true, "E", true},
        {"T", false, "K", false}, {"T", false, "3", false}, {"T", false, "E", true},
    };
    for (const Case& c : cases) {
        fs::remove("operator.txt");
        fs::remove("parametr.mem");
        if (!c.marker) fs::remove("SESJE.TXT");
        if (c.marker) write("SESJE.TXT", "");
        J_KANTY = c.kanty;
        EXPECT_TRUE(CZAS_PRACY(c.mode));
        EXPECT_EQ(fs::exists("operator.txt"), c.written) << c.kanty << " " << c.marker << " " << c.mode;
    }
}

// Clearing J_DAT_OPE before reading the settings back proves that its dd.mm.yyyy value comes from
// parametr.mem.
TEST_F(OperatorLogTest, TheLogsTimeIsSavedWithTheSettings) {
    EXPECT_TRUE(CZAS_PRACY("P"));
    const std::string settings = read("parametr.mem");
    EXPECT_NE(settings.find("J_DAT_OPE"), std::string::npos);
    J_DAT_OPE = "";
    read_settings_file(PrinterModel::FromFile);
    EXPECT_TRUE(std::regex_match(J_DAT_OPE, std::regex("\\d\\d\\.\\d\\d\\.\\d{4}"))) << J_DAT_OPE;
}

// A log dated in 2023 is appended after the existing content of oper2023.txt. operator.txt then
// restarts and holds only the new K entry.
TEST_F(OperatorLogTest, LastYearsLogIsAddedToItsArchive) {
    write("operator.txt", "from 2023\r\n");
    date_file("operator.txt", 2023);
    write("oper2023.txt", "kept\r\n");
    EXPECT_TRUE(CZAS_PRACY("K"));
    EXPECT_EQ(read("oper2023.txt"), "kept\r\nfrom 2023\r\n");
    EXPECT_EQ(read("operator.txt").find("from 2023"), std::string::npos);
    EXPECT_NE(read("operator.txt").find("wylaczyl komputer"), std::string::npos);
}

// A folder with the log's name makes writing fail. CZAS_PRACY then returns false and shows
// "Problem_" followed by six digits, and TWORZ_KANT fails as well.
TEST_F(OperatorLogTest, ALogThatCannotBeMadeSaysSo) {
    fs::create_directory("operator.txt");
    EXPECT_FALSE(CZAS_PRACY("P"));
    ASSERT_FALSE(screen.messages().empty());
    EXPECT_TRUE(std::regex_match(screen.messages().back(), std::regex("Problem_\\d{6}"))) << screen.messages().back();
    EXPECT_FALSE(TWORZ_KANT(0));
}

// Mode 0 only creates an empty file. Mode 1 appends the text plus "\r\n", while mode 2 appends the
// text exactly as given.
TEST_F(OperatorLogTest, AuditEvents) {
    EXPECT_TRUE(TWORZ_KANT(0));
    EXPECT_EQ(read("operator.txt"), "");
    EXPECT_TRUE(TWORZ_KANT(1, "FV-1 zmieniono"));
    EXPECT_TRUE(TWORZ_KANT(2, "a\r\nb\r\n"));
    EXPECT_EQ(read("operator.txt"), "FV-1 zmieniono\r\na\r\nb\r\n");

    fs::remove("operator.txt");
    fs::remove("parametr.mem");
    J_KANTY = "N";
    EXPECT_TRUE(TWORZ_KANT(0));
    EXPECT_FALSE(fs::exists("operator.txt"));
}

// With period 24\01 open, the log moves into the previous month's archive, 2023_12. A second call
// finds that archive and moves nothing. With the earlier period 23\12 open, the log also stays.
TEST_F(OperatorLogTest, MonthlyArchiveWhileTodaysPeriodIsOpen) {
    HH = "24\\01";
    write("operator.txt", "styczen\r\n");
    archive_operator_log();
    EXPECT_EQ(read("operator/2023_12.txt"), "styczen\r\n");
    EXPECT_EQ(read("operator.txt"), "");

    write("operator.txt", "znowu\r\n");
    archive_operator_log();  // that month's archive exists: nothing moves
    EXPECT_EQ(read("operator/2023_12.txt"), "styczen\r\n");
    EXPECT_EQ(read("operator.txt"), "znowu\r\n");

    fs::remove("operator/2023_12.txt");
    HH = "23\\12";  // an earlier period is open
    archive_operator_log();
    EXPECT_EQ(read("operator.txt"), "znowu\r\n");
}

// The DOS-style upper-case path maps to operator/2024_01.txt; the log is appended after "old" and
// then emptied.
TEST_F(OperatorLogTest, ArchivingAddsToAnArchiveThatExists) {
    write("operator.txt", "new\r\n");
    write("operator/2024_01.txt", "old\r\n");
    EXPECT_TRUE(KAS_KANTY("OPERATOR\\2024_01.TXT"));
    EXPECT_EQ(read("operator/2024_01.txt"), "old\r\nnew\r\n");
    EXPECT_EQ(read("operator.txt"), "");
}

// Four forked children each append 300 lines of one letter repeated 60 times. Every line read back
// (getline keeps the "\r") must be a single letter, and 1200 lines must be found. The children
// leave with _exit, so they skip the exit handlers and static destructors inherited from the test
// process.
TEST_F(OperatorLogTest, LinesOfProcessesWritingAtOnceNeverMix) {
    constexpr int kProcesses = 4, kLines = 300;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0; i < kLines; ++i) DOKLEJ_TXT("bledy.txt", std::string(60, static_cast<char>('a' + p)));
            _exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    std::istringstream in(read("bledy.txt"));
    int lines = 0;
    for (std::string line; std::getline(in, line); ++lines)
        EXPECT_TRUE(std::regex_match(line, std::regex("([a-d])\\1{59}\r"))) << line;
    EXPECT_EQ(lines, kProcesses * kLines);
}

}  // namespace
