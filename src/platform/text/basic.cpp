/*
 * Strips blanks from text and changes ASCII letter case. Only the space character counts as a
 * blank, and bytes outside a..z and A..Z pass through unchanged.
 */
#include "platform/text/basic.h"

namespace platform::text {

std::string trim(std::string_view s) {
    const std::size_t first = s.find_first_not_of(' ');
    // All blanks, or empty input, gives an empty string; "  ab " gives "ab".
    if (first == std::string_view::npos) return {};
    return std::string(s.substr(first, s.find_last_not_of(' ') - first + 1));
}

std::string trim_right(std::string_view s) {
    const std::size_t last = s.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string ascii_upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace platform::text
