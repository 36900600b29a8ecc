#pragma once
// The header being entered, held in the M_ variables named after the fields of `dowod`: a new
// header from the defaults, an existing one loaded for viewing or correction, and the one copy
// between the variables and a header record (parking, the workstation's header file, posting).

#include <optional>
#include <string>
#include <vector>

#include "data/kinds.h"

namespace sklad {

// The kind of the header (M_RD), nullopt when `slow` lacks it.
std::optional<Kind> header_kind();

// Defaults of a new header: kind J_RD (the first kind of the table, after "Brak dowodu <rd> !!!",
// when it is missing), warehouse, blank number, the default date, payment and due date, an empty
// contractor and remarks; a move kind with "PARAGON" goes to the contractor PARAGON paid in cash.
// The number is not drawn here (the kind field's validator does it).
void PUSTY_NAG();
// The header of M_RD + M_NRD from `dowod`, with what the contractor's record adds; false (the
// variables untouched) when there is no such header.
bool PELNY_NAG();

// What the header's contractor record gives it: its own data (route, agent, discounts, telephone,
// bank), and its names, address and tax number where the header lacks them (all of them when
// `names_from_file`, as for a resumed entry).
void contractor_into_header(bool names_from_file);

// The header fields kept in M_ + name, in the order of `dowod`.
const std::vector<std::string>& header_fields();
// The header variables into the current (locked or new) record of the selected table, only the
// fields it has; R_P, S_Z and KTO from the kind.
void header_to_record();
// The current record of the selected table into the header variables (fields it has).
void record_to_header();

// Whether the header has a contractor name, the sign that the operator entered anything.
bool header_has_name();

}  // namespace sklad
