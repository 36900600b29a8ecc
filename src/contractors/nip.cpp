#include "contractors/nip.h"

#include "data/access.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "ui/dialogs.h"

namespace sklad {

namespace {

bool ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

std::string nip_digits(std::string_view text) {
    std::string d;
    for (char c : text)
        if (c >= '0' && c <= '9') d += c;
    return d;
}

NipCheck check_nip(std::string_view text) {
    std::string t = platform::text::trim(text);
    if (t.empty()) return NipCheck::Empty;
    const bool home = t.size() >= 2 && platform::text::ascii_upper(t.substr(0, 2)) == "PL";
    if (home) {
        t = platform::text::trim(t.substr(2));
        if (t.empty()) return NipCheck::Empty;  // the home prefix alone: no number yet
    } else if (ascii_letter(t[0])) {
        return NipCheck::Foreign;
    }
    // Anything else is a home number, whatever it begins with: one beginning with "0" is checked
    // like the rest, so that a mistyped leading zero does not slip through unchecked.
    const std::string d = nip_digits(t);
    if (d.size() == 11 && FILE_X("PESEL.TXT")) return NipCheck::Good;
    if (d.size() != 10) return NipCheck::BadLength;
    static constexpr int kWeights[9] = {6, 5, 7, 2, 3, 4, 5, 6, 7};
    int sum = 0;
    for (int i = 0; i < 9; ++i) sum += kWeights[i] * (d[static_cast<std::size_t>(i)] - '0');
    return sum % 11 == d[9] - '0' ? NipCheck::Good : NipCheck::BadChecksum;
}

bool ZLY_NIP(std::string_view text, bool quiet) {
    switch (check_nip(text)) {
        case NipCheck::Empty:
        case NipCheck::Foreign:
        case NipCheck::Good: return false;
        case NipCheck::BadLength: return true;
        case NipCheck::BadChecksum:
            if (quiet) return true;
            _OKNO_("ZŁY NIP"_852);
            return false;
    }
    return true;
}

}  // namespace sklad
