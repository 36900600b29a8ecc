// Two real processes on one period: an edit keeps another copy's posting, and two copies adding
// the same key end with one card.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/console/clock.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/console/keys.h"
#include "stock_fixture.h"

using namespace sklad;
using namespace sklad::stock_fixture;

namespace {

namespace pc = platform::console;

class StockProcessTest : public StockTest {
  protected:
    // Runs `work` in a child that reopens the tables itself (no lock of the parent's is shared).
    pid_t child(const std::function<void()>& work) {
        const pid_t pid = fork();
        if (pid == 0) {
            int rc = 0;
            try {
                reset_workareas();
                DBSELECTAREA(1);
                if (!NET_USE("firma", "firma", false, 1)) _exit(4);
                open_as();
                work();
            } catch (const std::exception& e) {
                fprintf(stderr, "child: %s\n", e.what());
                rc = 3;
            } catch (...) {
                rc = 3;
            }
            reset_workareas();
            _exit(rc);
        }
        return pid;
    }
    static int wait_for(pid_t pid) {
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A file barrier: each copy says it is here, then waits (real time) for `n` of them.
    static void meet(const std::string& name, int who, int n) {
        std::ofstream(name + std::to_string(who)) << "x";
        for (int tries = 0; tries < 500; ++tries) {
            int here = 0;
            for (int i = 0; i < n; ++i) here += std::filesystem::exists(name + std::to_string(i));
            if (here == n) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

TEST_F(StockProcessTest, AnEditKeepsAQuantityAnotherCopyPostedMeanwhile) {
    cards(3, {card("1", "K1", "STARA NAZWA", 10)});
    ASSERT_TRUE(go("1", "K1"));
    // While the operator types the new name, another copy posts a receipt of 5.
    SETKEY(K_ALT_X, [this] {
        const pid_t pid = child([this] {
            ASSERT_TRUE(go("1", "K1"));
            ASSERT_TRUE(REC_LOCK(5));
            FIELDPUT("ILOSC", field_number("ILOSC") + Decimal(5));
            FIELDPUT("B_P_I", field_number("B_P_I") + Decimal(5));
            DBCOMMIT();
            DBUNLOCK();
        });
        EXPECT_EQ(wait_for(pid), 0);
    });
    hc.keys("1 K 1 F4 Ctrl-Y");
    hc.type("NOWA NAZWA");
    hc.keys("Alt-X Ctrl-W");
    hc.pause(4);
    hc.keys("Esc");
    DBU_AS();
    ASSERT_TRUE(go("1", "K1"));
    EXPECT_EQ(text("NAZWA"), "NOWA NAZWA");
    EXPECT_EQ(field_number("ILOSC"), Decimal(15));
    EXPECT_EQ(field_number("B_P_I"), Decimal(5));
}

TEST_F(StockProcessTest, TwoCopiesAddingTheSameKeyEndWithOneCard) {
    cards(3);
    reset_workareas();
    std::vector<pid_t> pids;
    for (int who = 0; who < 2; ++who) {
        pids.push_back(child([who] {
            // Virtual time for the program, but each wait also takes a little real time, so a lock
            // retry outlasts the other copy's short hold of the table lock.
            class PacedClock final : public pc::Clock {
              public:
                pc::LocalTime now() const override { return virtual_.now(); }
                pc::Millis ticks() const override { return virtual_.ticks(); }
                void sleep(pc::Millis d) override {
                    virtual_.advance(d);
                    std::this_thread::sleep_for(std::min(d, pc::Millis(100)));
                }

              private:
                pc::VirtualClock virtual_;
            };
            auto backend = std::make_unique<pc::HeadlessBackend>();
            pc::HeadlessBackend& keys = *backend;
            pc::Console console(std::move(backend), std::make_unique<PacedClock>());
            install_console(&console);
            auto press = [&keys](std::string_view names) {
                for (std::size_t i = 0; i < names.size();) {
                    const std::size_t j = std::min(names.find(' ', i), names.size());
                    keys.push_key(*pc::key_from_name(names.substr(i, j - i)));
                    i = j + 1;
                }
            };
            // Both have read the key (not there yet) and meet before the name is accepted.
            SETKEY(K_ALT_X, [who] { meet("ready", who, 2); });
            press("F5 3 Enter Z 9 Enter");
            for (char c : std::string(who == 0 ? "PIERWSZY" : "DRUGI")) keys.push_key(c);
            press("Alt-X Ctrl-W");
            keys.push_pause(pc::Millis(4000));
            press("Esc");
            keys.push_pause(pc::Millis(4000));  // a busy message on a loaded machine takes one wait more
            press("Esc");
            DBU_AS();
            install_console(nullptr);
        }));
    }
    for (pid_t pid : pids) EXPECT_EQ(wait_for(pid), 0);
    DBSELECTAREA(1);
    ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
    open_as();
    long same = 0;
    DBEVAL([&] { ++same; }, [&] { return text("MAG") == "3" && text("INDEKS") == "Z9"; });
    EXPECT_EQ(same, 1);
}

// A bulk tool changes every card or none: while another copy holds one card (and posts a receipt
// on it), the tool says the table is busy and writes nothing; run again afterwards it changes all
// the cards and the other copy's quantity stays.
TEST_F(StockProcessTest, BulkToolsChangeAllCardsOrNoneAndKeepAnotherCopysPosting) {
    struct Tool {
        const char* what;
        const char* keys;  // the tool, its box and its confirmation
        const char* field;
        const char* before;
        const char* after;
    } const tools[] = {
        {"raise by 10 per cent", "Shift-F2 1 0 Enter", "CENA2", "123.00", "135.30"},
        {"VAT 23 to 8 keeping the net", "Alt-F6 Enter 8 Enter Enter Enter Enter Enter Enter Enter N Enter T",
         "CENA2", "123.00", "108.00"},
    };
    for (const Tool& t : tools) {
        SCOPED_TRACE(t.what);
        reset_workareas();
        DBSELECTAREA(1);
        ASSERT_TRUE(NET_USE("firma", "firma", false, 1));
        std::vector<CardFields> all;
        for (int i = 1; i <= 20; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "B%04d", i);
            CardFields c = card("1", code, "TOWAR " + std::to_string(i));
            c.push_back({"CENA", Decimal(100)});
            c.push_back({"CENA2", Decimal(123)});
            all.push_back(c);
        }
        make_as("24\\01", all);
        open_as();
        for (const char* f : {"locked", "release"}) std::filesystem::remove(f);
        const pid_t pid = child([this] {
            ASSERT_TRUE(go("1", "B0007"));
            ASSERT_TRUE(REC_LOCK(5));
            FIELDPUT("ILOSC", field_number("ILOSC") + Decimal(5));
            DBCOMMIT();
            std::ofstream("locked") << "x";
            for (int i = 0; i < 2000 && !std::filesystem::exists("release"); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            DBUNLOCK();
        });
        for (int i = 0; i < 2000 && !std::filesystem::exists("locked"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(std::filesystem::exists("locked"));
        int changed_while_locked = -1;
        SETKEY(K_ALT_X, [&] {
            changed_while_locked = 0;
            const long here = RECNO();
            DBEVAL([&] { changed_while_locked += field_number(t.field) != Decimal::val(t.before); });
            DBGOTO(here);
            std::ofstream("release") << "x";
            EXPECT_EQ(wait_for(pid), 0);
        });
        const std::size_t from = hc.backend().waits().size();
        hc.keys(t.keys);
        hc.pause(10);  // the lock's ten half-second tries, then the busy message
        hc.keys("Alt-X");
        hc.keys(t.keys);
        hc.pause(4);
        hc.keys("Esc");
        DBU_AS();
        EXPECT_EQ(changed_while_locked, 0) << "nothing written while a card was held";
        EXPECT_TRUE(shown("Kartoteka zajeta", from));
        EXPECT_TRUE(shown("Zmienilem 20 pozycji", from));
        long right = 0;
        DBEVAL([&] { right += field_number(t.field) == Decimal::val(t.after); });
        EXPECT_EQ(right, 20);
        ASSERT_TRUE(go("1", "B0007"));
        EXPECT_EQ(field_number("ILOSC"), Decimal(5)) << "the other copy's receipt survives";
    }
}

}  // namespace
