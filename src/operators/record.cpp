/*
 * Helpers over the current record: text cutting and padding, reading a field only where the table
 * has it, writing several fields under one record lock followed by a commit, a tone that a marker
 * file can silence, and the screen row of a browse list's current record.
 */
#include "operators/record.h"

#include "data/access.h"
#include "ui/console.h"

namespace sklad::operators_detail {

std::string pad(std::string_view s, std::size_t n) {
    // substr stops at n and resize fills with blanks, so pad("ab", 4) gives "ab  " and
    // pad("abcdef", 4) gives "abcd".
    std::string out(s.substr(0, n));
    out.resize(n, ' ');
    return out;
}

std::string prawa_field(std::string_view field) { return FIELDPOS(field) > 0 ? field_text(field) : std::string(); }

bool save_fields(std::initializer_list<std::pair<std::string_view, Value>> fields, double seconds) {
    if (EOF() || !REC_LOCK(seconds)) return false;
    for (const auto& [name, value] : fields)
        if (FIELDPOS(name) > 0) FIELDPUT(name, value);
    DBCOMMIT();
    DBUNLOCK();
    return true;
}

void ton(double frequency, double duration) {
    if (!FILE_X("TONE.---")) TONE(frequency, duration);
}

int list_row(BrowseList& list) { return list.browse->screen_row(list.browse->row_pos()); }

}  // namespace sklad::operators_detail
