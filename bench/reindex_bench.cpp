// reindex_bench [scale] [folder] [runs]: a period folder with 100,000 stock cards, 1,000,000
// document lines, 100,000 document headers and 200,000 settlement entries (times `scale`, default
// 1), made in `folder` (default: a new temporary folder, removed afterwards; a folder that already
// holds the period is used as it is, so runs can be repeated). Times the full rebuild (INIT_NTX)
// and a plain opening (INIT_DBF), each the best of `runs` (default 5), and prints the rebuild
// beside the time it takes just to read every table byte once (also the best of `runs`), with
// keys and megabytes per second and the memory each phase needed on its own.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/layouts.h"
#include "platform/table/dbf.h"

namespace {

namespace fs = std::filesystem;
using namespace sklad;
using platform::table::DbfFile;
using platform::table::OpenMode;

// Scrambles the bits of x so that consecutive ordinals give unrelated 64-bit values. generate
// derives each field from such a value, so the data is the same on every run.
uint64_t mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Makes eight base-36 characters from the low 32 bits of i times a constant, filling digits from
// the right. Cards and lines both call it, so a line's INDEKS names an existing card whenever its
// argument is below cards.
std::string code(uint64_t i) {
    uint64_t v = static_cast<uint32_t>(i * 2654435761u);
    std::string s(8, '0');
    for (int k = 7; k >= 0; --k, v /= 36) s[std::size_t(k)] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[v % 36];
    return s;
}

// Right-aligns n in eight characters: 42 becomes six spaces then 42. Longer numbers are kept
// whole.
std::string number(uint64_t n) {
    std::string s = std::to_string(n);
    return std::string(s.size() < 8 ? 8 - s.size() : 0, ' ') + s;
}

// The amount takes h % 10,000,000 steps of 100,000,000 raw Decimal units each.
Decimal money(uint64_t h) { return Decimal::from_units(platform::Int128(h % 10000000) * 100000000); }

// Wall-clock and processor (user + system) seconds of a piece of work: on a busy machine the
// processor time is the steadier figure.
struct Time {
    double wall = 0;
    double cpu = 0;
};

// Sums user and system time from getrusage, which covers every thread of the process.
double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Takes wall time from the steady clock, so clock adjustments do not disturb it, and processor
// time from cpu_seconds, around the same call.
Time timed(const std::function<void()>& work) {
    const auto t = std::chrono::steady_clock::now();
    const double c = cpu_seconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count(), cpu_seconds() - c};
}

// Appends `count` records to a table made by the catalogue, each filled by `fill`.
void fill_table(const std::string& program_path, long count,
                const std::function<void(const platform::table::RecordLayout&, char*, long)>& fill) {
    // The table file is opened exclusively and must already exist. One record buffer is reused and
    // blanked each time, so fields the fill leaves out stay blank. The appends are committed once
    // at the end.
    DbfFile f(table_file(program_path), OpenMode::Exclusive);
    const auto& layout = f.layout();
    std::string rec(layout.record_length(), ' ');
    for (long i = 0; i < count; ++i) {
        layout.blank(rec.data());
        fill(layout, rec.data(), i);
        f.append(rec.data());
    }
    f.commit();
}

// Finds the field's position by name on every call and writes v into the record buffer.
void put(const platform::table::RecordLayout& l, char* rec, const char* field, const Value& v) {
    l.put(rec, l.index_of(field), v);
}

