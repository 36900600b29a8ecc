#include "data/settings_file.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>

#include "data/access.h"
#include "data/parametr_file.h"
#include "data/value_files.h"
#include "data/vat.h"
#include "platform/file/lockfile.h"
#include "platform/text/basic.h"
#include "session/data.h"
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

// What the file keeps for a setting: the global printer model and the saved slot Z, not the
// values this copy uses while it runs.
std::string file_value(const SettingDef& d) {
    const std::string_view name = d.name;
    if (name == "J_DF_NAZWA" && !LJ_DF_NAZWA.empty()) return LJ_DF_NAZWA;
    if (name == "J_PTUZ" && PTUZ_ZWOLNIONA && J_PTUZ == "ZW" && !ptuz_in_file.empty()) return ptuz_in_file;
    const Value v = d.get();
    if (auto s = std::get_if<std::string>(&v)) return *s;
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

void report(const std::string& file, const std::vector<std::string>& problems) {
    if (problems.empty()) return;
    _OKNO_("USZKODZONY PLIK " + ascii_upper(file) + " !", 3);
    _OKNO_("Brakujace ustawienia - wartosci domyslne", 3);
}

// Replaces `path` with `entries` through a temporary file in the same folder.
void replace_file(const fs::path& path, const std::vector<SettingEntry>& entries) {
    fs::path tmp = path;
    tmp.replace_extension(".tmp");
    const std::string text = settings_to_text(entries);
    {
        LockFile out(tmp, LockFile::Access::Create);
        out.truncate(0);
        out.write_all(text.data(), text.size(), 0);
        out.sync();
    }
    fs::rename(tmp, path);
}

bool write_settings(const std::string& path, const std::set<std::string>& keys, bool all) {
    try {
        fs::path lock_path = path;
        lock_path.replace_extension(".lck");
        LockFile lock(lock_path, LockFile::Access::Create);
        RegionGuard held(lock, 0, 1, LockKind::Exclusive);

        // The file as the other copies left it: only our changed keys replace theirs.
        std::vector<SettingEntry> entries;
        if (!all)
            if (auto text = settings_detail::read_file(path, kMaxFile))
                for (auto& e : settings_from_text(*text).entries) {
                    std::erase_if(entries, [&](const SettingEntry& old) { return old.name == e.name; });
                    entries.push_back(std::move(e));
                }
        for (const SettingDef& d : setting_list()) {
            if (!d.saved()) continue;
            auto it = std::find_if(entries.begin(), entries.end(),
                                   [&](const SettingEntry& e) { return e.name == d.name; });
            if (it == entries.end())
                entries.push_back(entry_of(d));
            else if (keys.count(d.name))
                *it = entry_of(d);
        }
        replace_file(path, entries);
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
    std::error_code ec;
    if (!fs::exists(path, ec)) return out;
    out.found = true;
    auto text = settings_detail::read_file(path, kMaxFile);
    if (!text) {
        out.problems.push_back("nie mozna odczytac pliku");
    } else {
        if (text->size() >= kMaxFile) out.problems.push_back("plik za duzy");
        SettingsText parsed = settings_from_text(*text);
        out.problems.insert(out.problems.end(), parsed.problems.begin(), parsed.problems.end());
        const bool keep_operator_model = model == PrinterModel::Operators && !LJ_DF_NAZWA.empty();
        const std::string operator_model = J_DF_NAZWA;
        for (const SettingEntry& e : parsed.entries) {
            const SettingDef* d = find_setting(e.name);
            if (!d || !d->saved()) continue;  // a setting of another version stays in the file
            if (e.type != d->type) {
                out.problems.push_back(e.name + ": inny typ");
                continue;
            }
            if (d->type == 'C') {
                d->set(e.value);
            } else {
                const Decimal n = *Decimal::parse(e.value);
                if (n.str(d->width, d->decimals).find('*') != std::string::npos) {
                    out.problems.push_back(e.name + ": liczba za duza");
                    continue;
                }
                d->set(n);
            }
            if (e.name == "J_PTUZ") ptuz_in_file = e.value;
            if (e.name == "J_DF_NAZWA" && keep_operator_model) {
                LJ_DF_NAZWA = J_DF_NAZWA;
                J_DF_NAZWA = operator_model;
            }
        }
    }
    force_settings();
    report(fs::path(path).filename().string(), out.problems);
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
    return write_settings(path, wanted, false);
}

bool write_all_settings(const std::string& path) { return write_settings(path, {}, true); }

bool write_settings_copy() { return write_all_settings(PARAMETR_TXT); }

void settings_at_start(std::string_view argument) {
    std::error_code ec;
    if (fs::exists(PARAMETR_MEM, ec)) {
        read_settings_file(PrinterModel::Operators);
        const SettingsState before = settings_state();
        const std::string vat = J_VAT;
        VAT_DOMYSLNY(0);
        if (J_VAT != vat) write_settings_file(changed_settings(before));
    } else {
        VAT_DOMYSLNY(0);
        force_settings();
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
