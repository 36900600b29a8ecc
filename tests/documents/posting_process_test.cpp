// Four real copies posting at once on shared cards and customers: nothing lost, nothing counted
// twice, no number repeated.
#include <fstream>
#include <map>
#include <random>
#include <set>

#include "platform/console/headless.h"
#include "post_fixture.h"

using namespace sklad;
using namespace sklad::post_fixture;

namespace {

namespace pc = platform::console;

// Shared by all four copies so that they meet on the same cards; A and B come from the fixture's
// SetUp and the test adds C to F at zero stock.
const std::vector<std::string> kItems = {"A", "B", "C", "D", "E", "F"};

// One copy posting `count` random documents; a busy posting is tried again, as the operator
// would. Each stock change it made is written to moves<station>.txt as "mag indeks delta".
void post_documents(int station, int count) {
    // Runs in a forked child: the copy starts from fresh work areas and a headless console with a
    // 1 ms clock, so no step waits on a terminal.
    reset_workareas();
    pc::Console console(std::make_unique<pc::HeadlessBackend>(), std::make_unique<pc::ShortWaitClock>(pc::Millis{1}));
    install_console(&console);
    STACJA = station;
    if (!INIT_DBF()) _exit(4);
    // Seeded from the station so each copy's run repeats from one run to the next and differs from
    // the others; station 4 seeds 4 × 7919 = 31676.
    std::mt19937 rng(station * 7919);
    std::ofstream moves("moves" + std::to_string(station) + ".txt");
    for (int posted = 0; posted < count;) {
        // what picks the document: 0 gives a PZ receipt, 3 an MM move with "2" as its odb, and 1
        // or 2 an FV sale; only what 1 is paid "P", every other case "G".
        const int what = static_cast<int>(rng() % 4);
        const char* rd = what == 0 ? "PZ" : what == 3 ? "MM" : "FV";
        const std::string odb = what == 3 ? "2" : rng() % 2 ? "K1" : "K2";
        DBSELECTAREA("dd");
        // The entry table is emptied before each document so the lines of the previous one are not
        // posted again.
        __DBZAP();
        PostTest::header(rd, odb, what == 1 ? "P" : "G");
        std::vector<std::pair<std::string, int>> lines;
        for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) {
            const std::string item = kItems[rng() % kItems.size()];
            const int q = 1 + static_cast<int>(rng() % 5);
            PostTest::line(item, std::to_string(q).c_str(), "10");
            lines.emplace_back(item, q);
        }
        // A posting that does not go through is tried again; after 202 failed attempts the child
        // exits with 6, which the parent's status check reports.
        for (int tries = 0;; ++tries) {
            const PostOutcome out = post_current_entry();
            if (out.posted) break;
            if (tries > 200) _exit(6);
        }
        // Moves are written only after a successful posting: a receipt adds q to warehouse 1, a
        // sale or move takes q out, and a move also adds q to warehouse 2; an MM of 3 of C writes
        // "1 C -3" and "2 C 3".
        for (const auto& [item, q] : lines) {
            if (what == 0) moves << "1 " << item << " " << q << "\n";
            else moves << "1 " << item << " " << -q << "\n";
            if (what == 3) moves << "2 " << item << " " << q << "\n";
        }
        // _exit skips destructors, so the stream would never be flushed on exit; flushing after
        // each document keeps the file complete.
        moves.flush();
        ++posted;
    }
    install_console(nullptr);
    _exit(0);
}

TEST_F(PostTest, FourCopiesPostingAtOnceKeepEveryCardCountAndNumber) {
    add_records("24\\01\\zo", {Row{{"ODB", t("K2")}, {"NODB", t("KLIENT DRUGI")}}}, false, SELECT("zo"));
    for (const std::string& item : kItems)
        if (item != "A" && item != "B") add_card(item, "0");
    constexpr int kEach = 200;
    std::vector<pid_t> children;
    for (int station = 4; station <= 7; ++station) {
        const pid_t pid = fork();
        // post_documents ends in _exit and never returns, so the child never reaches the parent's
        // loop.
        if (pid == 0) post_documents(station, kEach);
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    reset_workareas();
    ASSERT_TRUE(INIT_DBF());

    // Seeded with the fixture's stock of 1/A and 1/B; every other key starts from a default
    // Decimal when the first move for it is added.
    std::map<std::string, Decimal> expected{{"1A", Decimal(5)}, {"1B", Decimal(10)}};
    for (int station = 4; station <= 7; ++station) {
        std::ifstream in("moves" + std::to_string(station) + ".txt");
        std::string mag, item;
        long long q;
        while (in >> mag >> item >> q) expected[mag + item] += Decimal(q);
    }
    for (const auto& [key, quantity] : expected)
        EXPECT_EQ(at(key.substr(0, 1), key.substr(1), "ILOSC"), quantity) << key;

    std::map<std::string, std::set<std::string>> numbers;
    long headers = 0;
    {
        TableScope dowod("dowod", 0);
        for (DBGOTOP(); !EOF(); DBSKIP(), ++headers) numbers[field_text("RD")].insert(field_text("NRD"));
    }
    // Each of the four copies posted kEach documents, so 800 headers must be there, none lost.
    EXPECT_EQ(headers, 4 * kEach);
    long distinct = 0;
    for (const auto& [rd, set] : numbers) {
        distinct += static_cast<long>(set.size());
        // A counter equal to its kind's number of distinct NRDs, together with the distinct total
        // equal to the header count, shows each number was given once.
        EXPECT_EQ(counter_of(rd), static_cast<long long>(set.size())) << rd << ": no gap, counter at the highest";
    }
    EXPECT_EQ(distinct, headers) << "no number twice";
    for (const char* odb : {"K1", "K2"}) {
        // Each customer's stored OBWN and OBMA must equal the sums open_sums recomputes, so
        // concurrent postings neither lost nor doubled an amount.
        const auto [wn, ma] = open_sums("O", pad(odb, 8));
        TableScope zo("zo", 1);
        ASSERT_TRUE(DBSEEK(Value(pad(odb, 8))));
        EXPECT_EQ(field_number("OBWN"), wn) << odb;
        EXPECT_EQ(field_number("OBMA"), ma) << odb;
    }
    EXPECT_TRUE(intent_files().empty());
    expect_books_sound();
}

}  // namespace
