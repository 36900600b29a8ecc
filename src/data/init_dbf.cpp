// Opening a period: every catalogue table shared, in its area, with its index files.
#include <filesystem>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/pending.h"
#include "data/rebuild_steps.h"
#include "data/table_upgrade.h"
#include "platform/table/dbf.h"
#include "platform/table/errors.h"
#include "platform/table/structure.h"
#include "session/memvar.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace sklad {

namespace fs = std::filesystem;
namespace table = platform::table;

namespace {

// The contractor tables, opened in this order; once all are open, open_contractors reads the NODB1
// flag from zo.
constexpr const char* kContractors[] = {"zo", "zd", "zp", "zf", "zn"};

// Several session flags are kept as "T"/"N" text and compared with "T" elsewhere, while others are
// plain bools.
std::string flag(bool on) { return on ? "T" : "N"; }

// Opens a catalogue table shared in its area with the index files given, all of which must exist.
bool open_shared(const CatalogueTable& t, const std::string& hh, const std::vector<IndexFile>& indexes) {
    // The area is selected first, so on every path, failure included, the table's area is left
    // selected.
    const std::string path = table_path(t, hh);
    DBSELECTAREA(t.area);
    try {
        // NET_USE with false and 1 opens shared with a single attempt. A missing file and a
        // refused open both end in table_unavailable, whose result becomes this function's.
        if (!table_exists(path) || !NET_USE(path, t.alias, false, 1)) return table_unavailable(path);
        for (const IndexFile& ix : indexes) ORDLISTADD(index_path(t, ix, hh));
    } catch (const table::TableError& e) {
        // Without this close, a failed ORDLISTADD would leave the table open with only some of its
        // index files attached.
        DBCLOSEAREA();
        return table_unavailable(path, e);
    }
    return true;
}

Fields fields_of(const std::string& path) {
    try {
        // The header is read straight from the file, not through a work area, so no area or
        // selection changes. An empty result then stands for an unreadable table.
        return table::DbfFile(table_file(path), table::OpenMode::ReadOnly).layout().fields();
    } catch (const table::TableError&) {
        return {};  // a probe: another copy may hold the table exclusively meanwhile
    }
}

// Whether every index file of the period's present tables is there; the full rebuild makes them.
bool indexes_complete(const std::string& hh) {
    for (const CatalogueTable& t : catalogue_tables()) {
        const std::string path = table_path(t, hh);
        if (!table_exists(path)) continue;
        // For the stock cards only the first index is required: open_stock_cards attaches as, as2
        // and so on only up to the first one missing.
        const std::vector<IndexFile> keys = t.alias == "as" ? std::vector<IndexFile>{as_indexes({}).front()}
                                                            : t.indexes(fields_of(path));
        for (const IndexFile& ix : keys)
            if (!table_exists(index_path(t, ix, hh), ".ntx")) return false;
    }
    return true;
}

// Twenty-digit bar codes asked for and the cards' codes narrower than their layout gives them. A
// layout without bar codes does not count: the rebuild would not add them, and would run again
// at every start.
bool bar_codes_too_narrow(const std::string& hh) {
    // The marker file asks for twenty-digit codes. Without it the widening never triggers a
    // rebuild.
    if (!FILE_X("KOD20.TXT")) return false;
    const std::string path = table_path(catalogue_tables("as"), hh);
    const Fields have = fields_of(path);
    const Fields layout = table::parse_table_definition(structure_as(path, have)).fields;
    const FieldDef* want = find_field(layout, "KOD13");
    const FieldDef* kod = find_field(have, "KOD13");
    // With existing KOD13 width 13 and layout width 20, this is true. It is also true when the
    // layout has KOD13 and the table lacks it. An unreadable table (empty fields) gives false.
    return !have.empty() && want != nullptr && (kod == nullptr || kod->width < want->width);
}

// Runs with the stock cards selected, since FIELDPOS and DBSTRUCT read the current area.
void stock_flags() {
    JEST_KOD13 = FIELDPOS("KOD13") > 0;
    // A table without KOD13 still gets 13 as the code width.
    LEN_KOD13 = 13;
    for (const FieldDef& f : DBSTRUCT())
        if (f.name == "KOD13") LEN_KOD13 = f.width;
    JEST_SUR = flag(FIELDPOS("SUR") > 0);
    JEST_NAZWA1 = FIELDPOS("NAZWA1") > 0;
    JEST_NAZ46 = flag(JEST_NAZWA1 && FILE_X("NAZWA46.TXT"));
    JEST_ATEST = flag(FIELDPOS("ATEST") > 0 && J_ATEST == "T");
    JEST_CENAM = FIELDPOS("CENAM") > 0;
    // Price levels above 1 are turned off when the cards have no CENAM field.
    if (!JEST_CENAM && J_POZIOM > 1) J_POZIOM = 1;
    I_AS_GRUPA = as_group_order();
}

bool open_stock_cards(const std::string& hh) {
    const CatalogueTable& as = catalogue_tables("as");
    if (!open_shared(as, hh, {})) return false;
    // The index files that exist, in their sequence; later orders are optional.
    for (const char* name : {"as", "as2", "as3", "as4", "as5"}) {
        const std::string ix = index_path(as, {name, ""}, hh);
        if (!table_exists(ix, ".ntx")) break;
        try {
            ORDLISTADD(ix);
        } catch (const table::TableError& e) {
            return table_unavailable(table_path(as, hh), e);
        }
    }
    stock_flags();
    return true;
}

// Contractor files older than their layout are rebuilt only under the token; a field every copy
// needs (E_MAIL, NODB2, the wide street) missing without it stops the program instead.
bool contractor_upgrade(const CatalogueTable& t, const std::string& hh, bool keep_token) {
    const std::string path = table_path(t, hh);
    DBSELECTAREA(t.area);
    // The layout is judged from the table as opened; an upgrade happens only when layout_older
    // says the fields fall behind it.
    const Fields existing = DBSTRUCT();
    const std::string structure = t.layout(path, existing);
    const Fields current = table::parse_table_definition(structure).fields;
    if (!layout_older(existing, current)) return true;
    bool needed = false;
    for (const char* f : {"E_MAIL", "NODB2", "UODB"}) {
        const FieldDef* want = find_field(current, f);
        const FieldDef* have = find_field(existing, f);
        // Example: E_MAIL present in the layout but absent from the file sets needed. A narrower
        // NODB2 or UODB does the same.
        needed = needed || (want != nullptr && (have == nullptr || have->width < want->width));
    }
    const bool had_token = firma_exclusive();
    // One quiet attempt. A failed take reopens the firm table shared, so an unused area 1 means
    // even that reopen failed.
    if (!had_token && !take_firma_exclusive(1, true)) {
        if (!workareas().used(1)) {
            _OKNO_("Mam problemy z wejsciem", 3.0);
            return false;
        }
        if (needed) _OKNO_("Wszyscy musza wyjsc z programu", 3.0);
        // Without the token, an upgrade of only non-essential fields is skipped and the old layout
        // is used this time.
        return !needed;
    }
    // The token calls work in the firm's area, so the contractor area is reselected before it is
    // closed.
    DBSELECTAREA(t.area);
    DBCLOSEAREA();
    // Exclusive open with five attempts, then the table is rebuilt to the new structure.
    bool ok = NET_USE(path, t.alias, true, 5) && rebuild_table(structure);
    if (ok) {
        for (const IndexFile& ix : t.indexes(current)) DBCREATEINDEX(index_path(t, ix, hh), ix.key);
        DBCLOSEAREA();
        // Indexes are made for the new layout and the table is reopened shared with them, as every
        // other table is.
        ok = open_shared(t, hh, t.indexes(current));
    } else {
        table_unavailable(path);
    }
    // The token is given back only if this call took it and the caller did not ask to keep it. A
    // failure above still reaches this release.
    if (!had_token && !keep_token && !release_firma()) {
        _OKNO_("Mam problemy z wejsciem", 3.0);
        return false;
    }
    return ok;
}

bool open_contractors(const std::string& hh, bool current_period, bool keep_token) {
    for (const char* alias : kContractors) {
        const CatalogueTable& t = catalogue_tables(alias);
        const std::string path = table_path(t, hh);
        // The index list comes from the file's fields as they are on disk, before any upgrade.
        if (!open_shared(t, hh, t.indexes(fields_of(path)))) return false;
        // Layouts are upgraded only in the firm's current period; other periods open as they are.
        if (current_period && !contractor_upgrade(t, hh, keep_token)) return false;
    }
    DBSELECTAREA("zo");
    JEST_ZO_NODB1 = flag(FIELDPOS("NODB1") > 0);
    return true;
}

bool open_documents(const std::string& hh) {
    // Each call leaves its table's area selected, so the FIELDPOS flags read right after belong to
    // that table.
    auto plain = [&](const char* alias) {
        const CatalogueTable& t = catalogue_tables(alias);
        return open_shared(t, hh, t.indexes(fields_of(table_path(t, hh))));
    };
    if (!plain("dow")) return false;
    JEST_SWW = flag(FIELDPOS("SWW") > 0);
    JEST_CENA_N = flag(FIELDPOS("CENA_N") > 0);
    const CatalogueTable& qr = catalogue_tables("dow_qr");
    // dow_qr is optional: it is opened only when both the table and its first index file exist.
    if (table_exists(table_path(qr, hh)) && table_exists(index_path(qr, qr.indexes({}).front(), hh), ".ntx") && !plain("dow_qr"))
        return false;
    if (!plain("dowod")) return false;
    JEST_OPERATOR = flag(FIELDPOS("OPERATOR") > 0);
    if (!plain("fa_N")) return false;

    // The journal is made here when a period lacks it.
    const CatalogueTable& nx = catalogue_tables("fa_nx");
    const std::string nx_path = table_path(nx, hh);
    if (!table_exists(nx_path)) {
        DBSELECTAREA(nx.area);
        // Created and opened exclusively (twenty attempts) so its indexes can be built. The close
        // lets plain reopen it shared with them.
        if (!TWORZ(nx.layout(nx_path, {}), true, STACJA) || !NET_USE(nx_path, nx.alias, true, 20))
            return table_unavailable(nx_path);
        for (const IndexFile& ix : nx.indexes({})) DBCREATEINDEX(index_path(nx, ix, hh), ix.key);
        DBCLOSEAREA();
    }
    if (!plain("fa_nx") || !plain("slow")) return false;
    JEST_POZIOM = FIELDPOS("POZIOM") > 0;
    if (!plain("pk")) return false;
    // An empty pk gets a record appended; the lock is released only when ADD_REC succeeded.
    if (LASTREC() == 0 && ADD_REC(10)) DBUNLOCK();
    return true;
}

// Tables used only where they exist: price table of currency mode, packaging, exchange rates.
bool open_optional(const std::string& hh) {
    for (const char* alias : {"p23", "opak", "wal"}) {
        const CatalogueTable& t = catalogue_tables(alias);
        const std::string path = table_path(t, hh);
        if (!table_exists(path)) continue;
        // p23 is opened only in currency mode (J_WALUTA "T").
        if (t.alias == "p23" && J_WALUTA != "T") continue;
        if (!open_shared(t, hh, t.indexes(fields_of(path)))) return false;
    }
    DBSELECTAREA("as");
    // The stock cards are selected first because the WALUTA field is looked for there. p23 must
    // also be open.
    JEST_WALUTA = flag(J_WALUTA == "T" && SELECT("p23") != 0 && FIELDPOS("WALUTA") > 0);
    return true;
}

bool exchange_rates() {
    // Both files are needed; without either, rates are not loaded and the start goes on.
    if (!FILE_X("WAL.DBF") || !FILE_X("WAL.INI")) return true;
    const std::string path = "rob\\wal" + STR2(STACJA);
    // A per-station scratch table in area 132, closed first so each start recreates it.
    DBSELECTAREA(132);
    DBCLOSEAREA();
    if (!TWORZ(structure_wal(path), true, STACJA) || !NET_USE(path, "rob_wal", true, 20)) {
        _OKNO_("Plik wal.dbf niedostepny", 2.0);
        return false;
    }
    // Per currency the newest date comes first, since the date part is descending.
    DBCREATEINDEX(path, "waluta+DESCEND(DTOS(data))");
    rates_to_confirm();
    return true;
}

std::string firm_period() {
    const SelectedArea before;
    DBSELECTAREA(1);
    // The period comes from the firm record's BMR. No open area, no BMR field or an unreadable
    // value falls back to today's period.
    std::string hh = USED() && FIELDPOS("BMR") > 0 ? hh_from_bmr(field_text("BMR")) : "";
    return hh.empty() ? hh_today() : hh;
}

}  // namespace

