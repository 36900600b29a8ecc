/*
 * Turns the bytes a terminal sends into this program's key codes. decode_key looks at the first
 * byte: ESC goes to decode_escape, which passes "ESC [" to decode_csi and "ESC O" to decode_ss3
 * and reads any other ESC + byte as Alt; bytes from 0x80 up go to decode_utf8, which maps one
 * UTF-8 character to its code page 852 byte. Every decoder returns a Decoded: a key with the bytes
 * it used, a count of bytes to skip (Ignored), or Incomplete with nothing used while more bytes
 * may still come. Passing `complete` says no more bytes are coming, so an unfinished sequence
 * becomes a key or a skip instead of Incomplete. Modifier parameters pass through Mods and key_of
 * to the constants of keys.h.
 */
#include "platform/console/key_decode.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "platform/console/keys.h"
#include "platform/text/cp852.h"

namespace platform::console {

namespace {

// Key families key_of can combine with modifiers; F1 stands for every function key, with the index
// given apart.
enum class Base { Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del, Tab, F1 };

struct Mods {
    bool shift = false, alt = false, ctrl = false;
    // The xterm modifier parameter: 1 + (1 shift, 2 alt, 4 ctrl, 8 meta).
    static Mods from_param(int m) {
        Mods r;
        // A parameter of 0 or 1, or none (the caller passes 1), means no modifier. Example: m = 6
        // gives bits 5, so Shift and Ctrl are set.
        if (m < 2) return r;
        int bits = m - 1;
        r.shift = bits & 1;
        // Meta is folded into Alt.
        r.alt = (bits & 2) || (bits & 8);
        r.ctrl = bits & 4;
        return r;
    }
};

// Our code of a key with modifiers; `f` is the function-key index (0 = F1) for Base::F1.
int key_of(Base b, Mods m, int f = 0) {
    // Ctrl wins over Alt, and Shift alone is dropped for cursor and editing keys, which have no
    // shifted code: Ctrl+Alt+Up gives K_CTRL_UP and Shift+Up gives K_UP.
    switch (b) {
        case Base::Up: return m.ctrl ? K_CTRL_UP : m.alt ? K_ALT_UP : K_UP;
        case Base::Down: return m.ctrl ? K_CTRL_DOWN : m.alt ? K_ALT_DOWN : K_DOWN;
        case Base::Left: return m.ctrl ? K_CTRL_LEFT : m.alt ? K_ALT_LEFT : K_LEFT;
        case Base::Right: return m.ctrl ? K_CTRL_RIGHT : m.alt ? K_ALT_RIGHT : K_RIGHT;
        case Base::Home: return m.ctrl ? K_CTRL_HOME : m.alt ? K_ALT_HOME : K_HOME;
        case Base::End: return m.ctrl ? K_CTRL_END : m.alt ? K_ALT_END : K_END;
        case Base::PgUp: return m.ctrl ? K_CTRL_PGUP : m.alt ? K_ALT_PGUP : K_PGUP;
        case Base::PgDn: return m.ctrl ? K_CTRL_PGDN : m.alt ? K_ALT_PGDN : K_PGDN;
        case Base::Ins: return m.ctrl ? K_CTRL_INS : m.alt ? K_ALT_INS : K_INS;
        case Base::Del: return m.ctrl ? K_CTRL_DEL : m.alt ? K_ALT_DEL : K_DEL;
        // Tab is the one key where Shift is checked first.
        case Base::Tab: return m.shift ? K_SH_TAB : m.alt ? K_ALT_TAB : m.ctrl ? K_CTRL_TAB : K_TAB;
        // The modifier numbers are those of function_key: 1 Shift, 2 Ctrl, 3 Alt.
        case Base::F1: return function_key(f, m.ctrl ? 2 : m.alt ? 3 : m.shift ? 1 : 0);
    }
    // Reached only for a value outside the enumerators.
    return 0;
}

// The Alt form of a key decoded from an escape sequence that came after an extra ESC.
int with_alt(int key) {
    // Keys that already carry a modifier, or have no Alt form such as K_SH_TAB, come back
    // unchanged.
    switch (key) {
        case K_UP: return K_ALT_UP;
        case K_DOWN: return K_ALT_DOWN;
        case K_LEFT: return K_ALT_LEFT;
        case K_RIGHT: return K_ALT_RIGHT;
        case K_HOME: return K_ALT_HOME;
        case K_END: return K_ALT_END;
        case K_PGUP: return K_ALT_PGUP;
        case K_PGDN: return K_ALT_PGDN;
        case K_INS: return K_ALT_INS;
        case K_DEL: return K_ALT_DEL;
        default: break;
    }
    // Plain F1..F12 map to their Alt codes: K_F2 (-1) equals function_key(1, 0), so it becomes
    // function_key(1, 3), which is -31.
    for (int f = 0; f < 12; ++f)
        if (key == function_key(f, 0)) return function_key(f, 3);
    return key;
}

Decoded key(int k, std::size_t used) { return {Decoded::Status::Key, k, used}; }
Decoded ignored(std::size_t used) { return {Decoded::Status::Ignored, 0, used}; }
// Zero bytes used, so the caller keeps the whole buffer and retries once more bytes arrive.
Decoded incomplete() { return {Decoded::Status::Incomplete, 0, 0}; }

// "ESC [ ..." : parameters, then the final byte.
Decoded decode_csi(std::string_view b, bool complete) {
    // b starts with "ESC [", so the parameters begin at index 2.
    std::size_t i = 2;
    // Linux console F1..F5: ESC [ [ A .. E
    if (i < b.size() && b[i] == '[') {
        // "ESC [ [" with nothing after it.
        if (i + 1 >= b.size()) return complete ? ignored(b.size()) : incomplete();
        char c = b[i + 1];
        // Example: "ESC [ [ C" gives F3 (index 2) and uses 4 bytes.
        if (c >= 'A' && c <= 'E') return key(function_key(c - 'A', 0), i + 2);
        return ignored(i + 2);
    }
    // With one of these markers the sequence is a report, not a key: it is still read to its final
    // byte so its length is known, then skipped below.
    bool private_mode = i < b.size() && (b[i] == '?' || b[i] == '<' || b[i] == '>' || b[i] == '=');
    if (private_mode) ++i;
    // At most four parameters; separators after the fourth do not advance, so their digits keep
    // adding to p[3] under the cap.
    std::array<int, 4> p{};
    int np = 0;
    bool have_digit = false;
    while (i < b.size() && (std::isdigit(static_cast<unsigned char>(b[i])) || b[i] == ';' || b[i] == ':')) {
        if (b[i] == ';' || b[i] == ':') {
            if (np < 3) ++np;
        } else if (np < 4) {
            // No key has a parameter this long; a longer one stays large without overflowing.
            if (p[np] < 1000000) p[np] = p[np] * 10 + (b[i] - '0');
            have_digit = true;
        }
        ++i;
    }
    // No final byte yet.
    if (i >= b.size()) return complete ? ignored(b.size()) : incomplete();
    char fin = b[i];
    std::size_t used = i + 1;
    if (private_mode) return ignored(used);
    // "ESC [ A" has no digits and so no parameters. Example: "ESC [ 1 ; 5 A" gives p = {1, 5} and
    // count 2, so m has Ctrl and the key is K_CTRL_UP with 6 bytes used.
    int count = have_digit ? np + 1 : 0;
    // ESC [ 1 ; m X and ESC [ n ; m ~ carry the modifier second; rxvt marks it in the final byte.
    Mods m = Mods::from_param(count >= 2 ? p[1] : 1);
    switch (fin) {
        case 'A': return key(key_of(Base::Up, m), used);
        case 'B': return key(key_of(Base::Down, m), used);
        case 'C': return key(key_of(Base::Right, m), used);
        case 'D': return key(key_of(Base::Left, m), used);
        case 'H': return key(key_of(Base::Home, m), used);
        case 'F': return key(key_of(Base::End, m), used);
        // Back-tab; any modifier parameter is dropped.
        case 'Z': return key(K_SH_TAB, used);
        case 'a': return key(K_UP, used);  // rxvt Shift+arrows
        case 'b': return key(K_DOWN, used);
        case 'c': return key(K_RIGHT, used);
        case 'd': return key(K_LEFT, used);
        case 'P':
        case 'Q':
        case 'R':
        // P..S are F1..F4, with the parameter's modifiers.
        case 'S': return key(key_of(Base::F1, m, fin - 'P'), used);
        case 'u': {
            // CSI code ; modifiers u: a key reported with its modifiers as a code point.
            int code = p[0];
            if (code == 13) return key(m.alt ? K_ALT_ENTER : K_ENTER, used);
            if (code == 27) return key(m.alt ? K_ALT_ESC : K_ESC, used);
            if (code == 9) return key(key_of(Base::Tab, m), used);
            if (code == 127 || code == 8) return key(m.alt ? K_ALT_BS : K_BS, used);
            // ASCII letters and digits; code is at most 127 here, so isalnum gets a valid
            // argument.
            if (code < 128 && std::isalnum(code)) {
                // alt_key has a value for every letter and digit, so the dereference always finds
                // one.
                if (m.alt) return key(*alt_key(static_cast<char>(code)), used);
                // Ctrl+letter is the letter's control byte in either case: 'k' or 'K' gives 11.
                if (m.ctrl && std::isalpha(code)) return key(std::tolower(code) - 'a' + 1, used);
                // toupper leaves digits as they are.
                return key(m.shift ? std::toupper(code) : code, used);
            }
            // Any other code point goes through code page 852; a result of 0 or below means the
            // character has no byte there and is skipped.
            int cp = text::from_unicode(static_cast<char32_t>(code));
            return cp > 0 ? key(cp, used) : ignored(used);
        }
        // rxvt marks modifiers in the final byte instead: '^' Ctrl, '$' Shift, '@' both, set on
        // top of any parameter modifier.
        case '~':
        case '^':
        case '$':
        case '@': {
            if (fin == '^') m.ctrl = true;
            if (fin == '$') m.shift = true;
            if (fin == '@') m.ctrl = m.shift = true;
            // p[0] is the key number. Example: "ESC [ 15 ~" is F5 (index 4); 16 has no key, so
            // 17..21 are F6..F10.
            switch (p[0]) {
                case 1:
                case 7: return key(key_of(Base::Home, m), used);
                case 2: return key(key_of(Base::Ins, m), used);
                case 3: return key(key_of(Base::Del, m), used);
                case 4:
                case 8: return key(key_of(Base::End, m), used);
                case 5: return key(key_of(Base::PgUp, m), used);
                case 6: return key(key_of(Base::PgDn, m), used);
                case 11:
                case 12:
                case 13:
                case 14:
                case 15: return key(key_of(Base::F1, m, p[0] - 11), used);
                case 17:
                case 18:
                case 19:
                case 20:
                case 21: return key(key_of(Base::F1, m, p[0] - 12), used);
                case 23:
                // 23 and 24 are F11 and F12 (index 10 and 11).
                case 24: return key(key_of(Base::F1, m, p[0] - 13), used);
                // xterm's modifyOtherKeys: ESC [ 27 ; m ; code ~ (Ctrl-Tab among them).
                case 27: {
                    // Here the modifier is the second parameter and the key's character code the
                    // third.
                    const Mods other = Mods::from_param(p[1]);
                    // Only Tab is taken: "ESC [ 27 ; 5 ; 9 ~" has Ctrl and gives K_CTRL_TAB; other
                    // codes are skipped.
                    return p[2] == 9 ? key(key_of(Base::Tab, other), used) : ignored(used);
                }
                // The Linux console and rxvt send Shift+F3..F10 as codes of their own.
                case 25:
                // 25 and 26 give Shift+F3 and Shift+F4 (index 2 and 3).
                case 26: m.shift = true; return key(key_of(Base::F1, m, p[0] - 23), used);
                case 28:
                // 28 and 29 give Shift+F5 and Shift+F6.
                case 29: m.shift = true; return key(key_of(Base::F1, m, p[0] - 24), used);
                case 31:
                case 32:
                case 33:
                // 31..34 give Shift+F7..Shift+F10 (index 6..9).
                case 34: m.shift = true; return key(key_of(Base::F1, m, p[0] - 25), used);
                default: return ignored(used);
            }
        }
        default: return ignored(used);
    }
}

// "ESC O x": cursor keys in application mode, F1..F4, the keypad, rxvt Ctrl+arrows.
Decoded decode_ss3(std::string_view b, bool complete) {
    std::size_t i = 2;
    Mods m;
    // Old xterm: ESC O 2 P (a modifier digit before the final byte).
    if (i < b.size() && b[i] >= '1' && b[i] <= '9') m = Mods::from_param(b[i++] - '0');
    // Nothing after "ESC O", or after its modifier digit. When no more bytes will come, a bare
    // "ESC O" was typed as Alt+O; with a digit it is skipped.
    if (i >= b.size()) {
        if (!complete) return incomplete();
        return i == 2 ? key(K_ALT_O, 2) : ignored(i);
    }
    char c = b[i];
    std::size_t used = i + 1;
    switch (c) {
        case 'A': return key(key_of(Base::Up, m), used);
        case 'B': return key(key_of(Base::Down, m), used);
        case 'C': return key(key_of(Base::Right, m), used);
        case 'D': return key(key_of(Base::Left, m), used);
        case 'H': return key(key_of(Base::Home, m), used);
        case 'F': return key(key_of(Base::End, m), used);
        case 'P':
        case 'Q':
        case 'R':
        case 'S': return key(key_of(Base::F1, m, c - 'P'), used);
        // rxvt sends Ctrl+arrows as lower-case finals.
        case 'a': return key(K_CTRL_UP, used);
        case 'b': return key(K_CTRL_DOWN, used);
        case 'c': return key(K_CTRL_RIGHT, used);
        case 'd': return key(K_CTRL_LEFT, used);
        // Keypad Enter and the keypad operators come as their own characters.
        case 'M': return key(K_ENTER, used);
        case 'j': return key('*', used);
        case 'k': return key('+', used);
        case 'l': return key(',', used);
        case 'm': return key('-', used);
        case 'n': return key('.', used);
        case 'o': return key('/', used);
        default:
            // 'p'..'y' are keypad digits: 's' gives '3'.
            if (c >= 'p' && c <= 'y') return key('0' + (c - 'p'), used);
            return ignored(used);
    }
}

// One UTF-8 character at the start of `b` as its code page 852 byte.
Decoded decode_utf8(std::string_view b, bool complete) {
    auto lead = static_cast<unsigned char>(b[0]);
    // Length from the lead byte; 0x80..0xBF are continuation bytes and cannot start a character.
    std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (n == 0) return ignored(1);  // a stray continuation byte
    // Fewer bytes than the character needs. A non-continuation byte among them ends the broken
    // character early, and only the bytes before it are skipped, so that byte is decoded next.
    if (b.size() < n) {
        for (std::size_t k = 1; k < b.size(); ++k)
            if ((static_cast<unsigned char>(b[k]) & 0xC0) != 0x80) return ignored(k);
        return complete ? ignored(b.size()) : incomplete();
    }
    std::size_t i = 0;
    char32_t cp = text::detail::decode_utf8(b.substr(0, n), i);
    // At least one byte is skipped, so a bad sequence cannot stop the decoder from moving on.
    if (cp == 0xFFFD) return ignored(std::max<std::size_t>(i, 1));
    int byte = text::from_unicode(cp);
    // A valid character with no code page 852 byte is used up and skipped.
    return byte > 0 ? key(byte, n) : ignored(n);
}

// b[0] is ESC.
Decoded decode_escape(std::string_view b, bool complete) {
    // A lone ESC may be the start of a sequence, so it becomes the Esc key only when no more bytes
    // are coming.
    if (b.size() == 1) return complete ? key(K_ESC, 1) : incomplete();
    auto c1 = static_cast<unsigned char>(b[1]);
    if (c1 == '[') return decode_csi(b, complete);
    if (c1 == 'O') return decode_ss3(b, complete);
    if (c1 == 0x1B) {
        // ESC ESC [ ... is Alt with a cursor or function key; otherwise the first ESC is Esc itself
        // (people press Esc twice quickly to leave two screens).
        if (b.size() == 2) return complete ? key(K_ESC, 1) : incomplete();
        // The inner sequence is decoded from the second ESC; its key takes the Alt form and the
        // extra ESC adds one to `used`. Example: "ESC ESC [ A" gives K_UP with 3 bytes inside, so
        // K_ALT_UP with 4.
        if (b[2] == '[' || b[2] == 'O') {
            Decoded inner = decode_escape(b.substr(1), complete);
            if (inner.status == Decoded::Status::Key) return key(with_alt(inner.key), inner.used + 1);
            // Incomplete has used 0 and is passed on as it is.
            if (inner.status == Decoded::Status::Incomplete) return inner;
            return ignored(inner.used + 1);
        }
        // Only the first ESC is used; the second is decoded next on its own.
        return key(K_ESC, 1);
    }
    // ESC + key: the terminal's way of sending Alt+key.
    if (auto alt = alt_key(static_cast<char>(c1)); alt && c1 < 0x80) return key(*alt, 2);
    if (c1 == '\r') return key(K_ALT_ENTER, 2);
    if (c1 == 0x7F || c1 == 0x08) return key(K_ALT_BS, 2);
    if (c1 == '\t') return key(K_ALT_TAB, 2);
    if (c1 >= 0xC0) {
        // Alt with a letter the code page has: the letter.
        Decoded d = decode_utf8(b.substr(1), complete);
        // A key or a skip from the inner decoder also takes the ESC with it.
        if (d.status == Decoded::Status::Incomplete) return d;
        d.used += 1;
        return d;
    }
    // Any other byte after ESC: Esc alone, and that byte decoded next.
    return key(K_ESC, 1);
}

}  // namespace

Decoded decode_key(std::string_view b, bool complete) {
    // An empty buffer is Incomplete even when `complete` is set.
    if (b.empty()) return incomplete();
    auto c = static_cast<unsigned char>(b[0]);
    if (c == 0x1B) return decode_escape(b, complete);
    // DEL is read as Backspace.
    if (c == 0x7F) return key(K_BS, 1);
    if (c == 0) return ignored(1);
    // Other ASCII bytes, control bytes included, are their own codes: Ctrl+A arrives as 1, which
    // is also K_HOME.
    if (c < 0x80) return key(c, 1);
    return decode_utf8(b, complete);
}

}  // namespace platform::console
