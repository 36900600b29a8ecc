// A copy killed at each step of a posting: after the next start of its workstation the document is
// either not there at all or there whole, and every card, counter and total is counted once.
#include <map>
#include <random>

#include "post_fixture.h"

using namespace sklad;
using namespace sklad::post_fixture;

namespace {

struct Kill {
    std::string step;
    int occurrence = 1;  // the k-th time the step is reached
};

class PostCrashTest : public PostTest {
  protected:
    // Station 4 posts the sale "FV to K1 on credit: A 3, B 1, A 1", each line holding its
    // reservation, and is killed at `kill` (never when the step is empty). True when it was killed.
    bool post_killed_at(const Kill& kill) {
        set_card_reserved("A", "4");
        set_card_reserved("B", "1");
        const pid_t pid = fork();
        if (pid == 0) {
            reset_workareas();
            STACJA = 4;
            if (!INIT_DBF()) _exit(4);
            header("FV", "K1", "P");
            line("A", "3", "10", "3");
            line("B", "1", "8", "1");
            line("A", "1", "10", "1");
            std::map<std::string, int> seen;
            posting_step_hook([&](std::string_view step) {
                if (std::string(step) == kill.step && ++seen[kill.step] == kill.occurrence) raise(SIGKILL);
            });
            const PostOutcome out = post_current_entry();
            _exit(out.posted ? 0 : 5);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (kill.step.empty()) return false;
        EXPECT_TRUE(WIFSIGNALED(status)) << kill.step << " " << kill.occurrence << " status " << status;
        return WIFSIGNALED(status);
    }
    // The next start of station 4: the catalogue opened, then the postings left half done finished.
    void restart_station_4() {
        reset_workareas();
        STACJA = 4;
        ASSERT_TRUE(INIT_DBF());
        finish_postings(true);
        // Back to station 3, so that station 4 can start again.
        reset_workareas();
        STACJA = 3;
        ASSERT_TRUE(INIT_DBF());
    }
    void expect_absent() {
        EXPECT_EQ(records("dowod", "FV", nrd(1)), 0);
        EXPECT_EQ(records("dow", "FV", nrd(1)), 0);
        EXPECT_EQ(counter_of("FV"), 0);
        EXPECT_EQ(at("1", "A", "ILOSC"), Decimal(5));
        EXPECT_EQ(at("1", "B", "ILOSC"), Decimal(10));
        EXPECT_EQ(contractor("OBWN"), Decimal(0));
    }
    void expect_whole() {
        EXPECT_EQ(records("dowod", "FV", nrd(1)), 1);
        EXPECT_EQ(records("dow", "FV", nrd(1)), 3);
        EXPECT_EQ(records("fa_N", "FV", nrd(1)), 1);
        EXPECT_EQ(counter_of("FV"), 1);
        EXPECT_EQ(at("1", "A", "ILOSC"), Decimal(1));
        EXPECT_EQ(at("1", "A", "B_R_I"), Decimal(4));
        EXPECT_EQ(at("1", "B", "ILOSC"), Decimal(9));
        EXPECT_EQ(at("1", "A", "REZERWA0"), Decimal(0)) << "released once";
        EXPECT_EQ(at("1", "B", "REZERWA0"), Decimal(0));
        EXPECT_EQ(header_field("FV", nrd(1), "NETTO"), Decimal(48));
        EXPECT_EQ(contractor("OBWN"), *Decimal::parse("59.04"));
    }
    void expect_nothing_left() {
        EXPECT_TRUE(intent_files().empty());
        // A copy killed before its intent leaves its entry parked, holding its reservations.
        expect_books_sound({.entries_open = true});
        std::error_code ec;
        for (const auto& e : fs::directory_iterator("rob", ec))
            EXPECT_EQ(e.path().filename().string().rfind("post", 0), std::string::npos) << e.path();
    }
};

TEST_F(PostCrashTest, KilledAtAnyStepTheNextStartLeavesTheDocumentAbsentOrWhole) {
    const std::vector<std::pair<Kill, bool>> cases = {
        {{"locked", 1}, false},   {{"intent", 1}, true},        {{"counter", 1}, true},
        {{"header", 1}, true},    {{"line", 2}, true},          {{"entry", 1}, true},
        {{"card", 1}, true},      {{"card", 2}, true},          {{"contractor", 1}, true},
        {{"committed", 1}, true}, {{"entry-cleared", 1}, true}, {{"done", 1}, true},
    };
    for (const auto& [kill, whole] : cases) {
        SCOPED_TRACE(kill.step + " #" + std::to_string(kill.occurrence));
        // Each case in a folder of its own, as the fixture leaves it.
        TearDown();
        table_fixture::ScratchFolder own(true);
        SetUp();
        ASSERT_TRUE(post_killed_at(kill));
        restart_station_4();
        if (whole) expect_whole();
        else expect_absent();
        expect_nothing_left();
        TearDown();
    }
    SetUp();
}

TEST_F(PostCrashTest, AnotherCopyFindingTheDeadPlanFinishesItBeforeItsOwnPosting) {
    ASSERT_TRUE(post_killed_at({"card", 1}));
    // Station 3 is running on: its own posting meets the dead copy's plan under its locks.
    reset_workareas();
    STACJA = 3;
    ASSERT_TRUE(INIT_DBF());
    header("FV", "K1", "P");
    line("A", "1", "10");
    const PostOutcome out = post_current_entry();
    ASSERT_TRUE(out.posted) << out.busy;
    EXPECT_EQ(out.nrd, nrd(2)) << "the dead copy's number is kept";
    EXPECT_EQ(records("dow", "FV", nrd(1)), 3);
    EXPECT_EQ(at("1", "A", "ILOSC"), Decimal(0));
    EXPECT_EQ(at("1", "A", "B_R_I"), Decimal(5));
    expect_nothing_left();
}

TEST_F(PostCrashTest, KilledAtRandomStepsManyTimesTheBooksStayWhole) {
    const std::vector<std::string> steps = {"locked", "intent", "counter", "header", "line", "entry",
                                            "card", "contractor", "committed", "entry-cleared", "done"};
    std::mt19937 rng(2026);
    for (int round = 0; round < 25; ++round) {
        Kill kill{steps[rng() % steps.size()], 1};
        if (kill.step == "line" || kill.step == "card") kill.occurrence += static_cast<int>(rng() % 2);
        SCOPED_TRACE(std::to_string(round) + ": " + kill.step + " #" + std::to_string(kill.occurrence));
        ASSERT_TRUE(post_killed_at(kill));
        restart_station_4();
        // Each document is there whole or not at all: n of them moved the cards and the customer n times.
        long long n = 0;
        for (long long i = 1; i <= round + 1; ++i) n += records("dowod", "FV", nrd(i));
        EXPECT_EQ(counter_of("FV"), n);
        EXPECT_EQ(at("1", "A", "ILOSC"), Decimal(5 - 4 * n));
        EXPECT_EQ(at("1", "B", "ILOSC"), Decimal(10 - n));
        EXPECT_EQ(contractor("OBWN"), Decimal(n) * *Decimal::parse("59.04"));
        {
            TableScope dow("dow", 0);
            long lines = 0;
            for (DBGOTOP(); !EOF(); DBSKIP()) ++lines;
            EXPECT_EQ(lines, 3 * n);
        }
        expect_nothing_left();
    }
}

}  // namespace