bool open_period_tables(std::string_view folder, bool keep_token, bool may_rebuild) {
    // The firm table must be open, at least shared, before its period can be read.
    if (!workareas().used(1)) {
        DBSELECTAREA(1);
        if (!NET_USE("firma", "firma", false, 1)) return table_unavailable("firma");
    }
    const std::string current = firm_period();
    const std::string hh = folder.empty() ? current : std::string(folder);
    const bool current_period = hh == current;

    // Missing indexes and bar codes to widen need the full rebuild, which needs the token.
    const bool as_present = table_exists(table_path(catalogue_tables("as"), hh));
    const bool incomplete = as_present && !indexes_complete(hh);
    // Widening is checked only in the current period and only when the token is already held.
    const bool widen = as_present && current_period && firma_exclusive() && bar_codes_too_narrow(hh);
    // may_rebuild is false when INIT_NTX calls this after its own rebuild, which keeps the two
    // from calling each other again.
    if ((incomplete || widen) && may_rebuild) {
        if (!current_period) return table_unavailable(table_path(catalogue_tables("as"), hh));
        // INIT_NTX then reopens the period itself.
        if (!take_firma_exclusive(1)) return false;
        return INIT_NTX();
    }

    // INIT_NTX passes keep_token for a month close, so the firm stays exclusive through that run.
    if (!keep_token) {
        DBSELECTAREA(1);
        if (!release_firma()) {
            _OKNO_("Musisz zaczekac", 3.0);
            return false;
        }
    }
    PLIK = "rob\\wydruk" + STR2(STACJA) + ".prn";
    DBSELECTAREA(1);
    JEST_NODB1 = flag(FIELDPOS("NODB1") > 0);
    if (FIELDPOS("ODDZIAL") > 0) M_ODDZIAL = field_text("ODDZIAL");
    HH = hh;
    close_period();

    if (!open_stock_cards(hh)) return false;
    if (!open_contractors(hh, current_period, keep_token)) return false;
    keep_interrupted_entry(STACJA);  // an entry this station left when its copy died is parked, not erased
    if (!NOWE_DD()) return false;
    if (!open_documents(hh) || !open_optional(hh)) return false;
    // Cleared first so that opening again does not stack a second relation into the stock cards.
    DBSELECTAREA(4);
    DBCLEARRELATION();
    DBSETRELATION("as", "mag+indeks");
    // Releases record locks left in any area by the opening steps, such as pk's appended record.
    DBUNLOCKALL();
    if (!exchange_rates()) return false;
    // The caller gets back the firm's area.
    DBSELECTAREA(1);
    return true;
}

// A plain start gives up the token and allows the full rebuild when indexes are missing.
bool INIT_DBF(std::string_view folder) { return open_period_tables(folder, false, true); }

}  // namespace sklad
