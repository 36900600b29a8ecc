#include "admin/folder_check.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "admin/period.h"
#include "data/settings_file.h"
#include "documents/books_check.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "platform/table/table.h"

namespace sklad {

namespace {

// One reading of the period: every index verified against its table, then the ledger.
FolderCheck read_period(const std::string& hh) {
    FolderCheck out;
    OpenedPeriod opened = open_period_read_only(hh);
    out.tables = opened.tables;
    out.failures = std::move(opened.failures);
    for (const OpenedPeriod::Index& ix : opened.indexes) {
        ++out.indexes;
        if (auto problem = workareas().table(ix.area).verify_index(ix.order))
            out.failures.push_back("Indeks " + ix.file + ": " + *problem);
    }
    // Copies may be entering documents (reservations stand) and posting (their intents are theirs).
    for (std::string& f : check_books({.entries_open = true, .skip_pending = true})) out.failures.push_back(std::move(f));
    close_period();
    return out;
}

}  // namespace

FolderCheck check_folder(std::string_view period) {
    const SelectedArea back;
    FolderCheck first;
    const std::string hh = admin_period(period, first.error);
    if (!first.error.empty()) return first;
    read_settings_file();  // what moves stock is decided by the firm's settings, as at posting
    first = read_period(hh);
    if (first.failures.empty()) return first;

    // Another copy may have been between two writes of one posting: read again and keep what stays.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    FolderCheck second = read_period(hh);
    std::vector<std::string> lasting;
    for (const std::string& f : second.failures)
        if (std::find(first.failures.begin(), first.failures.end(), f) != first.failures.end()) lasting.push_back(f);
    second.failures = std::move(lasting);
    return second;
}

std::string check_summary(const FolderCheck& check) {
    return "tables: " + std::to_string(check.tables) + ", indexes: " + std::to_string(check.indexes) +
           ", failures: " + std::to_string(check.failures.size());
}

}  // namespace sklad
