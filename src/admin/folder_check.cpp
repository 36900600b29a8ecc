#include "admin/folder_check.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "contractors/ledger.h"
#include "data/catalogue.h"
#include "data/access.h"
#include "data/engine.h"
#include "platform/table/errors.h"
#include "platform/table/table.h"

namespace sklad {

namespace table = platform::table;

namespace {

// The period folder "YY\MM" of `period`, or the firm's own.
std::string period_folder(std::string_view period, std::string& error) {
    if (!period.empty()) {
        std::string hh = hh_from_bmr(period);
        if (hh.empty()) error = "Zly okres " + std::string(period) + " (MM.RR)";
        return hh;
    }
    if (!table_exists("firma")) {
        error = "Brak pliku firma.dbf - to nie jest folder danych programu";
        return {};
    }
    try {
        DBSELECTAREA(1);
        if (!DBUSEAREA(false, "firma", "firma", true, true)) {
            error = "Plik firma.dbf niedostepny";
            return {};
        }
        std::string hh = FIELDPOS("BMR") > 0 ? hh_from_bmr(field_text("BMR")) : "";
        DBCLOSEAREA();
        return hh.empty() ? hh_today() : hh;
    } catch (const table::TableError& e) {
        error = std::string("Plik firma.dbf nieczytelny: ") + e.what();
        return {};
    }
}

// The index files a table of the period should have, with the files of `as` that exist.
std::vector<IndexFile> expected_indexes(const CatalogueTable& t, const std::string& hh) {
    const Fields fields = DBSTRUCT();
    if (t.alias != "as") return t.indexes(fields);
    std::vector<IndexFile> all = as_indexes(fields);
    // The first order is always there; later ones only where the cards have the fields for them.
    std::vector<IndexFile> present;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (i == 0 || table_exists(index_path(t, all[i], hh), ".ntx")) present.push_back(all[i]);
    return present;
}

// One reading of the period: tables opened read-only in their catalogue areas, indexes verified.
// The tables stay open for the ledger check.
void read_period(const std::string& hh, FolderCheck& out) {
    for (const CatalogueTable& t : catalogue_tables()) {
        const std::string path = table_path(t, hh);
        if (!table_exists(path)) continue;
        DBSELECTAREA(t.area);
        try {
            if (!DBUSEAREA(false, path, t.alias, true, true)) {
                out.failures.push_back("Tabela " + path + " niedostepna");
                continue;
            }
            ++out.tables;
            int order = 0;
            for (const IndexFile& ix : expected_indexes(t, hh)) {
                const std::string file = index_path(t, ix, hh);
                if (!table_exists(file, ".ntx")) {
                    out.failures.push_back("Brak indeksu " + file);
                    continue;
                }
                ORDLISTADD(file);
                ++order;
                ++out.indexes;
                if (auto problem = workareas().table().verify_index(order))
                    out.failures.push_back("Indeks " + file + ": " + *problem);
            }
            ORDSETFOCUS(order > 0 ? 1 : 0);
        } catch (const table::TableError& e) {
            out.failures.push_back("Tabela " + path + " nieczytelna: " + e.what());
        }
    }
    for (std::string& f : check_settlements()) out.failures.push_back(std::move(f));
}

}  // namespace

FolderCheck check_folder(std::string_view period) {
    FolderCheck first;
    const SelectedArea back;
    const std::string hh = period_folder(period, first.error);
    if (!first.error.empty()) return first;
    if (!table_exists(table_path(catalogue_tables("as"), hh))) {
        first.error = "Brak okresu " + hh + " w tym folderze";
        return first;
    }
    read_period(hh, first);
    close_period();
    if (first.failures.empty()) return first;

    // Another copy may have been between two writes of one posting: read again and keep what stays.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    FolderCheck second;
    read_period(hh, second);
    close_period();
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
