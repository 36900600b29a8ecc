/*
 * Resolves the period folder an administrator command works on, and opens that period's catalogue
 * tables read-only. admin_period turns an "MM.YY" argument into the folder name. With no argument,
 * it reads BMR from the firm table, falling back to today's period, and leaves that table open in
 * area 1. It then requires the period's `as` table to exist. open_period_read_only walks the
 * catalogue, opening each table present in its own area with the index files found. It collects a
 * message for anything missing or unreadable instead of stopping, so callers pass it the folder
 * admin_period returned.
 */
#include "admin/period.h"

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "platform/table/errors.h"

namespace sklad {

namespace table = platform::table;

std::string admin_period(std::string_view period, std::string& error, bool firm) {
    std::string hh;
    if (!period.empty()) {
        // A given period that hh_from_bmr cannot convert is an error; it is never replaced by the
        // firm's period.
        hh = hh_from_bmr(period);
        if (hh.empty()) {
            error = "not a period (MM.YY): " + std::string(period);
            return {};
        }
    }
    // The firm table is opened when no period was given, or with `firm` even though the period is
    // known; in that case BMR is not read.
    if (hh.empty() || firm) {
        if (!table_exists("firma")) {
            error = "no firma.dbf here: not a data folder of the program";
            return {};
        }
        try {
            // The firm table goes to area 1 and stays open there after success.
            DBSELECTAREA(1);
            if (!DBUSEAREA(false, "firma", "firma", true, true)) {
                error = "firma.dbf cannot be opened (a copy may be rebuilding the indexes)";
                return {};
            }
            // BMR is read only when the table has that field; an empty or unconvertible BMR falls
            // to today's period on the next line.
            if (hh.empty()) hh = FIELDPOS("BMR") > 0 ? hh_from_bmr(field_text("BMR")) : "";
            if (hh.empty()) hh = hh_today();
        } catch (const table::TableError& e) {
            error = std::string("firma.dbf cannot be read: ") + e.what();
            return {};
        }
    }
    // The period's `as` table decides whether the period exists: without it the period is rejected
    // even when other tables are there.
    if (!table_exists(table_path(catalogue_tables("as"), hh))) {
        error = "no period " + hh + " in this folder";
        return {};
    }
    return hh;
}

namespace {

// The index files a table should have: those of `as` after the first only where they exist (the
// later orders depend on fields the cards may lack).
std::vector<IndexFile> expected_indexes(const CatalogueTable& t, const std::string& hh) {
    // DBSTRUCT reads the table open in the current area, so the caller must have opened `t` there
    // first.
    const Fields fields = DBSTRUCT();
    if (t.alias != "as") return t.indexes(fields);
    const std::vector<IndexFile> all = as_indexes(fields);
    std::vector<IndexFile> present;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (i == 0 || table_exists(index_path(t, all[i], hh), ".ntx")) present.push_back(all[i]);
    return present;
}

}  // namespace

OpenedPeriod open_period_read_only(const std::string& hh) {
    OpenedPeriod out;
    for (const CatalogueTable& t : catalogue_tables()) {
        const std::string path = table_path(t, hh);
        // Tables absent from the folder are skipped without a message, unlike missing index files.
        if (!table_exists(path)) continue;
        DBSELECTAREA(t.area);
        try {
            if (!DBUSEAREA(false, path, t.alias, true, true)) {
                out.failures.push_back("Tabela " + path + " niedostepna");
                continue;
            }
            ++out.tables;
            // Counts only the index files actually added, so orders stay consecutive: with A, B, C
            // and B absent, A gets 1 and C gets 2.
            int order = 0;
            for (const IndexFile& ix : expected_indexes(t, hh)) {
                const std::string file = index_path(t, ix, hh);
                if (!table_exists(file, ".ntx")) {
                    out.failures.push_back("Brak indeksu " + file);
                    continue;
                }
                ORDLISTADD(file);
                out.indexes.push_back({file, t.area, ++order});
            }
            // Focus goes to the first added order, or to 0 (record order) when no index file was
            // found.
            ORDSETFOCUS(order > 0 ? 1 : 0);
        } catch (const table::TableError& e) {
            out.failures.push_back("Tabela " + path + " nieczytelna: " + e.what());
        }
    }
    return out;
}

}  // namespace sklad