void generate(long scale) {
    const long cards = 100000 * scale, lines = 1000000 * scale, headers = 100000 * scale, entries = 200000 * scale;
    const Date first = Date::from_ymd(2024, 1, 1);
    fill_table("24\\01\\as", cards, [](const auto& l, char* r, long i) {
        put(l, r, "MAG", std::string(1, char('1' + i % 3)));
        put(l, r, "INDEKS", code(uint64_t(i)));
        put(l, r, "NAZWA", "TOWAR " + std::to_string(mix(uint64_t(i)) % 1000000));
        put(l, r, "ILOSC", money(mix(uint64_t(i) ^ 7)));
        put(l, r, "CENA0", money(mix(uint64_t(i) ^ 9)));
    });
    fill_table("24\\01\\dow", lines, [&](const auto& l, char* r, long i) {
        const uint64_t h = mix(uint64_t(i));
        put(l, r, "R_P", std::string(h % 2 ? "R" : "P"));
        put(l, r, "S_Z", std::string("S"));
        put(l, r, "RD", std::string(h % 3 ? "FV " : "WZ "));
        put(l, r, "NRD", number(uint64_t(i / 10 + 1)));
        // Cutting the eight-wide number after its fifth character keeps the last three: "       4"
        // becomes "  4".
        put(l, r, "LP", number(uint64_t(i % 10 + 1)).substr(5));
        put(l, r, "DATA", first + int(h % 31));
        put(l, r, "MAG", std::string(1, char('1' + (h >> 8) % 3)));
        // Separate bit slices of the same h pick the warehouse, card, customer and amounts, so one
        // hash serves several fields.
        put(l, r, "INDEKS", code((h >> 16) % uint64_t(cards)));
        put(l, r, "ODB", "K" + std::to_string((h >> 20) % 5000));
        put(l, r, "ILOSC", money(h >> 24));
        put(l, r, "WARTOSC", money(h >> 28));
    });
    fill_table("24\\01\\dowod", headers, [&](const auto& l, char* r, long i) {
        const uint64_t h = mix(uint64_t(i) ^ 0x55);
        put(l, r, "R_P", std::string("R"));
        put(l, r, "S_Z", std::string("S"));
        put(l, r, "RD", std::string(i % 3 ? "FV " : "WZ "));
        put(l, r, "NRD", number(uint64_t(i + 1)));
        put(l, r, "DATA", first + int(h % 31));
        put(l, r, "ODB", "K" + std::to_string(h % 5000));
        put(l, r, "NODB", "KONTRAHENT " + std::to_string(h % 5000));
        put(l, r, "NETTO", money(h >> 8));
    });
    fill_table("24\\01\\fa_N", entries, [&](const auto& l, char* r, long i) {
        const uint64_t h = mix(uint64_t(i) ^ 0x77);
        put(l, r, "RD", std::string("FV "));
        put(l, r, "NRD", number(uint64_t(i + 1)));
        put(l, r, "DATA", first + int(h % 31));
        put(l, r, "MAG", std::string(h % 5 ? "1" : "0"));
        put(l, r, "TRESC", "WPLATA " + std::to_string(i));
        put(l, r, "KTO", std::string("O"));
        put(l, r, "ODB", "K" + std::to_string(h % 5000));
        // Each entry carries its amount on one side only, OBWN or OBMA, chosen by one bit of h.
        put(l, r, (h >> 8) % 2 ? "OBWN" : "OBMA", money(h >> 12));
        put(l, r, "TERMIN", first + int(h % 60));
    });
}

// Reads every file once through a plain buffer; returns the bytes read.
uint64_t read_all(const std::vector<fs::path>& files) {
    // One 1 MB buffer is reused for all files, and the data read is discarded. Files that cannot
    // be opened are skipped and add nothing.
    std::vector<char> buf(1 << 20);
    uint64_t total = 0;
    for (const fs::path& p : files) {
        const int fd = ::open(p.c_str(), O_RDONLY);
        if (fd < 0) continue;
        for (ssize_t n; (n = ::read(fd, buf.data(), buf.size())) > 0;) total += uint64_t(n);
        ::close(fd);
    }
    return total;
}

// Only .dbf files in the period folder are listed, so index files are not part of the read figure.
std::vector<fs::path> tables() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator("24/01"))
        if (e.path().extension() == ".dbf") out.push_back(e.path());
    return out;
}

// Peak memory of one phase: the high-water mark is reset before it (Linux: clear_refs 5).
void reset_peak() {
    // If the file cannot be opened, nothing is reset and the next peak_megabytes covers the
    // process so far.
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
// Takes the VmHWM line in kilobytes and truncates it to whole megabytes; the result is 0 when the
// file or line is missing.
long peak_megabytes() {
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb / 1024;
}

// Wall and processor minima are taken separately, so the two figures may come from different runs.
Time best(const Time& a, const Time& b) { return {std::min(a.wall, b.wall), std::min(a.cpu, b.cpu)}; }

// Keys the rebuild writes: records times indexes of every catalogue table of the period.
uint64_t keys_of_period() {
    // Table files that do not exist are skipped; the others are opened read-only to count their
    // records.
    uint64_t keys = 0;
    for (const CatalogueTable& t : catalogue_tables()) {
        const fs::path file = table_file(table_path(t, "24\\01"));
        if (!fs::exists(file)) continue;
        DbfFile f(file, OpenMode::ReadOnly);
        keys += uint64_t(f.count()) * t.indexes(f.layout().fields()).size();
    }
    return keys;
}

// Closing every area first means each run starts with only the firm table, in area 1, exclusive or
// shared as asked.
bool open_firm(bool exclusive) {
    reset_workareas();
    DBSELECTAREA(1);
    return NET_USE("firma", "firma", exclusive, 1);
}

}  // namespace

