// Compensations in the journal: the package of an open "KO" entry, its correction and its undo,
// and the deletion of a contractor's pairings.
#include "contractors/ledger_locks.h"
#include "data/access.h"
#include "platform/text/basic.h"
#include "ui/dialogs.h"

namespace sklad {

namespace {

bool is_mirror(const Entry& j, const Entry& ko) {
    return j.KTO == ko.KTO && j.ODB == ko.ODB && j.DATA == ko.DATA && j.RD == ko.RD &&
           same_amount(j.OBMA - j.OBWN, ko.OBWN - ko.OBMA);
}

// Reads the journal from its start in record order; order and position given back.
std::optional<Package> read_package(const Entry& ko) {
    SelectedArea back;
    if (SELECT("fa_nx") == 0) return std::nullopt;
    DBSELECTAREA("fa_nx");
    KeptOrder order;
    ORDSETFOCUS(0);
    Package p;
    for (DBGOTOP(); !EOF() && p.mirror == 0; DBSKIP(1)) {
        if (!is_mirror(read_entry(), ko)) continue;
        p.mirror = RECNO();
        p.r_data = FD("R_DATA");
        p.r_czas = field_text("R_CZAS");
    }
    if (p.mirror == 0) return std::nullopt;
    for (DBGOTOP(); !EOF(); DBSKIP(1)) {
        if (FD("R_DATA") != p.r_data || field_text("R_CZAS") != p.r_czas) continue;
        const Entry e = read_entry();
        if (e.KTO != ko.KTO || e.ODB != ko.ODB) continue;
        p.entries.push_back(e);
        if (e.recno != p.mirror) p.net += e.OBWN - e.OBMA;
    }
    return p;
}

std::string first12(const std::string& text) {
    return platform::text::trim_right(std::string_view(text).substr(0, 12));
}

// The open "KO" entry in fa_N: same kind, number, class, code, first 12 characters of its text
// and debit − credit. Leaves fa_N selected on it; 0 when none.
long find_open_ko(const Entry& ko) {
    DBSELECTAREA("fa_N");
    ORDSETFOCUS(1);
    const std::string key = ko.RD + ko.NRD;
    for (bool f = DBSEEK(Value(key)); f && !EOF() && field_text("RD") + field_text("NRD") == key; DBSKIP(1)) {
        const Entry e = read_entry();
        if (e.KTO == ko.KTO && e.ODB == ko.ODB && first12(e.TRESC) == first12(ko.TRESC) &&
            same_amount(e.OBWN - e.OBMA, ko.OBWN - ko.OBMA))
            return RECNO();
    }
    return 0;
}

} // namespace

std::optional<Package> find_package(const Entry& ko) {
    return read_package(ko);
}

bool correct_compensation(Entry& ko, Decimal net) {
    SelectedArea back;
    DBSELECTAREA("fa_N");
    KeptOrder order;
    LedgerLocks locks(ko.KTO, ko.ODB, false);
    if (!locks.ok() || find_open_ko(ko) == 0) return false;
    const Entry old = read_entry();
    const Decimal wn = net > Decimal(0) ? net : Decimal(0), ma = net < Decimal(0) ? -net : Decimal(0);
    FIELDPUT("OBWN", wn);
    FIELDPUT("OBMA", ma);
    locks.add_to_totals(home_value(wn, old.KURS) - home_value(old.OBWN, old.KURS),
                        home_value(ma, old.KURS) - home_value(old.OBMA, old.KURS));
    ko.OBWN = wn;
    ko.OBMA = ma;
    return true;
}

UndoOutcome undo_compensation(const Entry& ko) {
    if (SELECT("fa_nx") == 0) return UndoOutcome::NotFound;
    SelectedArea back;
    DBSELECTAREA("fa_N");
    KeptOrder order;
    LedgerLocks locks(ko.KTO, ko.ODB, true);
    if (!locks.ok()) return UndoOutcome::Busy;
    // Read again under the locks: another copy may have undone it or paired the KO entry.
    const std::optional<Package> p = read_package(ko);
    const long open_ko = find_open_ko(ko);
    if (!p || open_ko == 0) return UndoOutcome::NotFound;
    Decimal wn, ma;
    DBSELECTAREA("fa_nx");
    for (const Entry& e : p->entries) {
        DBSELECTAREA("fa_nx");
        DBGOTO(e.recno);
        if (e.recno != p->mirror) {
            if (!copy_record_to("fa_N")) continue; // cannot be refused under the table lock
            SelectedArea journal;
            DBSELECTAREA("fa_N");
            FIELDPUT("R_P", std::string(" "));
            FIELDPUT("ZAP", std::string(" "));
            wn += home_value(e.OBWN, e.KURS);
            ma += home_value(e.OBMA, e.KURS);
        }
        DBDELETE();
    }
    DBSELECTAREA("fa_N");
    DBGOTO(open_ko);
    const Entry k = read_entry();
    DBDELETE();
    locks.add_to_totals(wn - home_value(k.OBWN, k.KURS), ma - home_value(k.OBMA, k.KURS));
    return UndoOutcome::Undone;
}

int delete_pairings(std::string_view kto, std::string_view odb) {
    if (SELECT("fa_nx") == 0) return 0;
    SelectedArea back;
    DBSELECTAREA("fa_nx");
    if (!FIL_LOCK(20)) {
        _OKNO_("Dziennik rozliczen zajety - sprobuj pozniej");
        return -1;
    }
    KeptOrder order;
    ORDSETFOCUS(0);
    const std::string k(kto.substr(0, 1)), code = pad8(odb);
    int n = 0;
    for (DBGOTOP(); !EOF(); DBSKIP(1)) {
        if (field_text("KTO") != k || field_text("ODB") != code) continue;
        DBDELETE();
        ++n;
    }
    DBCOMMIT();
    DBUNLOCK();
    return n;
}

} // namespace sklad
