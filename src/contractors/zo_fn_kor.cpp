// ZO_FN_KOR: when the month close rebuilds a period that already existed, the contractor files
// take back what the copy made before the close knew, the documents are replayed into fa_N, and
// the journal's packages are applied again to the rebuilt open entries. It runs while no other
// copy is in the program; the tables are still locked whole, which every write below relies on.
#include <algorithm>
#include <map>
#include <set>

#include "contractors/classes.h"
#include "contractors/ledger_locks.h"
#include "contractors/lookup.h"
#include "data/access.h"
#include "data/catalogue.h"
#include "platform/text/basic.h"
#include "session/data.h"
#include "ui/dialogs.h"

namespace sklad {

namespace {

using platform::text::trim;

// Totals and the code are the file's own; every other field is descriptive.
bool descriptive(const std::string& name) {
    static const std::set<std::string> kOwn = {"ODB",  "BOWN", "BOMA", "OBNAWN", "OBNAMA",
                                               "OBWN", "OBMA", "POWN", "POMA"};
    return !kOwn.contains(name);
}

bool empty_value(const Value& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return trim(*s).empty();
    if (const auto* d = std::get_if<Decimal>(&v)) return d->is_zero();
    if (const auto* d = std::get_if<Date>(&v)) return d->empty();
    return false;
}

// The copy's record by code: its non-empty descriptive fields.
using Record = std::vector<std::pair<std::string, Value>>;

std::map<std::string, Record> read_copy(const std::string& path) {
    std::map<std::string, Record> copy;
    SelectedArea back;
    DBSELECTAREA(0);
    if (!NET_USE(path, "zo_kopia", false, 5)) return copy;
    for (DBGOTOP(); !EOF(); DBSKIP(1)) {
        Record r;
        for (int i = 1; i <= FCOUNT(); ++i)
            if (descriptive(FIELDNAME(i)) && !empty_value(FIELDGET(i)))
                r.emplace_back(FIELDNAME(i), FIELDGET(i));
        copy[field_text("ODB")] = r;
    }
    DBCLOSEAREA();
    return copy;
}

void take_from(const Record& r) {
    for (const auto& [name, value] : r)
        if (FIELDPOS(name) > 0) FIELDPUT(name, value);
}

// Step 1 for one class table: codes, the records the copy lacks, the copy's descriptive fields,
// and the contractors only the copy has (appended: their entries are about to be replayed).
void check_contractors(const ContractorClass& c) {
    const CatalogueTable& t = catalogue_tables(c.alias);
    const std::string path = table_path(t, HH) + "_";
    if (!FILE_X(path + ".dbf")) return;
    const std::string name(t.file);
    _OKNO_("Sprawdzam " + name + " (" + name + "_)", "...");
    std::map<std::string, Record> copy = read_copy(path);
    SelectedArea back;
    if (!select_class_table(c) || !FIL_LOCK(10)) return;
    for (DBGOTOP(); !EOF(); DBSKIP(1)) {
        const std::string odb = field_text("ODB");
        const auto in_copy = copy.find(odb);
        if (trim(odb).empty() ||
            (in_copy == copy.end() && field_number("OBWN").is_zero() && field_number("OBMA").is_zero())) {
            DBDELETE();
            continue;
        }
        if (in_copy == copy.end()) continue;
        const bool named = std::any_of(in_copy->second.begin(), in_copy->second.end(),
                                       [](const auto& f) { return f.first == "NODB"; });
        if (named) take_from(in_copy->second);
        copy.erase(in_copy);
    }
    for (const auto& [odb, r] : copy) {
        if (trim(odb).empty() || !ADD_REC(10)) continue;
        FIELDPUT("ODB", odb);
        take_from(r);
    }
    DBCOMMIT();
    DBUNLOCK();
}

struct Journaled {
    Entry e;
};

bool same_entry(const Entry& a, const Entry& b) {
    auto first12 = [](const std::string& s) {
        return platform::text::trim_right(std::string_view(s).substr(0, 12));
    };
    return a.RD == b.RD && a.NRD == b.NRD && a.KTO == b.KTO && a.ODB == b.ODB && a.DATA == b.DATA &&
           same_amount(a.OBWN, b.OBWN) && same_amount(a.OBMA, b.OBMA) && a.MAG == b.MAG &&
           first12(a.TRESC) == first12(b.TRESC) && a.KURS.round(6) == b.KURS.round(6);
}

// An unmarked fa_N entry the journal's entry stands for, not yet taken; 0 when none.
long match_open(const Entry& j, const std::set<long>& taken) {
    DBSELECTAREA("fa_N");
    ORDSETFOCUS(1);
    const std::string key = j.RD + j.NRD;
    for (bool f = DBSEEK(Value(key)); f && !EOF() && field_text("RD") + field_text("NRD") == key; DBSKIP(1))
        if (trim(field_text("ZAP")).empty() && !taken.contains(RECNO()) && same_entry(read_entry(), j))
            return RECNO();
    return 0;
}

void append_open(Entry e) {
    DBSELECTAREA("fa_N");
    if (!ADD_REC(10)) return;
    write_entry(e);
    add_to_contractor_totals(e.KTO[0], e.ODB, home_value(e.OBWN, e.KURS), home_value(e.OBMA, e.KURS));
}

// Step 4 for one package: applied again when every entry still stands open, otherwise dissolved.
void reapply(const std::vector<Journaled>& package) {
    Decimal wn, ma, wn_plain, ma_plain;
    for (const Journaled& j : package) {
        wn += home_value(j.e.OBWN, j.e.KURS);
        ma += home_value(j.e.OBMA, j.e.KURS);
        wn_plain += j.e.OBWN;
        ma_plain += j.e.OBMA;
    }
    if (!same_amount(wn, ma) && !same_amount(wn_plain, ma_plain)) return; // left as it is
    std::set<long> taken;
    std::vector<const Entry*> lost_ko;
    for (const Journaled& j : package) {
        const long recno = match_open(j.e, taken);
        if (recno != 0) {
            taken.insert(recno);
        } else if (trim(j.e.RD) == "KO") {
            lost_ko.push_back(&j.e);
        } else {
            // An entry no document gives any more: the package dissolves, its entries stay open.
            DBSELECTAREA("fa_nx");
            for (const Journaled& d : package) {
                DBGOTO(d.e.recno);
                DBDELETE();
            }
            return;
        }
    }
    DBSELECTAREA("fa_N");
    for (long recno : taken) {
        DBGOTO(recno);
        FIELDPUT("ZAP", std::string("."));
    }
    // A compensation entry is no document's: its pair is made again, the copy to be paired
    // away and the mirror left open.
    for (const Entry* ko : lost_ko) {
        Entry copy = *ko, mirror = *ko;
        copy.ZAP = ".";
        mirror.ZAP = " ";
        mirror.OBWN = ko->OBMA;
        mirror.OBMA = ko->OBWN;
        append_open(copy);
        append_open(mirror);
    }
}

} // namespace

bool ZO_FN_KOR(const std::function<void()>& replay_headers) {
    SelectedArea back;
    for (int n = 1; n <= 4; ++n)
        check_contractors(contractor_class(n));

    _OKNO_("Sprawdzam rozrachunki (1)", "...");
    if (replay_headers) replay_headers();

    DBSELECTAREA("fa_N");
    KeptOrder fa_n_order;
    if (!FIL_LOCK(10)) return false;
    const bool journal = SELECT("fa_nx") > 0;
    if (journal) {
        DBSELECTAREA("fa_nx");
        if (!FIL_LOCK(10)) return false;
    }
    for (int n = 1; n <= 4; ++n)
        if (select_class_table(contractor_class(n))) FIL_LOCK(10);

    DBSELECTAREA("fa_N");
    ORDSETFOCUS(0);
    for (DBGOTOP(); !EOF(); DBSKIP(1))
        if (!trim(field_text("ZAP")).empty()) FIELDPUT("ZAP", std::string(" "));

    if (journal) {
        _OKNO_("Sprawdzam rozrachunki (2)", "...");
        std::map<std::string, std::vector<Journaled>> packages;
        DBSELECTAREA("fa_nx");
        KeptOrder nx_order;
        ORDSETFOCUS(0);
        for (DBGOTOP(); !EOF(); DBSKIP(1)) {
            FIELDPUT("ZAP", std::string(trim(field_text("RD")) == "KO" ? "x" : " "));
            const Entry e = read_entry();
            if (e.KTO.empty() || std::string("ODPF").find(e.KTO[0]) == std::string::npos ||
                trim(e.ODB).empty()) {
                DBDELETE();
                continue;
            }
            packages[FD("R_DATA").dtos() + field_text("R_CZAS")].push_back({e});
        }
        for (const auto& [stamp, package] : packages)
            reapply(package);
    }

    _OKNO_("Sprawdzam rozrachunki (3)", "...");
    DBSELECTAREA("fa_N");
    ORDSETFOCUS(0);
    for (DBGOTOP(); !EOF(); DBSKIP(1)) {
        const std::string zap = field_text("ZAP");
        if (zap != "." && zap != "x") continue;
        const Entry e = read_entry();
        DBDELETE();
        add_to_contractor_totals(e.KTO.empty() ? 'O' : e.KTO[0], e.ODB, -home_value(e.OBWN, e.KURS),
                                 -home_value(e.OBMA, e.KURS));
        DBSELECTAREA("fa_N");
    }

    for (int n = 1; n <= 4; ++n)
        if (select_class_table(contractor_class(n))) {
            DBCOMMIT();
            DBUNLOCK();
        }
    for (const char* alias : {"fa_nx", "fa_N"})
        if (SELECT(alias) > 0) {
            DBSELECTAREA(alias);
            DBCOMMIT();
            DBUNLOCK();
        }
    return true;
}

} // namespace sklad
