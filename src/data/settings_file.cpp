#include "data/settings_file.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>

#include "data/access.h"
#include "data/parametr_file.h"
#include "data/value_files.h"
#include "data/vat.h"
#include "platform/file/lockfile.h"
#include "platform/file/whole_file.h"
#include "platform/text/basic.h"
#include "session/data.h"
#include "session/memvar.h"
#include "ui/console.h"
#include "ui/dialogs.h"

namespace sklad {

using platform::text::ascii_upper;

using platform::text::trim;

namespace {

namespace fs = std::filesystem;
using platform::Value;
using platform::file::LockFile;
using platform::file::LockKind;
using platform::file::RegionGuard;

// A settings file larger than this is not ours; what fits is read, the rest reported.
constexpr std::size_t kMaxFile = 1 << 20;

// J_PTUZ as the file holds it while the running copy treats slot Z as exempt.
std::string ptuz_in_file;
// What this run has already reported: each problem is shown and logged once, not at every reread.
std::set<std::string> reported;
const bool state_registered = register_session_state([] {
    ptuz_in_file.clear();
    reported.clear();
});

// The correction password is kept at its width of 10, as its own editor pads it: the default
// "TUMP" would otherwise be stored as C 4. Other settings keep the length they have, so that a
// value reads back exactly as it was saved.
std::string stored_width(const SettingDef& d, std::string v) {
    if (std::string_view(d.name) == "J_BOSS" && v.size() < static_cast<std::size_t>(d.width))
        v.resize(static_cast<std::size_t>(d.width), ' ');
    return v;
}

// What the file keeps for a setting: the global printer model and the saved slot Z, not the
// values this copy uses while it runs.
std::string file_value(const SettingDef& d) {
    const std::string_view name = d.name;
    if (name == "J_DF_NAZWA" && !LJ_DF_NAZWA.empty()) return stored_width(d, LJ_DF_NAZWA);
    if (name == "J_PTUZ" && PTUZ_ZWOLNIONA && J_PTUZ == "ZW" && !ptuz_in_file.empty())
        return stored_width(d, ptuz_in_file);
    const Value v = d.get();
    if (auto s = std::get_if<std::string>(&v)) return stored_width(d, *s);
    return std::get<Decimal>(v).to_string(d.decimals);
}

SettingEntry entry_of(const SettingDef& d) {
    SettingEntry e;
    e.name = d.name;
    e.type = d.type;
    e.value = file_value(d);
    e.width = d.type == 'C' ? static_cast<int>(e.value.size()) : d.width;
    e.decimals = d.decimals;
    return e;
}

// Why a line of the file cannot give its setting a value; nullopt when it can.
std::optional<std::string> unfit(const SettingDef& d, const SettingEntry& e) {
    if (e.type != d.type) return "typ " + std::string(1, e.type) + " zamiast " + std::string(1, d.type);
    if (d.type == 'N') {
        const Decimal n = *Decimal::parse(e.value);
        if (n.str(d.width, d.decimals).find('*') != std::string::npos)
            return "liczba " + e.value + " nie miesci sie w N " + std::to_string(d.width) +
                   (d.decimals ? "." + std::to_string(d.decimals) : "");
    }
    return std::nullopt;
}

// A settings file as found on disk.
struct Loaded {
    bool found = false;
    bool damaged = false;  // unreadable, too large, or lines that are not whole: not a file we wrote
    std::vector<SettingEntry> entries;
    std::vector<std::string> problems;
    std::string bytes;
    std::string kept;  // where the damaged file was copied for the administrator ("" when not)
};

bool is_main_file(const fs::path& path) { return path.filename() == PARAMETR_MEM; }

Loaded load(const fs::path& path) {
    Loaded l;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(path, ec))) return l;
    l.found = true;
    auto text = settings_detail::read_file(path, kMaxFile);
    if (!text) {
        l.problems.push_back("nie mozna odczytac pliku");
    } else {
        if (text->size() >= kMaxFile) l.problems.push_back("plik za duzy");
        SettingsText parsed = settings_from_text(*text);
        l.entries = std::move(parsed.entries);
        l.problems.insert(l.problems.end(), parsed.problems.begin(), parsed.problems.end());
        l.bytes = std::move(*text);
    }
    l.damaged = !l.problems.empty();
    // The damaged settings file stays for the administrator; the next save replaces it.
    if (l.damaged && is_main_file(path) && !l.bytes.empty()) {
        try {
            l.kept = platform::file::keep_copy(path.parent_path() / "parametr.bad", l.bytes).filename().string();
        } catch (const std::exception& e) {
            log_error(e.what());
        }
    }
    return l;
}

