// table_bench N [runs]: the table engine against SQLite on the same work over a stock-card layout
// (warehouse C 1, code C 8, name C 30, quantity N 19.3, price N 16.6, date D): append N records,
// build the indexes "mag+indeks" and "nazwa", N random exact seeks, a walk of the whole table in
// index order, N changes of an indexed field with index maintenance, and `dbtool append` of an
// N-row CSV file against the sqlite3 shell's .import of the same file. SQLite works on disk, in
// one transaction per phase, with CREATE INDEX and prepared statements, and is given the page
// cache the engine keeps for its two indexes. Each figure is the best of `runs` (default 3).
// Prints each figure, its ratio to SQLite's (below 1: the engine is faster), the goal beside it
// and the peak memory of each phase on its own.
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/table/table.h"

namespace {

namespace fs = std::filesystem;
using platform::Date;
using platform::Decimal;
using platform::FieldDef;
using platform::FieldType;
using platform::Value;
using platform::table::OpenMode;
using platform::table::Table;

// ---- the data: every value is a function of the record's ordinal, so seeks can name keys
// without keeping them.

uint64_t mix(uint64_t x) {
    // Scrambles x so that neighbouring ordinals give unrelated values; every field below is
    // computed from it.
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

// Cycles warehouses '1' to '5' by ordinal: i = 7 gives '3'.
char mag(uint32_t i) { return static_cast<char>('1' + i % 5); }

// 8 characters of base 36 of a bijection of i, so codes are distinct and scattered.
std::string code(uint32_t i) {
    // Digits are filled from the right, so the string reads most significant first.
    uint64_t v = static_cast<uint32_t>(i * 2654435761u);
    std::string s(8, '0');
    for (int k = 7; k >= 0; --k, v /= 36) s[std::size_t(k)] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[v % 36];
    return s;
}

// Two of sixteen words are picked by different bytes of mix(i), followed by a number below
// 100,000. The result is padded or cut to exactly 30 characters, the NAZWA width, so the engine
// and SQLite receive identical text.
std::string name(uint32_t i) {
    static const char* const words[] = {"MAKA", "CUKIER", "SOL", "KAWA", "HERBATA", "RYZ", "OLEJ", "MLEKO",
                                        "SER", "MASLO", "CHLEB", "WODA", "SOK", "PIWO", "WINO", "OCET"};
    const uint64_t h = mix(i);
    std::string s = std::string(words[h % 16]) + " " + words[(h >> 8) % 16] + " " + std::to_string(h % 100000);
    s.resize(30, ' ');
    return s;
}

// Xoring the ordinal with a different constant for each field keeps the fields from sharing one
// hash value. The quantity takes up to 10^8 steps of 10^7 raw units, and the price up to 10^10
// steps of 10^4.
Decimal quantity(uint32_t i) { return Decimal::from_units(platform::Int128(mix(i ^ 0x51) % 100000000) * 10000000); }
Decimal price(uint32_t i) { return Decimal::from_units(platform::Int128(mix(i ^ 0xA7) % 10000000000ULL) * 10000); }
// One of 366 consecutive days from a fixed first day.
Date date(uint32_t i) { return Date::from_ymd(2024, 1, 1) + int(mix(i ^ 0x3C) % 366); }

// ---- measuring

// Wall-clock and processor (user + system) seconds of a piece of work. On a loaded machine the
// processor time is the steadier figure; the wall clock also counts waits for the disk.
struct Time {
    double wall = 0;
    double cpu = 0;
};

// Sums user and system time from getrusage for all threads of this process.
double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Takes steady-clock wall time and processor time around the same call.
Time timed(const std::function<void()>& work) {
    const auto t = std::chrono::steady_clock::now();
    const double c = cpu_seconds();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count(), cpu_seconds() - c};
}

// Peak memory of one phase: the high-water mark is reset before it (Linux: clear_refs 5).
void reset_peak() {
    // If the file cannot be opened, nothing is reset and the next peak_mb covers the process so
    // far.
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
// Reads VmHWM in kilobytes and truncates it to megabytes; the result is 0 when the line is absent.
long peak_mb() {
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb / 1024;
}

// Runs a program and waits for it; its own processor time and peak memory count, not ours.
struct Child {
    Time time;
    long peak_mb = 0;
    int status = -1;
};
// The argument array points into argv's strings, which stay alive until the spawn returns. The
// child's standard output goes to /dev/null while standard error stays. posix_spawnp searches PATH
// for args[0]. If spawning fails, the child is returned with status -1 and zero times. wait4
// yields the child's own rusage, whose ru_maxrss is in kilobytes on Linux. A child ended by a
// signal also gets status -1.
Child run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    Child c;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto t = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return c;
    int st = 0;
    rusage u{};
    wait4(pid, &st, 0, &u);
    c.time.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
    c.time.cpu = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    c.peak_mb = u.ru_maxrss / 1024;
    c.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return c;
}

// Times start at 10^9, so the first run replaces them, and later runs keep the smaller. Memory
// keeps the largest seen over runs.
struct Phase {
    Phase(const char* w, const char* g) : what(w), goal(g) {}
    const char* what;
    const char* goal;
    Time engine{1e9, 1e9};
    Time sqlite{1e9, 1e9};
    long engine_mb = 0;
    long sqlite_mb = 0;
    void engine_took(const Time& t, long mb) {
        engine = {std::min(engine.wall, t.wall), std::min(engine.cpu, t.cpu)};
        engine_mb = std::max(engine_mb, mb);
    }
    void sqlite_took(const Time& t, long mb) {
        sqlite = {std::min(sqlite.wall, t.wall), std::min(sqlite.cpu, t.cpu)};
        sqlite_mb = std::max(sqlite_mb, mb);
    }
};

// The page cache of each index (NtxFile's default) times the two indexes: SQLite gets as much.
constexpr long kCacheKb = 32768L * 2;

// ---- the engine

void engine_run(const fs::path& dir, uint32_t n, std::vector<Phase>& phases, std::string& problems) {
    // The put calls below address fields by position in this order: 0 MAG through 5 DATA.
    const std::vector<FieldDef> fields = {{"MAG", FieldType::Character, 1, 0},     {"INDEKS", FieldType::Character, 8, 0},
                                          {"NAZWA", FieldType::Character, 30, 0},  {"ILOSC", FieldType::Numeric, 19, 3},
                                          {"CENA", FieldType::Numeric, 16, 6},     {"DATA", FieldType::Date, 8, 0}};
    // Created afresh on each run, because main removes the old table and index files first.
    Table::create(dir / "as.dbf", fields);
    Table t(dir / "as.dbf", OpenMode::Exclusive);
    // Resets the peak, times the work and records both in the phase.
    auto record = [&](Phase& p, const std::function<void()>& work) {
        reset_peak();
        const Time t = timed(work);
        p.engine_took(t, peak_mb());
    };
    // Each record is appended blank and then filled field by field; there is one commit at the
    // end.
    record(phases[0], [&] {
        for (uint32_t i = 0; i < n; ++i) {
            t.append_blank();
            t.put(0, Value(std::string(1, mag(i))));
            t.put(1, Value(code(i)));
            t.put(2, Value(name(i)));
            t.put(3, Value(quantity(i)));
            t.put(4, Value(price(i)));
            t.put(5, Value(date(i)));
        }
        t.commit();
    });
    // The commit is inside the timing, so writing the index to disk counts.
    record(phases[1], [&] {
        t.create_index(dir / "as.ntx", "mag+indeks");
        t.commit();
    });
    record(phases[2], [&] {
        t.create_index(dir / "as2.ntx", "nazwa");
        t.commit();
    });
    // Order 1 is the mag+indeks index, the one verify_index(1) reports on below.
    t.set_order(1);
    record(phases[3], [&] {
        uint32_t missing = 0;
        Decimal sum;
        // The key is the warehouse character followed by the eight-character code, matching the
        // mag+indeks key of that record. Ordinals come from mix(k) % n, so some repeat and others
        // are never sought. Each hit also reads the quantity.
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t i = static_cast<uint32_t>(mix(k) % n);
            if (!t.seek(std::string(1, mag(i)) + code(i))) ++missing;
            else sum += std::get<Decimal>(t.get(3));
        }
        if (missing) problems += "engine: " + std::to_string(missing) + " seeks missed\n";
    });
    record(phases[4], [&] {
        uint32_t seen = 0;
        // Counts records in index order; anything other than n is reported as a problem.
        for (t.go_top(); !t.eof(); t.skip()) ++seen;
        if (seen != n) problems += "engine: the walk saw " + std::to_string(seen) + " records\n";
    });
    // Record numbers start at 1, hence i + 1. code(i + n) gives a code no record was created with,
    // so each change moves the key within the index.
    record(phases[5], [&] {
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t i = static_cast<uint32_t>(mix(k ^ 0x77) % n);
            t.go_to(i + 1);
            t.put(1, Value(code(i + n)));
        }
        t.commit();
    });
    // verify_index yields a description only when it finds something wrong with the index.
    if (auto bad = t.verify_index(1)) problems += "engine: index mag+indeks after the changes: " + *bad + "\n";
}

