#pragma once
// The plain text helpers every layer needs: the blanks at the ends of a text (tables pad their
// fields with them) and the letter case of ASCII, for file names, setting names and commands,
// where the case of Polish letters must not be touched (upper_852 in cp852.h does that).

#include <string>
#include <string_view>

namespace platform::text {

std::string trim(std::string_view s);        // blanks off both ends
std::string trim_right(std::string_view s);  // trailing blanks off
std::string ascii_upper(std::string_view s);
std::string ascii_lower(std::string_view s);

}  // namespace platform::text
