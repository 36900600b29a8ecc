// Real copies on one period: two of them reserving the last units of a card at once, and a copy
// killed while its lines hold reservations.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "data/catalogue.h"
#include "documents/reservations.h"
#include "line_reserve_fixture.h"
#include "platform/console/clock.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "ui/console.h"

using namespace sklad;
using namespace sklad::line_fixture;

namespace {

namespace pc = platform::console;
namespace fs = std::filesystem;

// Virtual time for the program, but each wait also takes a little real time, so a lock retry
// outlasts the other copy's short hold of the card.
class PacedClock final : public pc::Clock {
  public:
    pc::LocalTime now() const override { return virtual_.now(); }
    pc::Millis ticks() const override { return virtual_.ticks(); }
    void sleep(pc::Millis d) override {
        virtual_.advance(d);
        std::this_thread::sleep_for(std::min(d, pc::Millis(50)));
    }

  private:
    pc::VirtualClock virtual_;
};

class LineProcessTest : public LineTest {
  protected:
    // A copy of the program as workstation `station`: its own console, the period's cards and its
    // own entry table; `work` runs in it and its end is the copy's end.
    static pid_t copy(int station, const std::function<void()>& work) {
        const pid_t pid = fork();
        if (pid != 0) return pid;
        int rc = 0;
        try {
            pc::Console console(std::make_unique<pc::HeadlessBackend>(), std::make_unique<PacedClock>());
            install_console(&console);
            reset_workareas();
            STACJA = station;
            DBSELECTAREA(2);
            if (!NET_USE("24\\01\\as", "as", false, 1)) _exit(4);
            for (const IndexFile& ix : as_indexes(DBSTRUCT())) ORDLISTADD("24\\01\\" + ix.file);
            if (!NOWE_DD()) _exit(5);
            work();
            install_console(nullptr);
        } catch (const std::exception& e) {
            fprintf(stderr, "copy %d: %s\n", station, e.what());
            rc = 3;
        }
        _exit(rc);
    }
    static int wait_for(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) return -WTERMSIG(status);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A file barrier in real time: each copy says it is here and waits for the others.
    static void meet(const std::string& name, int who, int n) {
        std::ofstream(name + std::to_string(who)) << "x";
        for (int tries = 0; tries < 1000; ++tries) {
            int here = 0;
            for (int i = 0; i < n; ++i) here += fs::exists(name + std::to_string(i));
            if (here == n) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    static std::string read(const std::string& file) {
        std::ifstream in(file);
        std::string s;
        std::getline(in, s);
        return s;
    }
    // The card's field from disk, after the copies are gone.
    Decimal on_disk(const std::string& code, const char* field) {
        DBSELECTAREA(2);
        DBCLOSEAREA();
        EXPECT_TRUE(NET_USE("24\\01\\as", "as", false, 1));
        for (const IndexFile& ix : as_indexes(DBSTRUCT())) ORDLISTADD("24\\01\\" + ix.file);
        return card(code, field);
    }
};

TEST_F(LineProcessTest, TwoCopiesAfterTheLastFiveUnitsOneGetsThem) {
    for (int round = 1; round <= 3; ++round) {
        const std::string code = "R" + std::to_string(round);
        add_card(code, "5");
        const std::string barrier = "go" + std::to_string(round) + "_";
        std::vector<pid_t> pids;
        // A third copy holds the card while the two start, so both are inside their step at once.
        pids.push_back(copy(20, [&] {
            TableScope as("as", 1);
            std::string key = "1" + code;
            key.resize(9, ' ');
            if (!DBSEEK(Value(key)) || !REC_LOCK(1)) _exit(6);
            meet(barrier, 2, 3);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            DBUNLOCK();
        }));
        for (int who = 0; who < 2; ++who)
            pids.push_back(copy(11 + who, [&, who] {
                DBSELECTAREA(4);
                DBAPPEND();
                DBCOMMIT();
                meet(barrier, who, 3);
                const Taken t = REZ_RE("1", code, Decimal(5), {});
                std::ofstream(barrier + "got" + std::to_string(who))
                    << (t.done ? "done " : "busy ") << t.decision.quantity.to_string(0) << ' ' << t.decision.accepted
                    << ' ' << line_reserved().to_string(0);
            }));
        for (pid_t pid : pids) ASSERT_EQ(wait_for(pid), 0);
        const std::string a = read(barrier + "got0"), b = read(barrier + "got1");
        // One copy gets the five, the other is offered what is left: nothing, refused.
        EXPECT_TRUE((a == "done 5 1 5" && b == "done 0 0 0") || (a == "done 0 0 0" && b == "done 5 1 5"))
            << "round " << round << ": " << a << " / " << b;
        EXPECT_EQ(on_disk(code, "REZERWA0"), Decimal(5)) << "round " << round;
    }
}

TEST_F(LineProcessTest, AKilledCopysLinesGiveBackExactlyWhatTheyHeld) {
    add_card("A1", "10");
    add_card("B2", "10");
    new_line();
    ASSERT_TRUE(REZ_RE("1", "A1", Decimal(1), {}).done);  // this copy's own line stays
    const pid_t pid = copy(11, [] {
        DBSELECTAREA(4);
        DBAPPEND();
        REZ_RE("1", "A1", Decimal(2), {});
        DBAPPEND();
        REZ_RE("1", "B2", Decimal(12), {});  // cut to the 10 there are
        DBAPPEND();
        REZ_RE("1", "B2", Decimal(1), {});  // nothing left: holds nothing
        kill(getpid(), SIGKILL);
    });
    ASSERT_EQ(wait_for(pid), -SIGKILL);
    EXPECT_EQ(on_disk("A1", "REZERWA0"), Decimal(3));
    EXPECT_EQ(on_disk("B2", "REZERWA0"), Decimal(10));

    // The dead copy's entry table is released as its next start does: exactly what each line held.
    DBSELECTAREA(14);
    ASSERT_TRUE(NET_USE("rob\\d11", "dead", true, 1));
    ASSERT_TRUE(release_reservations_of("dead"));
    EXPECT_EQ(on_disk("A1", "REZERWA0"), Decimal(1));
    EXPECT_EQ(on_disk("B2", "REZERWA0"), Decimal(0));
}

}  // namespace