// ---- SQLite

void check(int rc, sqlite3* db, const char* what) {
    // sqlite3_step reports success as SQLITE_DONE or SQLITE_ROW, so those count as success along
    // with SQLITE_OK. Anything else throws with SQLite's message.
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string("SQLite, ") + what + ": " + sqlite3_errmsg(db));
}

// Owns one prepared statement and finalizes it when it leaves scope. Copying is deleted so that
// finalize runs once.
struct Statement {
    sqlite3* db;
    sqlite3_stmt* s = nullptr;
    Statement(sqlite3* d, const char* sql) : db(d) { check(sqlite3_prepare_v2(d, sql, -1, &s, nullptr), d, sql); }
    ~Statement() { sqlite3_finalize(s); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

void exec(sqlite3* db, const char* sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql); }

void sqlite_run(const fs::path& dir, uint32_t n, std::vector<Phase>& phases, std::string& problems) {
    sqlite3* db = nullptr;
    check(sqlite3_open((dir / "as.sqlite").c_str(), &db), db, "open");
    // Closes the connection on every exit from sqlite_run, including exceptions thrown by check.
    struct Close {
        sqlite3* db;
        ~Close() { sqlite3_close(db); }
    } close{db};
    // A negative cache_size is read by SQLite as kibibytes, so this gives kCacheKb of page cache.
    exec(db, ("PRAGMA cache_size = -" + std::to_string(kCacheKb)).c_str());
    exec(db, "CREATE TABLE as_(mag TEXT, indeks TEXT, nazwa TEXT, ilosc REAL, cena REAL, data TEXT)");
    auto record = [&](Phase& p, const std::function<void()>& work) {
        reset_peak();
        const Time t = timed(work);
        p.sqlite_took(t, peak_mb());
    };
    // Text is bound with an explicit length and copied by SQLite (SQLITE_TRANSIENT). reset lets
    // the same statement run again with new bindings, and the whole phase is one transaction.
    record(phases[0], [&] {
        exec(db, "BEGIN");
        Statement ins(db, "INSERT INTO as_ VALUES(?1, ?2, ?3, ?4, ?5, ?6)");
        for (uint32_t i = 0; i < n; ++i) {
            const std::string m(1, mag(i)), c = code(i), nm = name(i), d = date(i).dtos();
            sqlite3_bind_text(ins.s, 1, m.c_str(), 1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins.s, 2, c.c_str(), 8, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins.s, 3, nm.c_str(), 30, SQLITE_TRANSIENT);
            sqlite3_bind_double(ins.s, 4, quantity(i).to_double());
            sqlite3_bind_double(ins.s, 5, price(i).to_double());
            sqlite3_bind_text(ins.s, 6, d.c_str(), 8, SQLITE_TRANSIENT);
            check(sqlite3_step(ins.s), db, "insert");
            sqlite3_reset(ins.s);
        }
        exec(db, "COMMIT");
    });
    // Without BEGIN, each CREATE INDEX runs in its own implicit transaction.
    record(phases[1], [&] { exec(db, "CREATE INDEX as_1 ON as_(mag, indeks)"); });
    record(phases[2], [&] { exec(db, "CREATE INDEX as_2 ON as_(nazwa)"); });
    // Uses the same key sequence, mix(k) % n, as the engine's seeks.
    record(phases[3], [&] {
        Statement q(db, "SELECT rowid, ilosc FROM as_ WHERE mag = ?1 AND indeks = ?2");
        uint32_t missing = 0;
        double sum = 0;
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t i = static_cast<uint32_t>(mix(k) % n);
            const std::string m(1, mag(i)), c = code(i);
            sqlite3_bind_text(q.s, 1, m.c_str(), 1, SQLITE_TRANSIENT);
            sqlite3_bind_text(q.s, 2, c.c_str(), 8, SQLITE_TRANSIENT);
            if (sqlite3_step(q.s) == SQLITE_ROW) sum += sqlite3_column_double(q.s, 1);
            else ++missing;
            sqlite3_reset(q.s);
        }
        if (missing) problems += "SQLite: " + std::to_string(missing) + " seeks missed\n";
    });
    record(phases[4], [&] {
        Statement q(db, "SELECT mag, indeks, nazwa, ilosc, cena, data FROM as_ ORDER BY mag, indeks");
        uint32_t seen = 0;
        while (sqlite3_step(q.s) == SQLITE_ROW) ++seen;
        if (seen != n) problems += "SQLite: the walk saw " + std::to_string(seen) + " records\n";
    });
    // Rowids were assigned 1, 2, ... in insertion order in this fresh table, so rowid i + 1 is the
    // same record the engine changes.
    record(phases[5], [&] {
        exec(db, "BEGIN");
        Statement up(db, "UPDATE as_ SET indeks = ?1 WHERE rowid = ?2");
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t i = static_cast<uint32_t>(mix(k ^ 0x77) % n);
            const std::string c = code(i + n);
            sqlite3_bind_text(up.s, 1, c.c_str(), 8, SQLITE_TRANSIENT);
            sqlite3_bind_int64(up.s, 2, i + 1);
            check(sqlite3_step(up.s), db, "update");
            sqlite3_reset(up.s);
        }
        exec(db, "COMMIT");
    });
}

