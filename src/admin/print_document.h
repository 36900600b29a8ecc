#pragma once
// Printing a stored document from outside the program, through the program's own printout: to a
// PDF file or to a printer (a CUPS destination). The working directory is the data folder.

#include <string>
#include <string_view>

namespace sklad {

struct PrintTarget {
    std::string pdf;      // a PDF file to write
    std::string printer;  // a CUPS destination; neither: the default destination
};

struct PrintResult {
    std::string error;  // empty when printed
};

// Prints document `kind` (as "FV") number `number` of `period` ("MM.YY", or "" for the firm's
// current period). Only what the program can print for that kind: the sales invoices today.
PrintResult print_document(std::string_view period, std::string_view kind, std::string_view number,
                           const PrintTarget& target);

}  // namespace sklad
