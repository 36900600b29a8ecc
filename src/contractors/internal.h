#pragma once
// What the contractor routines share among themselves: the state of the form while the screen is
// open, and the registrations register_contractors() makes.

namespace sklad {

// The blank form of search and filter: every field may be typed, nothing is validated.
void set_search_form(bool on);
// Ctrl-Tab: the last row shows the e-mail address and remark instead of the second delivery place.
bool email_line_shown();
void set_email_line(bool on);

void register_contractor_printouts();
void register_settlement_printouts();  // fa_n_wal.cpp
void register_contractor_pickers();
void register_nip_printouts();

}  // namespace sklad