// ---- the administrator's tool against the sqlite3 shell: the same CSV file into a table

void write_csv(const fs::path& file, uint32_t n) {
    // Trailing spaces are trimmed from names, and numbers get 3 and 6 decimals to match the field
    // layout. Fields are unquoted; the generated names contain no commas.
    std::ofstream out(file, std::ios::binary);
    out << "MAG,INDEKS,NAZWA,ILOSC,CENA,DATA\n";
    for (uint32_t i = 0; i < n; ++i) {
        std::string nm = name(i);
        nm.erase(nm.find_last_not_of(' ') + 1);
        out << mag(i) << ',' << code(i) << ',' << nm << ',' << quantity(i).to_string(3) << ',' << price(i).to_string(6) << ','
            << date(i).dtos() << '\n';
    }
}

// The CSV is written on the first run and reused afterwards. dbtool is looked for in this
// program's own folder. imp.dbf is recreated empty each run. A child that fails still records its
// time, and the failure is noted in problems. The SQLite table is created here, and .import skips
// the header line with --skip 1.
void import_run(const fs::path& dir, uint32_t n, Phase& phase, bool with_sqlite, std::string& problems) {
    const fs::path csv = dir / "rows.csv";
    if (!fs::exists(csv)) write_csv(csv, n);
    const fs::path dbtool = fs::read_symlink("/proc/self/exe").parent_path() / "dbtool";
    fs::remove(dir / "imp.dbf");
    Table::create(dir / "imp.dbf", {{"MAG", FieldType::Character, 1, 0},  {"INDEKS", FieldType::Character, 8, 0},
                                    {"NAZWA", FieldType::Character, 30, 0}, {"ILOSC", FieldType::Numeric, 19, 3},
                                    {"CENA", FieldType::Numeric, 16, 6},    {"DATA", FieldType::Date, 8, 0}});
    const Child e = run({dbtool.string(), "append", (dir / "imp.dbf").string(), csv.string()});
    if (e.status != 0) problems += "dbtool append failed (is dbtool built beside table_bench?)\n";
    phase.engine_took(e.time, e.peak_mb);
    if (!with_sqlite) return;
    fs::remove(dir / "imp.sqlite");
    {
        sqlite3* db = nullptr;
        check(sqlite3_open((dir / "imp.sqlite").c_str(), &db), db, "open");
        exec(db, "CREATE TABLE imp(mag TEXT, indeks TEXT, nazwa TEXT, ilosc REAL, cena REAL, data TEXT)");
        sqlite3_close(db);
    }
    const Child q = run({"sqlite3", "-cmd", "PRAGMA cache_size = -" + std::to_string(kCacheKb), (dir / "imp.sqlite").string(),
                         ".import --csv --skip 1 " + csv.string() + " imp"});
    if (q.status != 0) problems += "sqlite3 .import failed (is the sqlite3 shell installed?)\n";
    phase.sqlite_took(q.time, q.peak_mb);
}

}  // namespace

