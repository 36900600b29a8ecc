// stock_bench [cards]: processor time of the stock-card screen and the item picker over a period
// of 100,000 cards (or `cards`), on the headless console in a new temporary folder. Prints each
// figure beside its goal: opening the screen, opening the picker, one type-ahead keystroke in the
// picker, and a full filter of the card list.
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
#include "platform/console/clock.h"
#include "platform/console/console.h"
#include "platform/console/headless.h"
#include "platform/console/keys.h"
#include "session/data.h"
#include "session/memvar.h"
#include "stock/stock.h"
#include "ui/console.h"

namespace {

namespace fs = std::filesystem;
namespace pc = platform::console;
using namespace sklad;
using platform::Decimal;

// Milliseconds of processor time used by the whole process.
double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Returns the processor milliseconds spent inside work: the difference of two cpu_ms readings.
double timed(const std::function<void()>& work) {
    const double start = cpu_ms();
    work();
    return cpu_ms() - start;
}

// Builds cards coded A000000 upward, one in ten in warehouse 2, named by (i * 7919) % cards. The
// name order therefore differs from the code order, which the by-name search goes through.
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
    // The indexes are built once every row exists; the table is then reopened as as with those
    // index files attached.
    for (const IndexFile& ix : as_indexes(DBSTRUCT())) DBCREATEINDEX("24\\01\\" + ix.file, ix.key);
    DBCLOSEAREA();
    DBSELECTAREA(2);
    NET_USE("24\\01\\as", "as", false, 1);
    for (const IndexFile& ix : as_indexes(DBSTRUCT())) ORDLISTADD("24\\01\\" + ix.file);
}

// Prints the figure with two decimals beside the goal in whole milliseconds.
void line(const char* what, double ms, double goal) {
    std::printf("%-44s %9.2f ms   (goal: under %.0f ms)\n", what, ms, goal);
}

}  // namespace

int main(int argc, char** argv) {
    const long cards = argc > 1 ? std::atol(argv[1]) : 100000;
    std::string pattern = (fs::temp_directory_path() / "stock-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return 1;
    const fs::path folder = pattern;
    fs::current_path(folder);

    auto backend = std::make_unique<pc::HeadlessBackend>();
    pc::HeadlessBackend& keys = *backend;
    pc::Console console(std::move(backend), std::make_unique<pc::VirtualClock>());
    install_console(&console);
    // Keys are queued on the headless backend before the screen opens and are read in order. The
    // trailing Esc in each sequence is what makes the timed call return.
    auto press = [&keys](std::initializer_list<int> ks) {
        for (int k : ks) keys.push_key(k);
    };

    std::printf("stock_bench: %ld cards\n", cards);
    const double made = timed([&] { make_period(cards); });
    std::printf("%-44s %9.2f ms\n", "making the period (not a goal)", made);

    // Each figure is the best of five runs.
    auto best = [](const std::function<double()>& run) {
        double b = 1e18;
        for (int i = 0; i < 5; ++i) b = std::min(b, run());
        return b;
    };
    // Esc alone measures opening and closing the screen, which is subtracted from the filter
    // figure.
    const double screen = best([&] {
        press({K_ESC});
        return timed([] { DBU_AS(); });
    });
    line("opening the stock-card screen", screen, 50);
    const double picker = best([&] {
        press({K_ESC});
        return timed([] { AS_HELP(); });
    });
    line("opening the item picker", picker, 50);
    const double typed = best([&] {
        // Seven characters, then Esc. The picker-opening time is subtracted and the rest shared
        // out: 120 ms against an opening of 50 ms gives (120 - 50) / 7 = 10 ms a key.
        press({'1', 'A', '0', '5', '0', '0', '0', K_ESC});
        return (timed([] { AS_HELP(); }) - picker) / 7;
    });
    line("one type-ahead keystroke in the picker", typed, 50);
    const double by_name = best([&] {
        press({K_TAB, 'T', 'O', 'W', 'A', 'R', ' ', '0', '4', K_ESC});
        return (timed([] { AS_HELP(); }) - picker) / 10;
    });
    line("one keystroke by name (with Tab)", by_name, 50);
    // FILTR.TXT is created empty in the current folder before the filter runs.
    std::FILE* marker = std::fopen("FILTR.TXT", "w");
    if (marker) std::fclose(marker);
    const double filter = best([&] {
        // F6, the warehouse "2", accept: the list keeps the filter; then Esc.
        press({K_F6, '2', K_CTRL_W, K_ESC});
        // Subtracting the plain screen time leaves the filter's own cost.
        return timed([] { DBU_AS(); }) - screen;
    });
    line("a full filter of the card list", filter, 1000);

    // Detaches the console and closes the areas, then leaves the temporary folder so it can be
    // removed.
    install_console(nullptr);
    reset_workareas();
    fs::current_path(folder.parent_path());
    fs::remove_all(folder);
    return 0;
}
