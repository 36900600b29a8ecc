/*
 * Converts between key codes and their names and works out function-key and Alt codes.
 * function_key and alt_key compute codes from the layout set out in keys.h. key_from_name
 * lower-cases a name and tries the named table, then modifier-prefixed function keys, then Alt or
 * Ctrl with one character. key_name runs the same tables in reverse, falling back to "#" and the
 * number.
 */
#include "platform/console/keys.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace platform::console {

namespace {

// Scan codes of the letter keys, 'A'..'Z' (the Alt code is 256 plus this).
constexpr std::array<int, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                             49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Names are lower case because key_from_name lowers its input before comparing; key_name takes the
// first entry whose code matches.
constexpr std::pair<std::string_view, int> kNamed[] = {
    {"enter", K_ENTER},         {"esc", K_ESC},
    {"tab", K_TAB},             {"shift-tab", K_SH_TAB},
    {"backspace", K_BS},        {"space", K_SPACE},
    {"ins", K_INS},             {"del", K_DEL},
    {"up", K_UP},               {"down", K_DOWN},
    {"left", K_LEFT},           {"right", K_RIGHT},
    {"home", K_HOME},           {"end", K_END},
    {"pgup", K_PGUP},           {"pgdn", K_PGDN},
    {"ctrl-left", K_CTRL_LEFT}, {"ctrl-right", K_CTRL_RIGHT},
    {"ctrl-up", K_CTRL_UP},     {"ctrl-down", K_CTRL_DOWN},
    {"ctrl-home", K_CTRL_HOME}, {"ctrl-end", K_CTRL_END},
    {"ctrl-pgup", K_CTRL_PGUP}, {"ctrl-pgdn", K_CTRL_PGDN},
    {"alt-up", K_ALT_UP},       {"alt-down", K_ALT_DOWN},
    {"alt-left", K_ALT_LEFT},   {"alt-right", K_ALT_RIGHT},
    {"alt-home", K_ALT_HOME},   {"alt-end", K_ALT_END},
    {"alt-pgup", K_ALT_PGUP},   {"alt-pgdn", K_ALT_PGDN},
    {"ctrl-enter", K_CTRL_ENTER}, {"alt-enter", K_ALT_ENTER},
    {"alt-esc", K_ALT_ESC},     {"alt-backspace", K_ALT_BS},
    {"alt-tab", K_ALT_TAB},     {"ctrl-tab", K_CTRL_TAB},
    {"ctrl-ins", K_CTRL_INS},
    {"ctrl-del", K_CTRL_DEL},   {"alt-ins", K_ALT_INS},
    {"alt-del", K_ALT_DEL},
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Indexed by function_key's modifier number; the empty prefix handles a bare "f5".
constexpr std::string_view kModifierPrefix[] = {"", "shift-", "ctrl-", "alt-"};

}  // namespace

int function_key(int index, int modifier) {
    // F1 stands apart: plain it is 28, modified it is -10 times the modifier, so Alt+F1 is -30.
    if (index == 0) return modifier == 0 ? K_F1 : -10 * modifier;
    // F2..F10: Ctrl+F5 is index 4 and modifier 2, giving -24.
    if (index <= 9) return -(index + 10 * modifier);
    // F11, F12: -40, -41 plain, then pairs for Shift, Ctrl, Alt.
    return -(40 + 2 * modifier + (index - 10));
}

std::optional<int> alt_key(char c) {
    auto u = static_cast<unsigned char>(c);
    // Either case gives the same code: 256 plus the table entry for the upper-case letter.
    if (std::isalpha(u)) return 256 + kLetterScan[std::toupper(u) - 'A'];
    // '1'..'9' follow each other from K_ALT_1, and '0' comes after '9'.
    if (c >= '1' && c <= '9') return K_ALT_1 + (c - '1');
    if (c == '0') return K_ALT_0;
    return std::nullopt;
}

std::optional<int> key_from_name(std::string_view name) {
    // Checked before lowering, so "A" is 65 and "a" is 97.
    if (name.size() == 1) return static_cast<unsigned char>(name[0]);
    std::string n = lower(name);
    for (auto& [text, code] : kNamed)
        if (n == text) return code;
    for (int mod = 0; mod < 4; ++mod) {
        std::string_view prefix = kModifierPrefix[mod];
        // The prefix, then 'f', then only digits from 1 to 12. Example: "Shift-F5" lowers to
        // "shift-f5", matching modifier 1 with f = 5, so function_key(4, 1) = -14.
        if (n.size() > prefix.size() + 1 && n.compare(0, prefix.size(), prefix) == 0 && n[prefix.size()] == 'f') {
            int f = 0;
            auto digits = std::string_view(n).substr(prefix.size() + 1);
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), f);
            if (ec == std::errc() && p == digits.data() + digits.size() && f >= 1 && f <= 12)
                return function_key(f - 1, mod);
        }
    }
    if (n.size() == 5 && n.compare(0, 4, "alt-") == 0) return alt_key(n[4]);
    // "ctrl-k" gives 11.
    if (n.size() == 6 && n.compare(0, 5, "ctrl-") == 0 && n[5] >= 'a' && n[5] <= 'z') return n[5] - 'a' + 1;
    return std::nullopt;
}

std::string key_name(int key) {
    for (auto& [text, code] : kNamed) {
        if (code != key) continue;
        std::string out(text);
        // "ctrl-pgdn" -> "Ctrl-PgDn": capitals after blanks and dashes, plus the two-word names.
        bool up = true;
        for (char& c : out) {
            if (up) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // Capitalizes the first letter and each letter after a dash: "ctrl-pgdn" becomes
            // "Ctrl-Pgdn", then is mended below.
            up = c == '-';
        }
        if (auto p = out.find("Pgup"); p != std::string::npos) out.replace(p, 4, "PgUp");
        if (auto p = out.find("Pgdn"); p != std::string::npos) out.replace(p, 4, "PgDn");
        return out;
    }
    static constexpr std::string_view kModName[] = {"", "Shift-", "Ctrl-", "Alt-"};
    // Tries all four modifiers for each of F1..F12.
    for (int mod = 0; mod < 4; ++mod)
        for (int f = 0; f < 12; ++f)
            if (function_key(f, mod) == key) return std::string(kModName[mod]) + "F" + std::to_string(f + 1);
    for (char c = 'A'; c <= 'Z'; ++c)
        if (alt_key(c) == key) return std::string("Alt-") + c;
    for (char c = '0'; c <= '9'; ++c)
        if (alt_key(c) == key) return std::string("Alt-") + c;
    // Codes the table names first keep that name: 5 prints "Up", not "Ctrl-E".
    if (key >= 1 && key <= 26) return std::string("Ctrl-") + static_cast<char>('A' + key - 1);
    // 32 was already named "Space" by the table.
    if (key > 32 && key < 256 && key != 127) return std::string(1, static_cast<char>(key));
    return "#" + std::to_string(key);
}

}  // namespace platform::console
