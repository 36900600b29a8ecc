#pragma once
// The administrator's check of a data folder: every index of a period against its table and the
// books (stock cards against the documents' lines, headers against their lines, numbers and
// counters, the settlements ledger), read only, while copies of the program may be working in the folder. The
// working directory is the data folder.

#include <string>
#include <string_view>
#include <vector>

namespace sklad {

struct FolderCheck {
    std::string error;                  // the folder or the period could not be read at all
    std::vector<std::string> failures;  // one line per finding, naming the record or index
    int tables = 0;                     // tables read
    int indexes = 0;                    // index files verified
};

// `period` "MM.YY", or empty for the firm's current period. Opens what it reads read-only and
// closes it again. A finding that may be another copy's write in progress is read twice, a second
// apart, and reported only when it stays.
FolderCheck check_folder(std::string_view period);

// The last line of the report: "tables: n, indexes: n, failures: n".
std::string check_summary(const FolderCheck& check);

}  // namespace sklad
