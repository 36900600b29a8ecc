// Numbers as the operator types them and as printouts and references write them.
#include <cctype>

#include "documents/numbering.h"
#include "platform/text/basic.h"
#include "session/settings.h"

namespace sklad {

using platform::text::trim;

namespace {

// The cast keeps bytes above 127 from reaching isdigit as negative values.
bool digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// Only the last two digits are kept, zero-padded: 2024 gives "24", 5 gives "05".
std::string two_digits(int n) {
    std::string s = std::to_string(n % 100);
    return s.size() < 2 ? "0" + s : s;
}

}  // namespace

std::optional<std::string> typed_number(std::string_view typed) {
    std::string t = trim(typed);
    // A number with "/" comes back exactly as typed, untrimmed and unpadded.
    if (t.find('/') != std::string::npos) return std::string(typed);
    while (!t.empty() && !digit(t.back())) t.pop_back();
    t = trim(t);
    if (t.empty() || t.size() > 8) return std::nullopt;
    if (t.find_first_not_of('0') == std::string::npos) return std::nullopt;
    return std::string(8 - t.size(), ' ') + t;
}

std::string FV_SYMBO(std::string_view opis, platform::Date data) {
    const std::string own = own_symbol(opis);
    if (!own.empty()) return "/" + own;
    const std::string company = trim(J_FV_SYMBO);
    if (company.empty() || company == "WSD") return "";
    if (company == "??") return opis_has(opis, Keyword::ResetEachPeriod) ? "" : "/" + two_digits(data.year());
    return "/" + company;
}

std::string printed_number(const Kind& k, std::string_view nrd, platform::Date data) {
    std::string text = trim(k.rd) + "-" + trim(nrd);
    // Period numbering adds month and year: month 3 gives "/03/" followed by the two-digit year.
    if (has(k, Keyword::ResetEachPeriod)) text += "/" + two_digits(data.month()) + "/" + two_digits(data.year());
    else if (J_ZER_NRD == "T") text += "/" + two_digits(data.month());
    return text + FV_SYMBO(k.opis, data);
}

std::string USTAL_NRD(std::string_view reference) {
    const bool marked = !reference.empty() && (reference[0] == '\xF1' || reference[0] == '^');
    // A marked reference skips 4 leading characters, any other 3. Then spaces are skipped and
    // digits are collected: "FV 123/03" gives "123", right-aligned in 8.
    std::size_t at = std::min(reference.size(), std::size_t(marked ? 4 : 3));
    while (at < reference.size() && reference[at] == ' ') ++at;
    std::string digits;
    while (at < reference.size() && digit(reference[at])) digits += reference[at++];
    if (digits.size() > 8) digits.clear();  // no number of ours is that long
    return std::string(8 - digits.size(), ' ') + digits;
}

}  // namespace sklad
