// entry_bench [cards] [lines]: processor time of document line entry over a period of 100,000
// cards (or `cards`) and an entry of 500 lines (or `lines`), on the headless console in a new
// temporary folder. Prints each figure beside its goal: one keystroke in the line list, and one
// line's resolve-and-reserve (the card checked and reserved under its lock, the line written).
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/layouts.h"
#include "documents/lines.h"
#include "platform/console/clock.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/console/keys.h"
#include "session/data.h"
#include "session/memvar.h"
#include "session/program.h"
#include "ui/console.h"

namespace {

namespace fs = std::filesystem;
namespace pc = platform::console;
using namespace sklad;
using platform::Decimal;

// Reads the process CPU-time clock, so time spent waiting is not counted, and scales seconds and
// nanoseconds to milliseconds before adding them.
double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Returns the processor milliseconds spent inside work: the difference of two cpu_ms readings
// taken around the call.
double timed(const std::function<void()>& work) {
    const double start = cpu_ms();
    work();
    return cpu_ms() - start;
}

// Card codes run A000000, A000001 and so on, but names use (i * 7919) % cards, so name order
// differs from code order. With 100,000 cards, record 1 is named TOWAR 007919. A record goes to
// warehouse 2 when i % 10 is 0 and to warehouse 1 otherwise.
void make_period(long cards) {
    TWORZ_FIRMA();
    DBSELECTAREA(1);
    NET_USE("firma", "firma", false, 1);
    ADD_REC(1);
    FIELDPUT("BMR", std::string("01.24"));
    DBUNLOCK();
    HH = "24\\01";
    fs::create_directories("24/01");
    TWORZ(structure_as("24\\01\\as"));
    DBSELECTAREA(2);
    DBUSEAREA(false, "24\\01\\as", "mk", false);
    for (long i = 0; i < cards; ++i) {
        DBAPPEND();
        char code[32], name[48];
        std::snprintf(code, sizeof code, "A%06ld", i);
        std::snprintf(name, sizeof name, "TOWAR %06ld %s", (i * 7919) % cards, i % 3 ? "SZTUKA" : "KARTON");
        FIELDPUT("MAG", std::string(i % 10 ? "1" : "2"));
        FIELDPUT("INDEKS", std::string(code));
        FIELDPUT("NAZWA", std::string(name));
        FIELDPUT("JM", std::string("SZT"));
        FIELDPUT("ILOSC", Decimal(i % 50));
        FIELDPUT("CENA2", Decimal(i % 1000));
    }
    // The indexes are created only after every row is appended, each from the table's own
    // structure.
    for (const IndexFile& ix : as_indexes(DBSTRUCT())) DBCREATEINDEX("24\\01\\" + ix.file, ix.key);
    DBCLOSEAREA();
    // The table is reopened in area 2 through NET_USE under the alias as, and the index files just
    // written are attached to it.
    DBSELECTAREA(2);
    NET_USE("24\\01\\as", "as", false, 1);
    for (const IndexFile& ix : as_indexes(DBSTRUCT())) ORDLISTADD("24\\01\\" + ix.file);
}

// Prints the figure with three decimals and the goal in whole milliseconds.
void line(const char* what, double ms, double goal) {
    std::printf("%-44s %9.3f ms   (goal: under %.0f ms)\n", what, ms, goal);
}

// Uses the same format as make_period, so code_of(i) names the card appended i-th.
std::string code_of(long i) {
    char code[32];
    std::snprintf(code, sizeof code, "A%06ld", i);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const long cards = argc > 1 ? std::atol(argv[1]) : 100000;
    const long lines = argc > 2 ? std::atol(argv[2]) : 500;
    std::string pattern = (fs::temp_directory_path() / "entry-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path folder = pattern;
    fs::current_path(folder);

    auto backend = std::make_unique<pc::HeadlessBackend>();
    pc::HeadlessBackend& keys = *backend;
    pc::Console console(std::move(backend), std::make_unique<pc::VirtualClock>());
    install_console(&console);

    std::printf("entry_bench: %ld cards, %ld lines\n", cards, lines);
    const double made = timed([&] { make_period(cards); });
    std::printf("%-44s %9.2f ms\n", "making the period (not a goal)", made);
    STACJA = 3;
    NOWE_DD();
    M_RD = "FV ";
    M_MAG = "1";

    Kind fv;
    fv.rd = "FV ";
    fv.r_p = 'R';
    fv.s_z = 'S';
    fv.cuv = 'U';
    // Negative stock is allowed without a warning for every reservation below.
    StockRule rule;
    rule.allow_negative = true;
    rule.warn_negative = false;
    // Each pass appends a record to dd, reserves card (i * 197) % cards and writes the line. The
    // total is then divided by lines to give a per-line figure. Stepping by 197 scatters the cards
    // over the table: i = 3 gives A000591. The warehouse follows make_period's i % 10 rule, so it
    // is the one that card was written to.
    const double resolve = timed([&] {
        for (long i = 0; i < lines; ++i) {
            DBSELECTAREA("dd");
            DBAPPEND();
            const std::string code = code_of((i * 197) % cards);
            EntryLine l;
            l.mag = (i * 197) % cards % 10 ? "1" : "2";
            l.indeks = code;
            l.nazwa = "TOWAR";
            l.ilosc = Decimal(1);
            l.cena = Decimal(10);
            l.nb = "N";
            REZ_RE(l.mag, l.indeks, l.ilosc, rule);
            REPLACE_D_WITH_P(l, fv);
        }
    }) / static_cast<double>(lines);
    line("one line's resolve-and-reserve", resolve, 20);

    // Queues keystrokes on the headless backend; the next screen that reads keys consumes them in
    // order.
    auto press = [&keys](int k, int times) {
        for (int i = 0; i < times; ++i) keys.push_key(k);
    };
    // Runs a measurement five times and keeps the smallest result.
    auto best = [](const std::function<double()>& run) {
        double b = 1e18;
        for (int i = 0; i < 5; ++i) b = std::min(b, run());
        return b;
    };
    KLUCZ = 1;  // viewing: the keys only move
    // An Esc alone opens and closes the list; this cost is subtracted from the keystroke figure.
    const double open = best([&] {
        press(K_ESC, 1);
        return timed([] { MYDOW(); });
    });
    // The presses are capped at 400 and stay one below the entered lines.
    const long moves = std::min<long>(lines - 1, 400);
    const double key = best([&] {
        press(K_DOWN, static_cast<int>(moves));
        press(K_ESC, 1);
        // If 400 Downs and the Esc take 50 ms against an opening of 10 ms, one keystroke is (50 -
        // 10) / 400 = 0.1 ms.
        return (timed([] { MYDOW(); }) - open) / static_cast<double>(moves);
    });
    line("one keystroke in the line list", key, 20);
    std::printf("%-44s %9.3f ms\n", "opening the line list (not a goal)", open);

    // Detaches the console before it leaves scope and closes the work areas. It then leaves the
    // folder so the folder can be removed.
    install_console(nullptr);
    reset_workareas();
    fs::current_path(folder.parent_path());
    fs::remove_all(folder);
    return 0;
}