// A setting that kept its default because the file's value did not fit it.
struct BadValue {
    std::string name, value, why;
};

// Puts the file's values into the settings; a value that does not fit leaves the default.
std::vector<BadValue> apply_entries(const std::vector<SettingEntry>& entries, PrinterModel model) {
    std::vector<BadValue> bad;
    const bool keep_operator_model = model == PrinterModel::Operators && !LJ_DF_NAZWA.empty();
    const std::string operator_model = J_DF_NAZWA;
    for (const SettingEntry& e : entries) {
        const SettingDef* d = find_setting(e.name);
        if (!d || !d->saved()) continue;  // a setting of another version stays in the file
        if (auto why = unfit(*d, e)) {
            d->reset();
            bad.push_back({e.name, e.value, *why});
            continue;
        }
        if (d->type == 'C')
            d->set(e.value);
        else
            d->set(*Decimal::parse(e.value));
        if (e.name == "J_PTUZ") ptuz_in_file = e.value;
        if (e.name == "J_DF_NAZWA" && keep_operator_model) {
            LJ_DF_NAZWA = J_DF_NAZWA;
            J_DF_NAZWA = operator_model;
        }
    }
    // A later line of the same name won: the earlier one's complaint no longer holds.
    std::erase_if(bad, [&](const BadValue& b) {
        const SettingDef* d = find_setting(b.name);
        for (auto it = entries.rbegin(); it != entries.rend(); ++it)
            if (it->name == b.name) return !unfit(*d, *it);
        return false;
    });
    return bad;
}

// True the first time this run meets `problem`.
bool first_time(const std::string& problem) { return reported.insert(problem).second; }

// Names as many settings as fit a message window.
std::string names_of(const std::vector<BadValue>& bad) {
    std::string names;
    for (const BadValue& b : bad) {
        const std::string next = names.empty() ? b.name : ", " + b.name;
        if (names.size() + next.size() > 24) return names + " ...";
        names += next;
    }
    return names;
}

void report_bad_values(const std::string& file, const std::vector<BadValue>& bad) {
    std::vector<BadValue> fresh;
    for (const BadValue& b : bad) {
        const std::string line = file + ": " + b.name + " = \"" + b.value + "\", " + b.why + " - przyjeto " +
                                 file_value(*find_setting(b.name));
        if (!first_time(line)) continue;
        log_error(line);
        fresh.push_back(b);
    }
    if (fresh.empty()) return;
    _OKNO_("ZLE USTAWIENIE: " + names_of(fresh), 3);
    _OKNO_("Przyjeto domyslne - opis w bledy.txt", 2);
}

// A damaged file: what was wrong, where it was kept and where the settings came from instead.
void report_damage(const std::string& file, const Loaded& l, const std::string& instead) {
    std::string line = file + " uszkodzony:";
    for (std::size_t i = 0; i < l.problems.size() && i < 5; ++i) line += (i ? "; " : " ") + l.problems[i];
    if (l.problems.size() > 5) line += "; ...";
    if (!l.kept.empty()) line += " - kopia w " + l.kept;
    if (!instead.empty()) line += " - " + instead;
    if (!first_time(file + ": " + l.bytes)) return;
    log_error(line);
    _OKNO_("USZKODZONY PLIK " + ascii_upper(file) + " !", 3);
    _OKNO_(l.kept.empty() ? "Brakujace ustawienia - wartosci domyslne" : "Kopia: " + l.kept + " - opis w bledy.txt", 2);
}

