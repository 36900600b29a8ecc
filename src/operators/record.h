#pragma once
// Small helpers the operator routines share over the current record of prawa.

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "data/engine.h"
#include "platform/text/basic.h"
#include "screens/browse_list.h"

namespace sklad::operators_detail {

using platform::text::trim;
using platform::text::trim_right;
std::string pad(std::string_view s, std::size_t n);  // cut or padded with blanks to n
// A text field of the current record; "" when the table lacks it.
std::string prawa_field(std::string_view field);
// Writes the fields the table has into the current record under its lock, tried for `seconds`;
// false (nothing written) when the lock failed.
bool save_fields(std::initializer_list<std::pair<std::string_view, Value>> fields, double seconds);
// A tone, unless the marker file TONE.--- silences them.
void ton(double frequency, double duration = 1);
// The screen row of the list's current record.
int list_row(BrowseList& list);

}  // namespace sklad::operators_detail
