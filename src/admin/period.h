#pragma once
// Reading a data folder from outside the program: the period's tables opened read-only in their
// catalogue areas, so that nothing the administrator's command does can change the books. The
// working directory is the data folder.

#include <string>
#include <string_view>
#include <vector>

namespace sklad {

// The period folder "YY\MM" of `period` ("MM.YY"), or of the firm's current period when it is
// empty. The firm table is read for that, or with `firm` (a printout's seller), and then left
// open read-only in area 1. Empty, with `error` set, when the period is not a month or the
// folder holds no program data.
std::string admin_period(std::string_view period, std::string& error, bool firm = false);

struct OpenedPeriod {
    int tables = 0;
    std::vector<std::string> failures;  // tables or index files missing or unreadable
    // Every index file opened: its program path, area and order.
    struct Index {
        std::string file;
        int area, order;
    };
    std::vector<Index> indexes;
};
// Opens every catalogue table of `hh` present in the folder, read-only, with its index files.
OpenedPeriod open_period_read_only(const std::string& hh);

}  // namespace sklad
