/*
 * Reads and writes the settings text, one variable per line as name, type, width, decimals and
 * value, closed by a "#END n" line that gives the count of variable lines. settings_from_text
 * never stops at a damaged line: it drops the line, records a problem naming its line number and
 * goes on, so the caller gets every readable entry together with the list of problems.
 * settings_to_text writes the same form, with C values quoted and non-printable bytes escaped as
 * \xHH, so its output reads back with no problems.
 */
#include "data/parametr_file.h"

#include <charconv>
#include <optional>

#include "platform/text/basic.h"
#include "platform/value/decimal.h"
#include "platform/value/value.h"

namespace sklad {

using platform::text::ascii_upper;

namespace {

// Bounds that keep a hostile file from asking for absurd sizes.
constexpr int kMaxWidth = 4096;

// Only ASCII letters, digits and the underscore are accepted.
bool name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Splits off the next blank-separated word.
std::string_view word(std::string_view& rest) {
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    // When no blank follows, the whole remainder is the word; a remainder of blanks alone gives an
    // empty word.
    std::size_t n = rest.find(' ');
    std::string_view w = rest.substr(0, n);
    rest.remove_prefix(n == std::string_view::npos ? rest.size() : n);
    return w;
}

std::optional<int> small_number(std::string_view s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text must be the number: "12a", "-1" and "5000" all fail, and so does an empty
    // string.
    if (ec != std::errc() || p != s.data() + s.size() || v < 0 || v > kMaxWidth) return std::nullopt;
    return v;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The bytes of a quoted value; nullopt when the quotes or an escape are broken (a cut line).
std::optional<std::string> unquote(std::string_view s) {
    // The value must begin and end with a quote, so trailing blanks after the closing quote make
    // the line damaged.
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') return std::nullopt;
    s = s.substr(1, s.size() - 2);
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // quote always escapes a quote character, so a bare one inside the value means the line is
        // broken.
        if (c == '"') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        // An escape needs four characters, \xHH. In "\x4" at the end of the value, i+3 runs past
        // the end, so the value is rejected.
        if (i + 3 >= s.size() || s[i + 1] != 'x') return std::nullopt;
        int hi = hex_digit(s[i + 2]), lo = hex_digit(s[i + 3]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // For example, "\x41" gives the byte 0x41, and then i skips the three characters of the
        // escape.
        out += static_cast<char>(hi * 16 + lo);
        i += 3;
    }
    return out;
}

std::string quote(std::string_view s) {
    static const char* digits = "0123456789ABCDEF";
    std::string out = "\"";
    for (char ch : s) {
        auto b = static_cast<unsigned char>(ch);
        // Control bytes, bytes above 0x7E, the quote and the backslash are escaped. A byte 0x82 is
        // written as \x82 and 0x5C as \x5C.
        if (b < 0x20 || b > 0x7E || ch == '"' || ch == '\\') {
            out += "\\x";
            out += digits[b >> 4];
            out += digits[b & 15];
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

bool value_fits(char type, std::string_view v) {
    switch (type) {
        // A number must be present and must parse, while a date may be left empty. A logical value
        // is only "T" or "F".
        case 'N': return platform::Decimal::parse(v).has_value() && !v.empty();
        case 'D': return v.empty() || platform::Date::from_dtos(v).has_value();
        case 'L': return v == "T" || v == "F";
        // C values are checked by unquote, so any other type is refused here.
        default: return false;
    }
}

// One variable line; nullopt with `why` set when the line is damaged.
std::optional<SettingEntry> parse_line(std::string_view line, std::string& why) {
    std::string_view rest = line;
    std::string_view name = word(rest), type = word(rest), width = word(rest), decimals = word(rest);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    SettingEntry e;
    // The comma expression sets `why` and then returns nullopt.
    if (name.empty() || name.size() > 32) return why = "zla nazwa", std::nullopt;
    for (char c : name)
        if (!name_char(c)) return why = "zla nazwa", std::nullopt;
    // The name is stored upper-cased, so "data" and "DATA" name the same variable.
    e.name = ascii_upper(name);
    if (type.size() != 1 || std::string_view("CNDL").find(type[0]) == std::string_view::npos)
        return why = "zly typ", std::nullopt;
    e.type = type[0];
    auto w = small_number(width), d = small_number(decimals);
    if (!w || !d) return why = "zla dlugosc", std::nullopt;
    e.width = *w;
    e.decimals = *d;
    // For C, the remainder after the four words, with leading blanks removed, must be a quoted
    // string of at most 4096 bytes after unescaping.
    if (e.type == 'C') {
        auto v = unquote(rest);
        if (!v || v->size() > static_cast<std::size_t>(kMaxWidth)) return why = "zla wartosc", std::nullopt;
        e.value = std::move(*v);
    } else {
        if (!value_fits(e.type, rest)) return why = "zla wartosc", std::nullopt;
        e.value = std::string(rest);
    }
    return e;
}

}  // namespace

SettingsText settings_from_text(std::string_view text) {
    SettingsText out;
    bool ended = false;
    std::size_t lines = 0, variables = 0;
    std::optional<long> declared;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        const bool whole_line = nl != std::string_view::npos;
        std::string_view line = text.substr(0, nl);
        // A final line with no newline is still parsed, but whole_line marks it as cut.
        text.remove_prefix(whole_line ? nl + 1 : text.size());
        ++lines;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Blank lines advance the line number but are not counted as variables.
        if (line.find_first_not_of(' ') == std::string_view::npos) continue;
        const std::string where = "wiersz " + std::to_string(lines) + ": ";
        // Any non-blank line after #END is reported, and reading stops there.
        if (ended) {
            out.problems.push_back(where + "tekst po koncu pliku");
            break;
        }
        if (line.front() == '#') {
            // Only "#END " followed by a space ends the file. Other # lines are comments, and so
            // is the heading that settings_to_text writes.
            if (line.substr(0, 5) == "#END ") {
                ended = true;
                long n = 0;
                std::string_view count = line.substr(5);
                auto [p, ec] = std::from_chars(count.data(), count.data() + count.size(), n);
                // A count with trailing text leaves `declared` empty, so the count check below
                // reports a mismatch.
                if (ec == std::errc() && p == count.data() + count.size()) declared = n;
            }
            continue;
        }
        // Damaged lines count too, so the check compares against the lines written, not against
        // the entries accepted.
        ++variables;
        std::string why;
        auto e = parse_line(line, why);
        // An entry that parses but has no newline is dropped as cut, since its value may be
        // incomplete.
        if (!e || !whole_line) {
            out.problems.push_back(where + (e ? std::string("wiersz urwany") : why));
            continue;
        }
        out.entries.push_back(std::move(*e));
    }
    if (!ended)
        out.problems.push_back("brak konca pliku (plik urwany)");
    else if (!declared || *declared < 0 || static_cast<std::size_t>(*declared) != variables)
        out.problems.push_back("liczba wierszy nie zgadza sie z koncem pliku");
    return out;
}

std::string settings_to_text(const std::vector<SettingEntry>& entries) {
    // This heading begins with '#', so the parser skips it as a comment.
    std::string out = "# parametr.mem: nazwa typ dlugosc miejsca_dziesietne wartosc\n";
    for (const auto& e : entries) {
        out += e.name;
        out += ' ';
        out += e.type;
        out += ' ' + std::to_string(e.width) + ' ' + std::to_string(e.decimals) + ' ';
        out += e.type == 'C' ? quote(e.value) : e.value;
        out += '\n';
    }
    // The count equals the number of entries written, so reading the text back passes the count
    // check.
    out += "#END " + std::to_string(entries.size()) + "\n";
    return out;
}

}  // namespace sklad
