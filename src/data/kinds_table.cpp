/*
 * Prepares the kinds table `slow` of a period folder. kinds_at_opening works on the table already
 * selected, in this order: tidy the codes, add the advance kinds under FV_ZAL.TXT, write the
 * working set into a table with no kind, raise counters from a "slow_old" copy, then commit once.
 * The map that tidy_codes returns is the only record of which codes exist, and both additions test
 * against it. reset_kind_counters opens a new period's copy in a separate area and zeroes each
 * counter that counter_restarts allows. append, tidy_codes and raise_from_old act on whichever
 * area is selected when they run.
 */
#include "data/kinds_table.h"

#include <exception>
#include <filesystem>
#include <map>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "platform/text/basic.h"
#include "session/settings.h"
#include "ui/dialogs.h"

namespace sklad {

namespace fs = std::filesystem;
using platform::text::trim;

namespace {

// Written once here, so that a newcomer sells, buys, corrects and moves goods at once. Cash
// receipts and payments (KP, KW) are not kinds: they number from the firm record.
const std::vector<NewKind> kWorkingSet = {
    {"FV ", "FAKTURA VAT", 'R', 'S', 'U', 'O', '1', 'N'},
    {"FE ", "FAKTURA EKSPORTOWA", 'R', 'S', 'U', 'O', '1', 'N'},
    {"FK ", "FAKTURA KORYGUJACA", 'K', 'S', 'U', 'O', '1', 'N'},
    {"SD ", "SPRZEDAZ DETALICZNA", 'R', 'S', 'U', 'O', '1', 'B'},
    {"PZ ", "PRZYJECIE ZEWNETRZNE - ZAKUP", 'P', 'Z', 'C', 'D', '1', 'N'},
    {"KZ ", "KOREKTA ZAKUPU", 'K', 'Z', 'C', 'D', '1', 'N'},
    {"WZ ", "WYDANIE ZEWNETRZNE", 'R', 'D', 'U', 'O', '1', 'N'},
    {"MM ", "PRZESUNIECIE MIEDZYMAGAZYNOWE", 'M', 'D', 'C', 'F', '1', 'N'},
    {"PW ", "PRZYJECIE WEWNETRZNE", 'P', 'D', 'C', 'F', '1', 'N'},
    {"RW ", "ROZCHOD WEWNETRZNY", 'R', 'D', 'C', 'F', '1', 'N'},
    {"BO ", "BILANS OTWARCIA", 'P', 'D', 'C', 'F', '1', 'N'},
};

// The kinds of advance invoicing (marker file FV_ZAL.TXT).
const std::vector<NewKind> kAdvanceKinds = {
    {"FZ ", "FAKTURA ZALICZKOWA", 'R', 'S', 'U', 'O', '1', 'B'},
    {"ZAM", "ZAMOWIENIE", 'R', 'S', 'U', 'O', '1', 'B'},
};

// The letter is written only when the table has that field, so an older table without the column
// still takes the new kind.
void put_char(std::string_view field, char c) {
    if (FIELDPOS(field) > 0) FIELDPUT(field, std::string(1, c));
}

void append(const NewKind& k) {
    // If the append fails, the kind is left out and no field is written into the current record.
    if (!DBAPPEND()) return;
    FIELDPUT("RD", std::string(k.rd));
    FIELDPUT("OPIS", std::string(k.opis));
    put_char("R_P", k.r_p);
    put_char("S_Z", k.s_z);
    put_char("CUV", k.cuv);
    put_char("KTO", k.kto);
    put_char("MAG", k.mag);
    put_char("NB", k.nb);
}

// Codes moved to the left; a record without a code goes. Returns the codes kept.
std::map<std::string, long> tidy_codes() {
    std::map<std::string, long> codes;
    for (DBGOTOP(); !EOF(); DBSKIP()) {
        const std::string rd = field_text("RD");
        std::string code = trim(rd);
        // A blank code is deleted and kept out of the map, so the empty-table test in
        // kinds_at_opening sees only kinds that have a code.
        if (code.empty()) {
            DBDELETE();
            continue;
        }
        // Padding back to the field's own width keeps the stored code at its length: "  FV" trims
        // to "FV" and is written back as "FV ".
        code.resize(rd.size(), ' ');
        if (code != rd) FIELDPUT("RD", code);
        // emplace keeps the first record of a duplicated code.
        codes.emplace(code, RECNO());
    }
    return codes;
}

// The counters of the kinds a "slow_old" copy holds, by code.
std::map<std::string, long long> old_counters(const std::string& old_path) {
    std::map<std::string, long long> old;
    SelectedArea selected;
    DBSELECTAREA(0);
    try {
        if (!DBUSEAREA(false, old_path, "slow_old", false, true)) return old;
        for (DBGOTOP(); !EOF(); DBSKIP())
            if (FIELDPOS("RD") > 0 && FIELDPOS("NRD") > 0) old[kind_code(field_text("RD"))] = field_number("NRD").to_int();
        DBCLOSEAREA();
    } catch (const std::exception& e) {
        log_error("slow_old: " + std::string(e.what()));
        if (USED()) DBCLOSEAREA();
    }
    return old;
}

void raise_from_old(const std::string& folder) {
    const std::string old_path = folder + "slow_old";
    if (!table_exists(old_path)) return;
    _OKNO_("Sprawdzam nrd w slow", 5.0);
    const std::map<std::string, long long> old = old_counters(old_path);
    for (DBGOTOP(); !EOF(); DBSKIP()) {
        const Kind k = kind_from_record();
        auto it = old.find(k.rd);
        // The counter only goes up. An old 120 against a current 95 writes 120; an old 80 leaves
        // 95. ZERUJ1.NRD kinds keep their own counter.
        if (it != old.end() && it->second > k.nrd && !has(k, Keyword::ResetEachPeriod))
            FIELDPUT("NRD", Decimal(it->second));
    }
    std::error_code ec;
    // The error-code overload means a copy that cannot be erased raises no exception. Because
    // table_exists then still finds it, the check runs again at the next opening.
    fs::remove(table_file(old_path), ec);
}

}  // namespace

const std::vector<NewKind>& working_set() { return kWorkingSet; }

void kinds_at_opening(std::string_view period_folder) {
    std::string folder(period_folder);
    // The backslash is needed because raise_from_old joins the folder and "slow_old" by plain
    // concatenation.
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    std::map<std::string, long> codes = tidy_codes();
    // The appends do not update `codes`. In an empty table with FV_ZAL.TXT, FZ and ZAM are added
    // and the test below still sees an empty map, so the whole working set is written as well.
    if (FILE_X("FV_ZAL.TXT"))
        for (const NewKind& k : kAdvanceKinds)
            if (!codes.count(std::string(k.rd))) append(k);
    if (codes.empty())
        for (const NewKind& k : kWorkingSet)
            if (!codes.count(std::string(k.rd))) append(k);
    raise_from_old(folder);
    // A single commit writes the tidied codes, the new kinds and the raised counters together.
    DBCOMMIT();
}

bool counter_restarts(const Kind& k, std::string_view new_month) {
    // January comes before every other setting, so even ZAM and advance kinds restart.
    if (new_month == "01") return true;
    if (FILE_X("ZERUJ1.NRD") && has(k, Keyword::ResetEachPeriod)) return true;
    // Without monthly numbering, only the two cases above restart a counter.
    if (J_ZER_NRD != "T") return false;
    if (is_order_kind(k.rd) || has(k, Keyword::Advance)) return false;
    // WZ and "WR " are spared only while carried into the new month. When J_WZ_PRZEN is not "T",
    // they restart like any other kind.
    if (J_WZ_PRZEN == "T" && (is_goods_issue_kind(k.rd) || k.rd == "WR ")) return false;
    return true;
}

bool reset_kind_counters(std::string_view path, std::string_view new_month) {
    SelectedArea selected;
    DBSELECTAREA(0);
    if (!NET_USE(path, "slow_new", true, 20)) return table_unavailable(path);
    try {
        for (DBGOTOP(); !EOF(); DBSKIP()) {
            const Kind k = kind_from_record();
            // Counters already at 0 are not rewritten, so only the records that change are
            // touched.
            if (k.nrd != 0 && counter_restarts(k, new_month)) FIELDPUT("NRD", Decimal(0));
        }
        DBCOMMIT();
    } catch (const std::exception& e) {
        // The area is closed before the failure is reported, so a failed reset does not leave the
        // copy open.
        DBCLOSEAREA();
        return table_unavailable(path, e);
    }
    DBCLOSEAREA();
    return true;
}

}  // namespace sklad
