/*
 * Maps the application's drive-letter paths onto host folders and creates folders on request. A
 * letter's folder comes first from the environment variable SKLAD_DRIVE_ plus the letter. Failing
 * that, it comes from the first "X=folder" line of the drives file in the configuration folder,
 * and for C alone from sklad-c under the home folder.
 */
#include "ui/drives.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include "ui/dialogs.h"

namespace sklad {

namespace {

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool has_drive(std::string_view p) { return p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0])); }

std::filesystem::path home() {
    const char* h = std::getenv("HOME");
    // An unset or empty HOME falls back to /tmp.
    return h && *h ? std::filesystem::path(h) : std::filesystem::path("/tmp");
}

// Relative part: backslashes to slashes, names in lower case, no way up and out of the drive.
std::filesystem::path relative_part(std::string_view p, bool drop_blanks) {
    std::filesystem::path out;
    std::string name;
    auto flush = [&] {
        // Dot and dot-dot segments are dropped, not resolved: "\Dane\..\Mag A" with blanks dropped
        // gives dane/maga.
        if (!name.empty() && name != "." && name != "..") out /= name;
        name.clear();
    };
    for (char c : p) {
        if (c == '\\' || c == '/') {
            flush();
        } else if (!(drop_blanks && c == ' ')) {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    flush();
    return out;
}

}  // namespace

std::filesystem::path computer_config_folder() { return home() / ".config" / "sklad"; }

std::optional<std::filesystem::path> drive_folder(char letter) {
    letter = upper(letter);
    std::string var = std::string("SKLAD_DRIVE_") + letter;
    if (const char* v = std::getenv(var.c_str()); v && *v) return std::filesystem::path(v);
    std::ifstream f(computer_config_folder() / "drives");
    for (std::string line; std::getline(f, line);) {
        // The letter in the file is matched without regard to case; a missing file reads no lines.
        if (line.size() >= 3 && upper(line[0]) == letter && line[1] == '=') return std::filesystem::path(line.substr(2));
    }
    if (letter == 'C') return home() / "sklad-c";
    return std::nullopt;
}

bool drive_ready(char letter) {
    auto folder = drive_folder(letter);
    std::error_code ec;
    return folder && std::filesystem::is_directory(*folder, ec);
}

std::filesystem::path host_path(std::string_view path) {
    if (!has_drive(path)) return relative_part(path, false);
    auto folder = drive_folder(path[0]);
    // An unknown letter gives an empty path; a path without a letter stays relative.
    if (!folder) return {};
    return *folder / relative_part(path.substr(2), false);
}

bool FUN_FOLDER(std::string_view path) {
    if (path.empty()) return true;
    if (path.front() == '\\') path.remove_prefix(1);
    if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    std::filesystem::path target;
    if (has_drive(path)) {
        // C passes even when its folder is absent, since drive_folder always yields a folder for
        // C; for other letters drive_ready implies one, so the dereference below has a value.
        if (!drive_ready(path[0]) && upper(path[0]) != 'C') {
            _OKNO_("Dysk " + std::string(1, upper(path[0])) + " nie gotowy", 2.0);
            return false;
        }
        target = *drive_folder(path[0]) / relative_part(path.substr(2), true);
    } else {
        target = relative_part(path, true);
    }
    std::error_code ec;
    std::filesystem::create_directories(target, ec);  // a folder that cannot be made is not reported
    return true;
}

}  // namespace sklad