// Saves the settings into `path` under its lock: the file's lines as other copies left them,
// with this copy's value for the `keys` it changed, for every setting the file lacks, and for
// every line that cannot give its setting a value (so a bad line does not outlive the next save).
// With `all` this copy's settings replace the file whole. With `copy` parametr.txt beside it gets
// the very same text.
bool save(const std::string& path, const std::set<std::string>& keys, bool all, bool copy) {
    try {
        const fs::path file(path);
        fs::path lock_path = file;
        lock_path.replace_extension(".lck");
        LockFile lock(lock_path, LockFile::Access::Create);
        RegionGuard held(lock, 0, 1, LockKind::Exclusive);

        Loaded now;
        std::vector<SettingEntry> entries;
        if (!all) {
            now = load(file);
            for (auto& e : now.entries) {
                std::erase_if(entries, [&](const SettingEntry& old) { return old.name == e.name; });
                entries.push_back(std::move(e));
            }
        }
        for (const SettingDef& d : setting_list()) {
            if (!d.saved()) continue;
            auto it = std::find_if(entries.begin(), entries.end(), [&](const SettingEntry& e) { return e.name == d.name; });
            if (it == entries.end())
                entries.push_back(entry_of(d));
            else if (keys.count(d.name) || unfit(d, *it))
                *it = entry_of(d);
        }
        const std::string text = settings_to_text(entries);
        if (all || text != now.bytes) platform::file::replace_file(file, text);
        if (copy) platform::file::replace_file(file.parent_path() / PARAMETR_TXT, text);
        return true;
    } catch (const std::exception& e) {
        return table_failure("BLAD ZAPISU PLIKU " + ascii_upper(fs::path(path).filename().string()) + " !", e, 3);
    }
}

}  // namespace

void force_settings() {
    J_PKWIU = "T";
    J_RABAT_ZB = "N";
    J_ZAOKRAGL = "N";
    J_NODB1 = "N";
    J_ZAKUPU = "T";
    if (PTUZ_ZWOLNIONA) J_PTUZ = "ZW";
    if (J_WALUTA == "N") JEST_WALUTA = "N";
    // An empty supervisor password would let every password prompt pass without asking.
    if (trim(J_BOSS).empty()) find_setting("J_BOSS")->reset();
}

SettingsRead read_settings_file(PrinterModel model, const std::string& path) {
    SettingsRead out;
    const Loaded l = load(path);
    if (!l.found) return out;
    out.found = true;
    out.damaged = l.damaged;
    out.problems = l.problems;
    const std::vector<BadValue> bad = apply_entries(l.entries, model);
    for (const BadValue& b : bad) {
        out.problems.push_back(b.name + ": " + b.why);
        out.bad_settings.push_back(b.name);
    }
    force_settings();
    const std::string file = fs::path(path).filename().string();
    if (l.damaged) report_damage(file, l, "");
    report_bad_values(file, bad);
    return out;
}

SettingsState settings_state() {
    SettingsState s;
    for (const SettingDef& d : setting_list())
        if (d.saved()) s[d.name] = file_value(d);
    return s;
}

std::vector<std::string> changed_settings(const SettingsState& before) {
    std::vector<std::string> changed;
    for (const SettingDef& d : setting_list()) {
        if (!d.saved()) continue;
        auto it = before.find(d.name);
        if (it == before.end() || it->second != file_value(d)) changed.push_back(d.name);
    }
    return changed;
}

bool write_settings_file(const std::vector<std::string>& keys, const std::string& path) {
    std::set<std::string> wanted;
    for (const auto& k : keys) wanted.insert(ascii_upper(k));
    return save(path, wanted, false, false);
}

