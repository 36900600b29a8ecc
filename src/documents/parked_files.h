#pragma once
// The files of an entry outside the entry table: the workstation's header file (the accepted
// header beside its lines, so that an entry whose copy dies can be offered back whole) and the
// parked pairs of `rob0`.

#include <string>

namespace sklad {

// The header variables into the workstation's header file (one record, dowod layout); written
// each time the header of a new document is accepted.
void write_header_file();
void erase_header_file();
// A header table `path` holding the header variables (created anew).
bool write_header_table(const std::string& path);
// The header variables from the one record of the header table `path`; false when it is missing.
bool read_header_table(const std::string& path);

}  // namespace sklad