int main(int argc, char** argv) {
    const long arg = argc > 1 ? std::atol(argv[1]) : 100000;
    // --engine-only is recognized only as the last argument, and runs is read from argv[2] unless
    // that is the option: "table_bench 1000 --engine-only" gives 3 runs with the engine only.
    const bool engine_only = argc > 2 && std::string(argv[argc - 1]) == "--engine-only";
    const int runs = argc > 2 && std::string(argv[2]) != "--engine-only" ? std::max(1, std::atoi(argv[2])) : 3;
    if (arg < 1 || arg > 100000000) {
        std::fprintf(stderr, "usage: table_bench N [runs] [--engine-only]   (1 to 100000000 records; the option is for profiling)\n");
        return 2;
    }
    const uint32_t n = static_cast<uint32_t>(arg);
    std::string pattern = (fs::temp_directory_path() / "table_bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("table_bench: mkdtemp");
        return 1;
    }
    const fs::path dir = pattern;
    // engine_run, sqlite_run and import_run address phases by position, from 0 for the appends to
    // 6 for dbtool. The goals are printed only, never checked.
    std::vector<Phase> phases = {Phase("append N records", "<= 1"),        Phase("index \"mag+indeks\"", ">= 5 M keys/s"),
                                 Phase("index \"nazwa\"", ">= 5 M keys/s"), Phase("N random exact seeks", ""),
                                 Phase("walk in index order", ""),         Phase("change N indexed fields", ""),
                                 Phase("dbtool append of N rows", "<= 1")};
    std::string problems;
    int rc = 0;
    try {
        for (int r = 0; r < runs; ++r) {
            // These files are removed so each run starts from an empty table with no indexes.
            // rows.csv and the import files are handled by import_run.
            for (const char* f : {"as.dbf", "as.ntx", "as2.ntx", "as.sqlite"}) fs::remove(dir / f);
            // The programs first, while this process is small: a child's peak memory counts what it
            // shared with its parent before it started.
            import_run(dir, n, phases[6], !engine_only, problems);
            engine_run(dir, n, phases, problems);
            if (!engine_only) sqlite_run(dir, n, phases, problems);
        }

        std::printf("table_bench: N = %u, best of %d runs, files in %s\n", n, runs, dir.c_str());
        std::printf("SQLite: on disk, one transaction per phase, page cache %ld MB (the engine's: 32 MB per index, two indexes);\n"
                    "against dbtool append: the sqlite3 shell's .import with the same cache\n\n",
                    kCacheKb / 1024);
        std::printf("%-26s %17s %17s %13s %13s\n", "", "engine s", "SQLite s", "ratio", "peak MB");
        std::printf("%-26s %8s %8s %8s %8s %6s %6s %6s %6s  %-14s %s\n", "", "wall", "cpu", "wall", "cpu", "wall", "cpu", "engine",
                    "SQLite", "goal", "M keys/s (cpu)");
        // ratio gives 0 when the SQLite time is zero or still at its 10^9 start, as with
        // --engine-only. shown prints unmeasured times as 0.
        auto ratio = [](double a, double b) { return b > 0 && b < 1e8 ? a / b : 0.0; };
        auto shown = [](double v) { return v < 1e8 ? v : 0.0; };
        for (std::size_t i = 0; i < phases.size(); ++i) {
            const Phase& p = phases[i];
            std::printf("%-26s %8.3f %8.3f %8.3f %8.3f %6.2f %6.2f %6ld %6ld  %-14s", p.what, shown(p.engine.wall), shown(p.engine.cpu),
                        shown(p.sqlite.wall), shown(p.sqlite.cpu), ratio(p.engine.wall, p.sqlite.wall), ratio(p.engine.cpu, p.sqlite.cpu),
                        p.engine_mb, p.sqlite_mb, p.goal);
            // Keys per second for the two index builds: 1,000,000 keys in 0.2 s of cpu prints
            // 5.00.
            if (i == 1 || i == 2) std::printf(" %6.2f", double(n) / p.engine.cpu / 1e6);
            std::printf("\n");
        }
        std::printf("\nratio = engine time / SQLite time (below 1: the engine is faster); cpu = user + system time\n");
        std::printf("peak MB: the high-water mark of each phase on its own (dbtool and sqlite3: of their own process)\n");
        std::printf("index builds sort keys within a budget of %zu MB per index (sorted runs spill to temporary files\n"
                    "beyond it), so their memory is bounded whatever the table size\n",
                    platform::table::kDefaultBuildMemory >> 20);
        // With --engine-only the SQLite file does not exist, so its size is not requested.
        std::printf("files: table %.1f MB, indexes %.1f + %.1f MB; SQLite %.1f MB\n", fs::file_size(dir / "as.dbf") / 1048576.0,
                    fs::file_size(dir / "as.ntx") / 1048576.0, fs::file_size(dir / "as2.ntx") / 1048576.0,
                    engine_only ? 0.0 : fs::file_size(dir / "as.sqlite") / 1048576.0);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "table_bench: %s\n", e.what());
        rc = 1;
    }
    if (!problems.empty()) {
        std::fprintf(stderr, "table_bench: wrong results:\n%s", problems.c_str());
        rc = 1;
    }
    // The error_code overload keeps a failed removal from throwing after the results are printed.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return rc;
}
