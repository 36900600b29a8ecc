/*
 * Tests shared table access in this layer. Record, file and append locks retry until their time
 * runs out, measured on the fixture's simulated clock except in one real-time case. NET_USE opens
 * tables exclusive or shared against a Holder that keeps the table in another process. Appends
 * from several forked processes all arrive exactly once. FILE_X matches file names regardless of
 * case and blanks. TWORZ recreates tables empty and keeps DOWOD.LOG. failure_advice words the
 * message an operator sees. Each test starts from licznik with one unlocked record, open in area
 * 1.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "data/access.h"
#include "data/engine.h"
#include "holder.h"
#include "platform/table/table.h"
#include "platform/table/workarea_fixture.h"
#include "ui/app_screen.h"
#include "ui/console.h"

using namespace sklad;
namespace fs = std::filesystem;
namespace table = platform::table;
using sklad::testing::Holder;

namespace {

// Layout of the test table licznik: a 3-character NR and a 10-digit whole number N.
const std::vector<FieldDef> kCounter = {{"NR", FieldType::Character, 3, 0}, {"N", FieldType::Numeric, 10, 0}};

class AccessTest : public sklad::testing::AppScreenTest {
  protected:
    // The folders 24/01 and rob are made for the TWORZ and workstation tests. The one appended
    // record is unlocked at once, so a Holder can lock record 1.
    void SetUp() override {
        reset_workareas();
        fs::create_directories("24/01");
        fs::create_directories("rob");
        DBCREATE("licznik", kCounter);
        DBSELECTAREA(1);
        ASSERT_TRUE(DBUSEAREA(false, "licznik", "licznik"));
        ASSERT_TRUE(ADD_REC(1));
        DBUNLOCK();
    }
    void TearDown() override { reset_workareas(); }
    // hc's clock is simulated in most tests, so waits come out as exact values and are compared
    // with EXPECT_DOUBLE_EQ.
    double waited() { return hc.clock().seconds() - start_; }
    void start() { start_ = hc.clock().seconds(); }

    table_fixture::ScratchFolder dir{true};
    double start_ = 0;
};

}  // namespace

TEST_F(AccessTest, RecLockRetriesForItsTimeInHalfSecondSteps) {
    Holder other("licznik.dbf", Holder::Record);
    DBGOTO(1);
    struct Case {
        double seconds;
        double waits;
    } cases[] = {{1, 1.0}, {10, 10.0}, {0.5, 0.5}};
    for (const auto& c : cases) {
        start();
        // With the record held elsewhere, REC_LOCK(s) fails after waiting exactly s seconds: 1, 10
        // and 0.5 in the cases above.
        EXPECT_FALSE(REC_LOCK(c.seconds));
        EXPECT_DOUBLE_EQ(waited(), c.waits) << c.seconds;  // REC_LOCK(1): three attempts, about a second
    }
    start();
    // A key ends the wait after the first half second, and REC_LOCK consumes it, so NEXTKEY then
    // returns 0.
    hc.keys("a");  // a key shortens a wait (and is consumed)
    EXPECT_FALSE(REC_LOCK(1));
    EXPECT_DOUBLE_EQ(waited(), 0.5);
    EXPECT_EQ(NEXTKEY(), 0);
    start();
    // FIL_LOCK(2) gives up after exactly 2 seconds.
    EXPECT_FALSE(FIL_LOCK(2));
    EXPECT_DOUBLE_EQ(waited(), 2.0);
}

TEST_F(AccessTest, RecLockGetsTheRecordWhenTheOtherCopyLetsGo) {
    // Real waits here: the other process lets go after 0.6 s of real time.
    platform::console::testing::HeadlessConsole real;
    auto backend = std::make_unique<platform::console::HeadlessBackend>();
    // A console with a real clock is installed, because the Holder releases the record after 0.6 s
    // of real time, which a simulated clock would not wait for.
    platform::console::Console console(std::move(backend), std::make_unique<platform::console::RealClock>());
    install_console(&console);
    {
        Holder other("licznik.dbf", Holder::Record, 0.6);
        DBGOTO(1);
        // REC_LOCK(5) succeeds once the other process lets go, well inside its 5 seconds.
        EXPECT_TRUE(REC_LOCK(5));
        FIELDPUT("n", Value(Decimal(7)));
        DBUNLOCK();
    }
    // hc's console is put back after the Holder's scope ends, so later code runs on the simulated
    // clock again.
    install_console(&hc.console());
    DBGOTO(1);
    EXPECT_EQ(field_number("n"), Decimal(7));
}

TEST_F(AccessTest, AddRecWaitsForTheAppendLock) {
    Holder other("licznik.dbf", Holder::Table);
    start();
    // While the Holder has the whole table locked, ADD_REC(1) fails after 1.0 s and the table
    // still has its one record.
    EXPECT_FALSE(ADD_REC(1));
    EXPECT_DOUBLE_EQ(waited(), 1.0);
    EXPECT_EQ(LASTREC(), 1);
}

TEST_F(AccessTest, NetUseExclusiveAgainstASharedHolder) {
    // Closes this process's own open of licznik, so only the Holder's shared open stands in the
    // way.
    DBCLOSEALL();
    Holder other("licznik.dbf", Holder::Shared);
    bool shown = false;
    // The Alt-Z hot key runs during NET_USE's wait and checks that row 17 then shows the opening
    // message.
    SETKEY(K_ALT_Z, [&] { shown = hc.row(17).find("Otwieram plik licznik.dbf") != std::string::npos; });
    hc.keys("Alt-Z");
    start();
    EXPECT_FALSE(NET_USE("licznik", "licznik", true, 3));
    EXPECT_TRUE(shown);
    EXPECT_DOUBLE_EQ(waited(), 2.0);  // three attempts one second apart
    // The message row is cleared once NET_USE gives up.
    EXPECT_EQ(hc.row_trimmed(17), "");
    EXPECT_TRUE(NET_USE("licznik", "licznik", false, 1));  // shared opens coexist
    SETKEY(K_ALT_Z, {});
}

TEST_F(AccessTest, NetUseOfWorkstationTablesShowsNoMessage) {
    // Program paths use backslashes; the Holder below gets the host path of the same file.
    DBCREATE("rob\\d03", kCounter);
    // shown starts true, so the check fails if the hot key never ran.
    bool shown = true;
    SETKEY(K_ALT_Z, [&] { shown = hc.row(17).find("Otwieram") != std::string::npos; });
    {
        Holder other("rob/d03.dbf", Holder::Shared);
        hc.keys("Alt-Z");
        DBSELECTAREA(4);
        EXPECT_FALSE(NET_USE("rob\\d03", "dd", true, 2));
    }
    EXPECT_FALSE(shown);
    // After the Holder's scope ends, the exclusive open succeeds at once.
    EXPECT_TRUE(NET_USE("rob\\d03", "dd", true, 1));
    SETKEY(K_ALT_Z, {});
}

TEST_F(AccessTest, AddRecFromSeveralProcessesNeverLosesOrDoublesARecord) {
    DBCLOSEALL();
    // Four processes append 150 records each, under NET_USE shared opens.
    constexpr int kProcs = 4, kEach = 150;
    std::vector<pid_t> kids;
    for (int p = 0; p < kProcs; ++p) {
        pid_t pid = fork();
        if (pid == 0) {
            // Each child resets its work areas and opens licznik itself, so it shares no open
            // table with the parent. A child exits with 2 if the open fails and 3 if an append
            // fails.
            reset_workareas();
            DBSELECTAREA(1);
            if (!NET_USE("licznik", "licznik", false, 5)) _exit(2);
            for (int i = 0; i < kEach; ++i) {
                if (!ADD_REC(0)) _exit(3);
                FIELDPUT("nr", Value(std::to_string(p)));
                FIELDPUT("n", Value(Decimal(i)));
                DBUNLOCK();
            }
            DBCLOSEALL();
            _exit(0);
        }
        kids.push_back(pid);
    }
    for (pid_t k : kids) {
        int status = 0;
        waitpid(k, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_TRUE(NET_USE("licznik", "licznik", false, 1));
    std::set<std::pair<std::string, long long>> seen;
    for (DBGOTOP(); !EOF(); DBSKIP()) seen.insert({field_text("nr"), field_number("n").to_int()});
    // The set counts distinct (nr, n) pairs, and each child writes its own nr with n from 0 to
    // 149. A lost or doubled append would leave fewer than 1 + 4 × 150 = 601 pairs, or a record
    // count other than 601.
    EXPECT_EQ(LASTREC(), 1 + kProcs * kEach);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(1 + kProcs * kEach));
}

TEST_F(AccessTest, FileXIgnoresCaseAndBlanks) {
    std::ofstream("parametr.txt") << "x";
    std::ofstream("rob/Wydruk03.PRN") << "x";
    struct Case {
        const char* name;
        bool found;
    } cases[] = {{"PARAMETR.TXT", true}, {" parametr.txt ", true}, {"PARA METR.TXT", true},
                 {"rob\\WYDRUK03.prn", true}, {"ROB\\wydruk*.prn", true}, {"brak.txt", false}, {"", false}};
    // Matching ignores case and blanks, even inner ones, and accepts backslashes and a * wildcard;
    // an empty name finds nothing.
    for (const auto& c : cases) EXPECT_EQ(FILE_X(c.name), c.found) << c.name;
    EXPECT_EQ(USUN_SPACJE(" a b  c "), "abc");
}

TEST_F(AccessTest, TworzRecreatesTablesEmpty) {
    // The spec is a path followed by groups of name, type, length and decimals; blanks inside the
    // groups are allowed.
    const std::string spec = "24\\01\\dowod,R_P       ,C,  1,  0,RD        ,C,  3,  0,NRD       ,C,  8,  0,"
                             "DATA      ,D,  8,  0,NETTO     ,N, 18,  4";
    ASSERT_TRUE(TWORZ(spec, true, 3));
    DBSELECTAREA(6);
    ASSERT_TRUE(NET_USE("24\\01\\dowod", "dowod", false, 1));
    auto s = DBSTRUCT();
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[4], (FieldDef{"NETTO", FieldType::Numeric, 18, 4}));
    ASSERT_TRUE(ADD_REC(1));
    DBUNLOCK();
    // Recreated while open in the selected area: closed first, then empty.
    ASSERT_TRUE(TWORZ(spec, true, 3));
    // TWORZ closes the selected area that had the table open, and the selection stays on area 6.
    EXPECT_FALSE(USED());
    EXPECT_EQ(SELECT(), 6);
    ASSERT_TRUE(NET_USE("24\\01\\dowod", "dowod", false, 1));
    EXPECT_EQ(LASTREC(), 0);
    // The file strukt03.dbf is not left behind.
    EXPECT_FALSE(fs::exists("strukt03.dbf"));
}

TEST_F(AccessTest, TworzRefusesATableAnotherCopyHasOpen) {
    ASSERT_TRUE(TWORZ("24\\01\\as,MAG,C,1,0", true, 2));
    Holder other("24/01/as.dbf", Holder::Shared);
    // A table another process holds open shared is not recreated.
    EXPECT_FALSE(TWORZ("24\\01\\as,MAG,C,1,0,INDEKS,C,8,0", true, 2));
}

TEST_F(AccessTest, DowodLogKeepsTheNewestEntriesFirst) {
    ASSERT_TRUE(TWORZ("rob\\dowod01,RD,C,3,0", true, 1));
    // Creating a table under rob leaves no log entry.
    EXPECT_FALSE(fs::exists("DOWOD.LOG"));
    for (int i = 0; i < 13; ++i) ASSERT_TRUE(TWORZ("24\\01\\dowod,RD,C,3,0", true, 1));
    std::ifstream log("DOWOD.LOG");
    std::vector<std::string> lines;
    for (std::string l; std::getline(log, l);) lines.push_back(l);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 10), "15.01.2024");
    // The routine that called TWORZ by its name only, with the line.
    const std::string tail = ", plik: 24\\01\\dowod, TestBody(";
    EXPECT_NE(lines[0].find(tail), std::string::npos) << lines[0];
    // The text ", plik: " is 8 characters, so this substring starts at the logged path and runs on
    // through the routine name and line.
    const std::string routine = lines[0].substr(lines[0].find(tail) + 8);
    EXPECT_EQ(routine.find("::"), std::string::npos) << "no C++ signature";
    EXPECT_EQ(routine.find("void"), std::string::npos);
    // Entries end in "\r". The newest comes first, then a blank "\r" line, then only the ten
    // newest older ones; 13 runs leave 12 lines.
    EXPECT_EQ(lines[0].back(), '\r');
    EXPECT_EQ(lines[1], "\r");
    EXPECT_EQ(lines.size(), 2u + 10u);  // the new entry, a blank line, ten older entries
    EXPECT_TRUE(fs::exists("dowod_.txt"));

    // A table being upgraded is built as "dowod.new": the log names the table.
    ASSERT_TRUE(TWORZ("24\\01\\dowod.new,RD,C,3,0", true, 1));
    std::ifstream again("DOWOD.LOG");
    std::string first;
    std::getline(again, first);
    // The ".new" suffix of a table being upgraded is left out of the logged path.
    EXPECT_NE(first.find(", plik: 24\\01\\dowod, "), std::string::npos) << first;
}

// What the operator reads when a failure ends the work: the file, and what mends it.
TEST_F(AccessTest, FailureAdviceNamesTheFileAndWhatMendsIt) {
    // 70 characters plus "/prawa.dbf" make an 80-character path, longer than the 76-character line
    // limit, so the advice shortens it with "..." and keeps the end of the name.
    const std::string long_path = std::string(70, 'd') + "/prawa.dbf";
    struct Case {
        std::exception_ptr reason;
        std::string first, mends;
    } cases[] = {
        {std::make_exception_ptr(table::CorruptFile("24/01/dow1.ntx", "page outside the file")),
         "Uszkodzony indeks: 24/01/dow1.ntx", "(albo uruchomiony z argumentem 3)"},
        {std::make_exception_ptr(table::CorruptFile("prawa.dbf", "file is shorter than its 500 records")),
         "Uszkodzony plik: prawa.dbf", "dbtool repair prawa.dbf"},
        {std::make_exception_ptr(table::CorruptFile(long_path, "header is truncated")), "Uszkodzony plik: ...",
         "/prawa.dbf"},
        {std::make_exception_ptr(table::IoError("firma.dbf", "cannot write", 28)), "Blad pliku: firma.dbf",
         "miejsce na dysku"},
        {std::make_exception_ptr(std::runtime_error("bad_alloc")), "Nieoczekiwany blad programu.", "bledy.txt"},
    };
    for (const Case& c : cases) {
        try {
            std::rethrow_exception(c.reason);
        } catch (const std::exception& e) {
            const std::vector<std::string> lines = failure_advice(e);
            ASSERT_GE(lines.size(), 2u) << e.what();
            // rfind(prefix, 0) returning 0 means the first line starts with the prefix.
            EXPECT_EQ(lines[0].rfind(c.first, 0), 0u) << lines[0];
            bool mends = false;
            for (const std::string& l : lines) {
                // Every advice line fits in 76 characters, and at least one of them contains the
                // expected remedy.
                EXPECT_LE(l.size(), 76u) << l;
                mends = mends || l.find(c.mends) != std::string::npos;
            }
            EXPECT_TRUE(mends) << e.what();
        }
    }
}