int main(int argc, char** argv) {
    // A scale below 1 is raised to 1.
    const long scale = argc > 1 ? std::max(1L, std::atol(argv[1])) : 1;
    fs::path folder;
    // Without a folder argument, a temporary folder is made and removed at the end. A named folder
    // is created if needed and kept.
    bool temporary = argc <= 2;
    if (temporary) {
        std::string pattern = (fs::temp_directory_path() / "reindex-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return 1;
        folder = pattern;
    } else {
        folder = argv[2];
        fs::create_directories(folder);
    }
    const fs::path home = fs::current_path();
    fs::current_path(folder);

    STACJA = 1;
    Time made;
    // dow.dbf stands for the whole period. When it exists, generation is skipped and made stays
    // zero, so the "made in" note is printed only for a fresh period.
    if (!fs::exists("24/01/dow.dbf")) {
        TWORZ_FIRMA();
        if (!open_firm(true) || !ADD_REC(1)) return 2;
        FIELDPUT("BMR", std::string("01.24"));
        DBUNLOCK();
        if (!INIT_NTX()) return 3;  // the empty period, every table in its layout
        // Closes the areas INIT_NTX left open before fill_table opens the same files exclusively.
        reset_workareas();
        made = timed([&] { generate(scale); });
    }

    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const std::vector<fs::path> files = tables();
    read_all(files);  // the same warm cache for every figure
    uint64_t bytes = 0;
    // Each best starts at 10^9 seconds, so the first run always replaces it.
    Time read{1e9, 1e9}, rebuild{1e9, 1e9}, opening{1e9, 1e9};
    long rebuild_mb = 0, opening_mb = 0;
    for (int r = 0; r < runs; ++r) read = best(read, timed([&] { bytes = read_all(files); }));
    // Each run rebuilds with the firm exclusive, then reopens it shared for the plain opening. The
    // peak is reset before each phase, and the largest over runs is kept. Exit codes 4 to 7 tell
    // which step failed.
    for (int r = 0; r < runs; ++r) {
        if (!open_firm(true)) return 4;
        bool ok = true;
        reset_peak();
        rebuild = best(rebuild, timed([&] { ok = INIT_NTX(); }));
        rebuild_mb = std::max(rebuild_mb, peak_megabytes());
        if (!ok) return 5;
        if (!open_firm(false)) return 6;
        reset_peak();
        opening = best(opening, timed([&] { ok = INIT_DBF(); }));
        opening_mb = std::max(opening_mb, peak_megabytes());
        if (!ok) return 7;
        reset_workareas();
    }
    // Counted after the runs, from the tables as the last rebuild left them.
    const uint64_t keys = keys_of_period();

    std::printf("period 24/01: %ld cards, %ld lines, %ld headers, %ld entries, %.0f MB of tables, %.2f million keys", 100000 * scale,
                1000000 * scale, 100000 * scale, 200000 * scale, double(bytes) / 1e6, double(keys) / 1e6);
    if (made.wall > 0) std::printf(" (made in %.1f s)", made.wall);
    std::printf("\nbest of %d runs each; cpu = user + system time of all threads, the steadier figure on a shared machine\n\n",
                runs);
    std::printf("                          wall s    cpu s  wall/read  cpu/read   M keys/s (cpu)  MB/s (cpu)  peak MB\n");
    // Ratios divide by the read figures: a rebuild taking 6 s cpu against a 2 s read prints 3.0x.
    // The rates use processor time only.
    auto line = [&](const char* what, const Time& t, long mb, bool rates) {
        std::printf("%-24s %8.3f %8.3f %9.1fx %8.1fx", what, t.wall, t.cpu, t.wall / read.wall, t.cpu / read.cpu);
        if (rates)
            std::printf(" %15.2f %11.0f", double(keys) / t.cpu / 1e6, double(bytes) / t.cpu / 1e6);
        else
            std::printf(" %15s %11s", "", "");
        // A phase with no peak recorded, such as the read, leaves the column empty.
        if (mb > 0) std::printf(" %8ld", mb);
        std::printf("\n");
    };
    line("read every table once", read, 0, false);
    line("full rebuild (INIT_NTX)", rebuild, rebuild_mb, true);
    line("plain opening (INIT_DBF)", opening, opening_mb, false);
    std::printf("\ngoal: full rebuild within 4 x one read (cpu/read above: %.1f x; wall/read: %.1f x)\n", rebuild.cpu / read.cpu,
                rebuild.wall / read.wall);

    // Returns to the starting folder first, because the folder being removed is the current one.
    fs::current_path(home);
    if (temporary) fs::remove_all(folder);
    return 0;
}
