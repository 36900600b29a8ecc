#pragma once
// How every table is opened, locked, appended to and created: the retry loops are the same
// everywhere, and every wait listens to the keyboard (a key press shortens it).

#include <exception>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace sklad {

// A table (or another shared file) that could not be opened, locked, read or written: the
// operator gets `message`, the program's own words, for `seconds` (nothing when it is empty),
// and bledy.txt gets the underlying reason, the exception's text, since a damaged index, a lock
// conflict and a permission error are not the same problem; a damaged file is then named with
// what mends it (show_failure_advice, 30 seconds). False, for the caller to return.
bool table_failure(std::string_view message, const std::exception& reason, double seconds = 2.0);
// A line of bledy.txt: the date, the time and `text`.
void log_error(std::string_view text);
// What the operator is told when `reason` ends the work: which file failed and what mends it (a
// damaged index: a lone start or the argument "3" rebuilds it; a damaged table: dbtool repair).
// Lines of at most 76 columns; the reason itself belongs in bledy.txt.
std::vector<std::string> failure_advice(const std::exception& reason);
// Shows failure_advice in a red box until a key, or for `seconds` when not 0, and restores
// what the box covered.
void show_failure_advice(const std::exception& reason, double seconds = 0);

// Opens `file` in the selected area under `alias`, shared or exclusive, trying `tries` times one
// second apart (0: until it opens).
bool NET_USE(std::string_view file, std::string_view alias, bool exclusive, int tries);
// Locks the current record / the whole table of the selected area, trying for `seconds` in
// half-second steps (0: until it is locked). A record lock releases the area's other record locks
// unless `keep_others` (a posting holds several cards of one table at once).
bool REC_LOCK(double seconds, bool keep_others = false);
bool FIL_LOCK(double seconds);
// Appends a blank record to the selected table, trying as REC_LOCK does; the new record is
// current and locked.
bool ADD_REC(double seconds);
// Whether a file exists, whatever the letter case of its name; blanks in the name are ignored;
// '*' and '?' match as wildcards.
bool FILE_X(std::string_view name);
std::string USUN_SPACJE(std::string_view text);
// (Re)creates the table a structure string describes, empty; the table is not left open.
// False when the working folder cannot be written ("Plik strukt.dbf niedostepny") or the table
// is open on another workstation.
bool TWORZ(std::string_view spec, bool overwrite = true, int number = 0,
           std::source_location where = std::source_location::current());

}  // namespace sklad
