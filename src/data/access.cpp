#include "data/access.h"

#include <fnmatch.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "data/engine.h"
#include "data/operator_log.h"
#include "data/value_files.h"
#include "platform/file/whole_file.h"
#include "platform/table/errors.h"
#include "platform/table/structure.h"
#include "platform/text/basic.h"
#include "session/data.h"
#include "platform/text/cp852.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/drives.h"
#include "ui/format.h"

namespace sklad {

using platform::text::ascii_upper;

namespace fs = std::filesystem;

namespace {

bool starts_with_folder(std::string_view path, std::string_view folder) {
    std::string u = ascii_upper(path);
    std::replace(u.begin(), u.end(), '\\', '/');
    return u.rfind(folder, 0) == 0;
}

// Tries `attempt` at once, then while time remains: try, wait half a second. A limit of 0 tries
// for as long as it takes.
template <class F>
bool retry(double seconds, F attempt) {
    if (attempt()) return true;
    for (double left = seconds; seconds == 0 || left > 0; left -= 0.5) {
        if (attempt()) return true;
        INKEY(0.5);
    }
    return false;
}

}  // namespace

void log_error(std::string_view text) {
    // People read the log in a UTF-8 terminal or editor.
    DOKLEJ_TXT("bledy.txt", platform::text::to_utf8(DATE().dmy() + ", " + TIME().substr(0, 5) + " \xB3 " + std::string(text)));
}

std::vector<std::string> failure_advice(const std::exception& reason) {
    const auto* file_error = dynamic_cast<const platform::table::TableError*>(&reason);
    if (file_error == nullptr || file_error->file().empty())
        return {"Nieoczekiwany blad programu.", "Przyczyna jest zapisana w pliku bledy.txt."};
    std::string file = file_error->file();
    if (file.size() > 56) file = "..." + file.substr(file.size() - 53);
    std::vector<std::string> lines;
    const bool damaged = dynamic_cast<const platform::table::CorruptFile*>(&reason) != nullptr;
    const bool index = ascii_upper(fs::path(file).extension().string()) == ".NTX";
    lines.push_back((damaged ? (index ? "Uszkodzony indeks: " : "Uszkodzony plik: ") : "Blad pliku: ") + file);
    lines.push_back("Przyczyna jest zapisana w pliku bledy.txt.");
    if (damaged && index) {
        lines.push_back("Indeksy odbuduje program uruchomiony, gdy zadna inna kopia");
        lines.push_back("nie pracuje (albo uruchomiony z argumentem 3).");
    } else if (damaged) {
        lines.push_back("Zamknij program na wszystkich stanowiskach i napraw plik poleceniem");
        lines.push_back("dbtool repair " + file);
        lines.push_back("(README.md, rozdzial \"Repairing a damaged table\").");
    } else {
        lines.push_back("Sprawdz miejsce na dysku i prawa dostepu do folderu danych.");
    }
    return lines;
}

void show_failure_advice(const std::exception& reason, double seconds) {
    const std::vector<std::string> lines = failure_advice(reason);
    const int top = 8;
    const int bottom = top + static_cast<int>(lines.size()) + 3;
    const ScreenImage covered = SAVESCREEN(top, 1, bottom, 78);
    DISPBOX(top, 1, bottom, 78, 2, "W+/R");
    for (int r = top + 1; r < bottom; ++r) DISPOUTAT(r, 2, std::string(76, ' '), "W+/R");
    for (std::size_t i = 0; i < lines.size(); ++i) DISPOUTAT(top + 1 + static_cast<int>(i), 3, lines[i], "W+/R");
    DISPOUTAT(bottom - 1, 3, "Nacisnij dowolny klawisz", "W+/R");
    INKEY(seconds);
    RESTSCREEN(top, 1, bottom, 78, covered);
}

bool table_failure(std::string_view message, const std::exception& reason, double seconds) {
    log_error(reason.what());
    if (message.empty()) return false;
    _OKNO_(message, seconds);
    // A damaged file is not a busy one: say which it is and what mends it.
    if (dynamic_cast<const platform::table::CorruptFile*>(&reason) != nullptr) show_failure_advice(reason, 30.0);
    return false;
}

bool NET_USE(std::string_view file, std::string_view alias, bool exclusive, int tries) {
    ScreenImage area = SAVESCREEN(15, 30, 20, 72);
    if (exclusive && !starts_with_folder(file, "ROB/") && !starts_with_folder(file, "STRUKT"))
        _OKNO_("Otwieram plik " + std::string(file) + ".dbf", "...");
    bool opened = false;
    for (int left = tries;;) {
        if (DBUSEAREA(false, file, alias, !exclusive) && !NETERR()) {
            opened = true;
            break;
        }
        if (tries != 0 && --left <= 0) break;
        INKEY(1);
    }
    RESTSCREEN(15, 30, 20, 72, area);
    return opened;
}

bool REC_LOCK(double seconds, bool keep_others) {
    return retry(seconds, [keep_others] { return RLOCK(keep_others); });
}

bool FIL_LOCK(double seconds) {
    return retry(seconds, [] { return FLOCK(); });
}

bool ADD_REC(double seconds) {
    return retry(seconds, [] { return DBAPPEND() && !NETERR(); });
}

std::string USUN_SPACJE(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

bool FILE_X(std::string_view name) {
    std::string plain = USUN_SPACJE(name);
    if (plain.empty()) return false;
    // The folder part as the program's paths give it; the file name matched in any letter case.
    std::replace(plain.begin(), plain.end(), '\\', '/');
    auto slash = plain.rfind('/');
    std::string folder = slash == std::string::npos ? "" : plain.substr(0, slash);
    std::string file = slash == std::string::npos ? plain : plain.substr(slash + 1);
    fs::path dir = folder.empty() ? fs::path(".") : host_path(folder);
    if (dir.empty()) return false;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string n = entry.path().filename().string();
        if (fnmatch(file.c_str(), n.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0) return true;
    }
    return false;
}

namespace {

// The table path of a structure string as a file name: "24\01\dowod" -> 24/01/dowod.dbf.
fs::path dbf_of(std::string_view path) { return table_file(path, ".dbf"); }

// Whether a file is open on any copy (ours included): the engine refuses an exclusive open then.
bool held_elsewhere(const fs::path& dbf) {
    try {
        platform::table::Table probe(dbf, platform::table::OpenMode::Exclusive);
        return false;
    } catch (const platform::table::OpenConflict&) {
        return true;
    } catch (const platform::table::TableError&) {
        return false;  // a damaged file: it is replaced all the same
    }
}

// "strukt_" + this computer + "_" + this process: unique among copies that have not registered
// (they all carry the same workstation number until they do). The computer is its host name,
// hashed to eight hex digits.
std::string unregistered_scratch() {
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    uint32_t hash = 2166136261u;
    for (const char* c = host; *c != '\0'; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(hash));
    return "strukt_" + std::string(hex) + "_" + std::to_string(::getpid());
}

// The routine a compiler's signature names: "bool sklad::{anonymous}::rebuild(const X&, bool)"
// gives "rebuild", a lambda inside INIT_NTX gives "INIT_NTX".
std::string routine_name(std::string_view signature) {
    std::string s(signature);
    for (const char* anonymous : {"(anonymous namespace)", "{anonymous}"})
        for (std::size_t at; (at = s.find(anonymous)) != std::string::npos;) s.erase(at, std::string_view(anonymous).size());
    s = s.substr(0, s.find('('));
    if (const std::size_t blank = s.rfind(' '); blank != std::string::npos) s.erase(0, blank + 1);
    if (const std::size_t scope = s.rfind("::"); scope != std::string::npos) s.erase(0, scope + 2);
    return s.substr(0, s.find('<'));
}

void write_dowod_log(std::string_view path, const std::source_location& where) {
    std::string log = platform::text::to_utf8(DATE().dmy() + "," + TIME() + ", plik: " + std::string(path) + ", " +
                                              routine_name(where.function_name()) + "(" +
                                              std::to_string(where.line()) + ")") +
                      "\r\n\r\n";
    int kept = 0;
    if (auto old = settings_detail::read_file("DOWOD.LOG", 1 << 20)) {
        std::string_view rest = *old;
        while (!rest.empty() && kept < 10) {
            const std::size_t nl = rest.find('\n');
            std::string_view line = rest.substr(0, nl);
            rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty()) continue;
            log += std::string(line) + "\r\n";
            ++kept;
        }
    }
    std::error_code ec;
    if (fs::exists(fs::symlink_status("DOWOD.LOG", ec))) fs::rename("DOWOD.LOG", "dowod_.txt", ec);
    try {
        platform::file::replace_file("DOWOD.LOG", log);
    } catch (const std::exception& e) {
        log_error(e.what());
    }
}

}  // namespace

bool TWORZ(std::string_view spec, bool /*overwrite*/, int number, std::source_location where) {
    const int remembered = SELECT();
    platform::table::TableDefinition table;
    try {
        table = platform::table::parse_table_definition(spec);
    } catch (const platform::table::StructureError& e) {
        _OKNO_(std::string("Zla struktura pliku: ") + e.what(), 2.0);
        return false;
    }

    // The scratch file proves that the working folder can be written; a name another copy is
    // using is skipped (on this system deleting it would not stop the other copy). A copy that has
    // no workstation yet takes a name of its own process instead.
    int n = number > 0 ? number : static_cast<int>(SECONDS()) % 60;
    std::string scratch;
    if (!STACJA_ZAJETA) {
        scratch = unregistered_scratch();
        std::error_code ec;
        fs::remove(dbf_of(scratch), ec);  // only this process ever uses the name
    }
    for (int tries = 0; STACJA_ZAJETA && tries < 100; ++tries, n = n % 99 + 1) {
        scratch = "strukt" + STR2(n);
        fs::path f = dbf_of(scratch);
        std::error_code ec;
        if (!fs::exists(f, ec)) break;
        if (USED() && fs::equivalent(workareas().table().path(), f, ec)) DBCLOSEAREA();
        if (held_elsewhere(f)) continue;
        fs::remove(f, ec);
        if (!fs::exists(f, ec)) break;
    }

    // The target is recreated empty, but never under another copy that has it open.
    const fs::path target = dbf_of(table.path);
    if (USED()) {
        fs::path open_file = workareas().table().path();
        std::error_code ec;
        if (fs::equivalent(open_file, target, ec)) DBCLOSEAREA();
    }
    std::error_code ec;
    if (fs::exists(target, ec) && held_elsewhere(target)) {
        _OKNO_("Plik " + table.path + " niedostepny", 2.0);
        DBSELECTAREA(remembered);
        return false;
    }

    int scratch_area = 0;
    for (int a = 88; a <= 98; ++a) {
        if (!workareas().used(a)) {
            scratch_area = a;
            break;
        }
    }
    if (scratch_area == 0) scratch_area = workareas().first_free();
    DBSELECTAREA(scratch_area);
    try {
        DBCREATE(scratch, {{"FIELD_NAME", FieldType::Character, 10, 0},
                           {"FIELD_TYPE", FieldType::Character, 1, 0},
                           {"FIELD_LEN", FieldType::Numeric, 3, 0},
                           {"FIELD_DEC", FieldType::Numeric, 3, 0}});
    } catch (const platform::table::TableError& e) {
        table_failure("", e);  // the open below fails and says so
    }
    if (!NET_USE(scratch, "strukt", true, 5)) {
        _OKNO_("Plik strukt.dbf niedostepny");
        DBSELECTAREA(remembered);
        return false;
    }
    DBCLOSEAREA();
    bool made = true;
    try {
        DBCREATE(table.path, table.fields);
    } catch (const platform::table::TableError& e) {
        made = table_failure("", e);  // said once the scratch table is gone
    }
    fs::remove(dbf_of(scratch), ec);
    DBSELECTAREA(remembered);
    if (!made) {
        _OKNO_("Plik " + table.path + " niedostepny", 2.0);
        return false;
    }
    // A period's document-header table recreated: kept in the log, newest first.
    std::string u = ascii_upper(table.path);
    std::replace(u.begin(), u.end(), '\\', '/');
    if (u.find("/DOWOD") != std::string::npos && u.find("ROB/DOWOD") == std::string::npos) {
        // A layout upgrade builds the table under its name + ".new": the log names the table.
        std::string_view logged = table.path;
        if (u.ends_with(".NEW")) logged.remove_suffix(4);
        write_dowod_log(logged, where);
    }
    return true;
}

}  // namespace sklad
