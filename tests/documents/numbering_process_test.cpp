// Numbers drawn at saving by several real copies on one folder at once.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>
#include <thread>

#include "documents/numbering.h"
#include "kinds_fixture.h"
#include "platform/console/headless.h"

using namespace sklad;
using namespace sklad::kinds_fixture;

namespace {

namespace pc = platform::console;

// One copy saving `count` documents of `rd`: each number drawn under the kind's lock and its
// header appended before the lock goes. A busy kind is tried again, as the operator would.
void save_documents(const std::string& rd, int count) {
    // Runs in a forked child. Its work areas are reset and it opens the counter table "slow" and
    // the header table "dowod" itself, instead of using handles inherited from the parent.
    reset_workareas();
    // A headless console with a 1 ms wait clock keeps any waits shown while the kind is busy from
    // slowing the retries.
    pc::Console console(std::make_unique<pc::HeadlessBackend>(), std::make_unique<pc::ShortWaitClock>(pc::Millis{1}));
    install_console(&console);
    DBSELECTAREA(9);
    // Exit codes tell the parent what failed: 4 a table would not open, 5 no header could be
    // appended, 6 an allocation failed for a reason other than a busy kind.
    if (!NET_USE("24\\01\\slow", "slow", false, 5)) _exit(4);
    ORDLISTADD("24\\01\\slow");
    DBSELECTAREA(6);
    if (!NET_USE("24\\01\\dowod", "dowod", false, 5)) _exit(4);
    ORDLISTADD("24\\01\\dowod1");
    ORDLISTADD("24\\01\\dowod2");
    for (int saved = 0; saved < count;) {
        // The callback receives the drawn number. It appends and commits the header, then DBUNLOCK
        // releases the appended record.
        const Allocation a = NADAJ_NRD(rd, "", [&rd](const std::string& number) {
            DBSELECTAREA(6);
            if (!ADD_REC(30)) _exit(5);
            FIELDPUT("RD", rd);
            FIELDPUT("NRD", number);
            DBCOMMIT();
            DBUNLOCK();
        });
        if (a.ok) ++saved;
        else if (a.message.rfind("Zajety", 0) != 0) _exit(6);
    }
    // _exit ends the child without running the test runner's exit handlers or static destructors,
    // which belong to the parent's copy.
    install_console(nullptr);
    _exit(0);
}

struct Outcome {
    std::set<std::string> numbers;
    long headers = 0;
    long long highest = 0;
};

// Forks `copies` children, each saving `each` documents. save_documents always ends in _exit, so a
// child never returns into the loop. The headers are then read straight from the dowod file.
Outcome run_copies(const std::string& rd, int copies, int each) {
    reset_workareas();  // the children open their own files
    std::vector<pid_t> children;
    for (int i = 0; i < copies; ++i) {
        const pid_t pid = fork();
        if (pid == 0) save_documents(rd, each);
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    Outcome o;
    table::Table dowod(table_file("24\\01\\dowod"));
    // Counts every undeleted header of rd, collecting distinct numbers and the highest value, so
    // duplicates show as a set smaller than the count.
    for (uint32_t r = 1; r <= dowod.dbf().count(); ++r) {
        dowod.go_to(r);
        if (dowod.deleted() || std::get<std::string>(dowod.get("RD")) != rd) continue;
        ++o.headers;
        const std::string number = std::get<std::string>(dowod.get("NRD"));
        o.numbers.insert(number);
        o.highest = std::max(o.highest, nrd_value(number));
    }
    return o;
}

// Returns the NRD counter of rd's record in slow, or -1 when the kind has no record.
long long counter_on_disk(const std::string& rd) {
    table::Table slow(table_file("24\\01\\slow"));
    for (uint32_t r = 1; r <= slow.dbf().count(); ++r) {
        slow.go_to(r);
        if (std::get<std::string>(slow.get("RD")) == rd) return std::get<Decimal>(slow.get("NRD")).to_int();
    }
    return -1;
}

TEST_F(KindsTest, FourCopiesSavingAtOnceNeverShareANumber) {
    // 4 x 500 = 2000 headers. A set of 2000 means no number was shared, and a highest of 2000
    // means none was skipped.
    const Outcome o = run_copies("FV ", 4, 500);
    EXPECT_EQ(o.headers, 2000);
    EXPECT_EQ(o.numbers.size(), 2000u) << "every number once";
    EXPECT_EQ(o.highest, 2000) << "no gaps either";
    EXPECT_EQ(counter_on_disk("FV "), o.highest) << "the counter at the highest";
}

TEST_F(KindsTest, FourCopiesSavingAtOnceWithGapClosingNeverShareANumber) {
    // ZIKO.TXT turns gap closing on. With the counter at 30 and headers 1, 2, 3 and 10, the 2000
    // new numbers all go above the counter, giving 2004 headers and a highest of 30 + 2000 = 2030.
    touch("ZIKO.TXT");
    set_counter("PZ", 30);
    add_headers("PZ", {1, 2, 3, 10});  // gaps below the counter that other copies may be filling
    const Outcome o = run_copies("PZ ", 4, 500);
    EXPECT_EQ(o.headers, 2004);
    EXPECT_EQ(o.numbers.size(), 2004u) << "every number once";
    EXPECT_EQ(counter_on_disk("PZ "), o.highest);
    EXPECT_EQ(o.highest, 2030);
}

}  // namespace
