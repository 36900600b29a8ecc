#pragma once
// The help text of our own that a new data folder gets as pomoc.txt (F1 on the main screen and in
// the menus shows it). A firm's own pomoc.txt is never replaced.

#include <string_view>

namespace sklad {

// The text, UTF-8 with CR LF line ends.
std::string_view default_help_text();
// Writes pomoc.txt into the working folder when there is none; true when it was written now.
bool ship_help_text();

}  // namespace sklad
