/*
 * Settings lookup: vat_ini maps the program's setting name to a vat.ini key and reads it from this
 * computer's section or from System. For the mail command and the printer name it first consults
 * the local configuration files, and it refuses shared values that would pick a program or a
 * device file. vat_ini_command splits such a value into words.
 */
#include "printing/vat_ini.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <vector>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include "data/access.h"
#include "data/engine.h"
#include "ui/console.h"
#include "ui/format.h"

namespace sklad {

std::string COMPUTERNAME() {
    if (const char* v = std::getenv("COMPUTERNAME"); v && *v) return v;
    char host[256] = {};
    // One byte is held back so the zeroed buffer still ends in a terminator even when the host
    // name fills it.
    if (::gethostname(host, sizeof host - 1) == 0) return host;
    return {};
}

namespace {

// This computer's own configuration, outside the shared folder: the user's file first, then the
// computer's. Only these may name a program to run or a device file to write.
std::vector<std::filesystem::path> local_configuration() {
    std::vector<std::filesystem::path> files;
    // Only absolute directories are used; a relative XDG_CONFIG_HOME falls back to HOME, and the
    // /etc file always comes last.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/')
        files.emplace_back(std::filesystem::path(x) / "sklad" / "sklad.ini");
    else if (const char* h = std::getenv("HOME"); h && *h == '/')
        files.emplace_back(std::filesystem::path(h) / ".config" / "sklad" / "sklad.ini");
    files.emplace_back("/etc/sklad/sklad.ini");
    return files;
}

std::string lookup(const IniFile& ini, std::string_view key, bool system_only) {
    // With system_only the computer's own section is skipped, so TERMINAL_MODE is read from System
    // alone.
    std::string value = system_only ? "" : ini_read(ini, COMPUTERNAME(), key);
    return value.empty() ? ini_read(ini, "System", key) : value;
}

std::string local_setting(std::string_view key) {
    for (const auto& file : local_configuration()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        if (std::string value = lookup(ini_open(file), key, false); !value.empty()) return value;
    }
    return {};
}

// What the shared file may not decide is left out, once a run in bledy.txt.
std::string refused(std::string_view key, const std::string& value) {
    // Keyed by key and value together, so each distinct refused value is logged once per run.
    static std::set<std::string> noted;
    if (noted.insert(std::string(key) + "=" + value).second)
        log_error("vat.ini: " + std::string(key) + "=" + value +
                  " pominiete: programy i pliki urzadzen ustawia sie w /etc/sklad/sklad.ini albo ~/.config/sklad/sklad.ini");
    return {};
}

}  // namespace

std::string vat_ini(std::string_view name) {
    struct Key {
        std::string_view name, key;
        bool system_only;
    };
    static constexpr Key kKeys[] = {
        {"PRINTERNAME", "PrinterName", false}, {"PRINTERTYPE", "PrinterType", false},
        {"ELTRONNAME", "PrinterName", false},  {"ELTRONTYPE", "PrinterType", false},
        {"DF_IPPORT", "DF_IpPort", false},     {"DF_IPADDR", "DF_IpAddr", false},
        {"SERPROXY_MODE", "SerProxy", false},  {"COM1_PORT", "Com1IpPort", false},
        {"COM2_PORT", "Com2IpPort", false},    {"COM1_ADDR", "Com1IpAddr", false},
        {"COM2_ADDR", "Com2IpAddr", false},    {"TERMINAL_MODE", "Mode", true},
        {"MAIL_COMMAND", "MailCommand", false},  {"NIP_COMMAND", "NipCommand", false},
    };
    auto k = std::find_if(std::begin(kKeys), std::end(kKeys), [&](const Key& k) { return k.name == UPPER(name); });
    if (k == std::end(kKeys)) {
        DISPOUTAT(24, 0, "Testerze sprawdz parametr " + std::string(name));
        INKEY(0);
        DBCLOSEALL();
        throw std::logic_error("vat.ini has no setting " + std::string(name));
    }
    // PRINTERNAME and ELTRONNAME share PrinterName, so both take a local value ahead of vat.ini,
    // even a plain queue name.
    const bool command = k->key == "MailCommand", printer = k->key == "PrinterName";
    if (command || printer)
        if (std::string value = local_setting(k->key); !value.empty()) return value;
    std::string value = lookup(ini_open(VAT_INI_PLIK), k->key, k->system_only);
    // Anyone who can write the shared folder can write vat.ini: a program named there, or a file
    // to append printouts to, would be chosen for every user of the firm.
    if (command && !ALLTRIM(value).empty()) return refused(k->key, value);
    // A PrinterName beginning with '/' is a device path; a queue name without it is taken from
    // vat.ini.
    if (printer && ALLTRIM(value).starts_with('/')) return refused(k->key, value);
    return value;
}

std::vector<std::string> vat_ini_command(std::string_view name) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    // Quotes are dropped and toggle whether blanks split: `"/opt/my mailer" -s x` gives three
    // words, the first keeping its blank. Runs of blanks make no empty word, but `""` makes one.
    for (char c : vat_ini(name)) {
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

}  // namespace sklad