bool write_all_settings(const std::string& path) { return save(path, {}, true, false); }

bool write_settings_copy() { return save(PARAMETR_MEM, {}, false, true); }

void settings_at_start(std::string_view argument) {
    Loaded mem = load(PARAMETR_MEM);
    if (mem.found && !mem.damaged) {
        const SettingsRead r = read_settings_file(PrinterModel::Operators);
        const SettingsState before = settings_state();
        VAT_DOMYSLNY(0);
        // A value the file could not give is saved corrected at once, so the complaint ends here.
        std::vector<std::string> keys = changed_settings(before);
        keys.insert(keys.end(), r.bad_settings.begin(), r.bad_settings.end());
        if (!keys.empty()) write_settings_file(keys);
    } else {
        // The settings are not lost with a damaged or missing file: the copy parametr.txt gives
        // them, and what the damaged file could still say (newer than the copy) goes over it.
        const Loaded copy = load(PARAMETR_TXT);
        const std::vector<BadValue> bad_copy = apply_entries(copy.entries, PrinterModel::Operators);
        const std::vector<BadValue> bad = apply_entries(mem.entries, PrinterModel::Operators);
        VAT_DOMYSLNY(0);
        force_settings();
        const std::string source = copy.found && !copy.entries.empty() ? "ustawienia z parametr.txt" : "";
        if (mem.damaged) {
            report_damage(PARAMETR_MEM, mem, source.empty() ? "brakujace ustawienia domyslne" : source);
        } else if (!source.empty()) {
            log_error(std::string("brak pliku parametr.mem - ") + source);
            _OKNO_("Ustawienia odtworzone z PARAMETR.TXT", 2);
        }
        if (copy.damaged) report_damage(PARAMETR_TXT, copy, "");
        report_bad_values(PARAMETR_TXT, bad_copy);
        report_bad_values(PARAMETR_MEM, bad);
        write_all_settings();
    }
    if (argument.substr(0, 1) == "3" && trim(J_DF_NAZWA) != "ORHMET") {
        J_I3 = "3";
        write_settings_file({"J_I3"});
    }
    if (J_PTUA == "--" || J_PTUA == "22" || trim(J_PTUA).empty()) {
        const SettingsState before = settings_state();
        for (const char* name : {"J_PTUA", "J_PTUB", "J_PTUC", "J_PTUD", "J_PTUE", "J_PTUF", "J_PTUZ"})
            find_setting(name)->reset();
        // The rate chosen over the old slots (22 %) must be one of the new ones.
        VAT_DOMYSLNY(0);
        write_settings_file(changed_settings(before));
    }
    force_settings();
    read_data_rr_file();
}

void settings_after_open() {
    ptuz_in_file = J_PTUZ;
    PTUZ_ZWOLNIONA = true;
    force_settings();
}

SlotZAsInFile::SlotZAsInFile() : exempt_(PTUZ_ZWOLNIONA) {
    if (!exempt_) return;
    PTUZ_ZWOLNIONA = false;
    if (!ptuz_in_file.empty()) J_PTUZ = ptuz_in_file;
}

SlotZAsInFile::~SlotZAsInFile() {
    if (!exempt_) return;
    ptuz_in_file = J_PTUZ;
    PTUZ_ZWOLNIONA = true;
    J_PTUZ = "ZW";
}

void operator_log_time_from_file(const std::string& path) {
    std::error_code ec;
    auto written = fs::last_write_time(path, ec);
    if (ec) return;
    const std::time_t t = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(std::chrono::file_clock::to_sys(written)));
    std::tm local{};
    localtime_r(&t, &local);
    char date[16], time[16];
    std::strftime(date, sizeof date, "%d.%m.%Y", &local);
    std::strftime(time, sizeof time, "%H:%M:%S", &local);
    J_DAT_OPE = date;
    J_TIM_OPE = time;
}

}  // namespace sklad
