/*
 * Parses INI text into an ordered list of sections, each an ordered list of lines, and keeps
 * comments, blanks and other non-setting lines as keyless lines so that ini_text can write the
 * file back close to how it was read. Lookups match section and key names whatever their case and
 * use the first match. ini_write, ini_remove and ini_remove_section only change the object in
 * memory; nothing reaches the disk until ini_commit replaces the file with ini_text's output,
 * whose lines always end in CR LF.
 */
#include "printing/ini.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/file/whole_file.h"

namespace sklad {

namespace fs = std::filesystem;

namespace {

// Compares byte by byte through toupper on unsigned char, so only single-byte case differences are
// ignored; strings of different length never match.
bool same(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// A trailing '\r' is stripped as well, so a file with CR LF line ends parses the same as one with
// bare LF.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

IniSection* find_section(IniFile& ini, std::string_view name) {
    for (IniSection& s : ini.sections)
        if (same(s.name, name)) return &s;
    return nullptr;
}

// Reuses the mutable lookup; the cast is only for the search, and nothing is changed through the
// result here.
const IniSection* find_section(const IniFile& ini, std::string_view name) {
    return find_section(const_cast<IniFile&>(ini), name);
}

}  // namespace

// The unnamed first section collects any lines before the first header, so the header of every
// later section can be written back in order. Duplicate sections and keys are both kept; reads and
// writes act on the first.
IniFile ini_parse(std::string_view text) {
    IniFile ini;
    ini.sections.push_back({});
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        // A last line without a line end is still read, and a final line end adds no empty line.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        std::string_view line = trim(raw);
        // A header needs only a leading '[' and a ']' somewhere; the name is the trimmed text
        // between them and anything after the ']' is dropped.
        if (line.size() >= 2 && line.front() == '[' && line.find(']') != std::string_view::npos) {
            ini.sections.push_back({std::string(trim(line.substr(1, line.find(']') - 1))), {}});
            continue;
        }
        std::size_t eq = line.find('=');
        if (line.empty() || line.front() == ';' || line.front() == '#' || eq == std::string_view::npos ||
            trim(line.substr(0, eq)).empty()) {
            // Kept lines are stored trimmed, so their indentation is not written back.
            ini.sections.back().lines.push_back({"", std::string(trim(raw))});
            continue;
        }
        ini.sections.back().lines.push_back(
            {std::string(trim(line.substr(0, eq))), std::string(trim(line.substr(eq + 1)))});
    }
    return ini;
}

std::string ini_text(const IniFile& ini) {
    std::string out;
    for (std::size_t i = 0; i < ini.sections.size(); ++i) {
        const IniSection& s = ini.sections[i];
        // The unnamed first section gets no header line.
        if (i > 0) out += "[" + s.name + "]\r\n";  // the first holds what stood before any header
        for (const IniLine& l : s.lines) out += (l.key.empty() ? l.value : l.key + "=" + l.value) + "\r\n";
    }
    return out;
}

// Binary mode keeps the '\r' of each line, which trim then removes; a file that cannot be opened
// reads as empty text.
IniFile ini_open(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    IniFile ini = ini_parse(std::string(std::istreambuf_iterator<char>(in), {}));
    ini.path = path;
    return ini;
}

std::string ini_read(const IniFile& ini, std::string_view section, std::string_view key) {
    if (const IniSection* s = find_section(ini, section))
        for (const IniLine& l : s->lines)
            if (!l.key.empty() && same(l.key, key)) return l.value;
    return {};
}

// A missing section is appended at the end of the file. An existing key keeps its place and only
// its value changes; a new key goes after the section's last line, so after any comments or blanks
// that close the section.
void ini_write(IniFile& ini, std::string_view section, std::string_view key, std::string_view value) {
    IniSection* s = find_section(ini, section);
    if (!s) {
        ini.sections.push_back({std::string(section), {}});
        s = &ini.sections.back();
    }
    for (IniLine& l : s->lines)
        if (!l.key.empty() && same(l.key, key)) {
            l.value = value;
            return;
        }
    s->lines.push_back({std::string(key), std::string(value)});
}

// Removes every line with that key in the section, not only the first.
void ini_remove(IniFile& ini, std::string_view section, std::string_view key) {
    if (IniSection* s = find_section(ini, section))
        std::erase_if(s->lines, [&](const IniLine& l) { return !l.key.empty() && same(l.key, key); });
}

// An empty name is always false, although ini_read with an empty section name reads the unnamed
// first section.
bool ini_has_section(const IniFile& ini, std::string_view section) {
    return !section.empty() && find_section(ini, section) != nullptr;
}

void ini_remove_section(IniFile& ini, std::string_view section) {
    // An empty name does nothing, so the unnamed first section is never removed.
    if (section.empty()) return;
    std::erase_if(ini.sections, [&](const IniSection& s) { return same(s.name, section); });
}

// Any exception from the replacement becomes false; the object itself is left unchanged either
// way.
bool ini_commit(const IniFile& ini) {
    try {
        platform::file::replace_file(ini.path, ini_text(ini));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace sklad
