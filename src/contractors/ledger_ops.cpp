// Changes of the ledger shared with other copies: every one takes its locks first (the fa_N table,
// the journal's table when it writes there, the contractor's record), in this order in every copy,
// and writes nothing when one of them is busy. The table locks are short: a pairing lasts a moment.
#include <set>

#include "contractors/ledger_locks.h"
#include "data/access.h"
#include "platform/text/basic.h"
#include "session/operator.h"
#include "ui/console.h"
#include "ui/dialogs.h"

namespace sklad {

namespace {

// A stamp no package of the journal carries yet (the journal is locked, so none can be added
// meanwhile): now, or the next free second.
std::pair<Date, std::string> free_stamp() {
    DBSELECTAREA("fa_nx");
    std::pair<Date, std::string> stamp{DATE(), TIME().substr(0, 8)};
    auto taken = [&] {
        if (INDEXORD() > 0) return DBSEEK(Value(stamp.first.dtos() + stamp.second));
        const std::string d = stamp.first.dtos(), t = stamp.second;
        return __DBLOCATE([&] { return FD("R_DATA").dtos() == d && field_text("R_CZAS") == t; });
    };
    while (taken())
        stamp = next_second(stamp.first, stamp.second);
    return stamp;
}

// The current fa_N record appended to the journal with the stamp.
void copy_to_journal(const std::pair<Date, std::string>& stamp) {
    if (!copy_record_to("fa_nx")) return; // cannot be refused under the journal's table lock
    SelectedArea back;
    DBSELECTAREA("fa_nx");
    FIELDPUT("ZAP", std::string("X"));
    FIELDPUT("R_DATA", stamp.first);
    FIELDPUT("R_CZAS", stamp.second);
}

// Appends entries to fa_N under the locks; their home sums are added to the totals.
void append_locked(LedgerLocks& locks, std::vector<Entry>& entries) {
    Decimal wn, ma;
    for (Entry& e : entries) {
        DBSELECTAREA("fa_N");
        if (!ADD_REC(20)) continue; // cannot be refused under the table lock
        Entry open = e;
        open.ZAP = " "; // marks live only in a list
        write_entry(open);
        e.recno = RECNO();
        wn += home_value(e.OBWN, e.KURS);
        ma += home_value(e.OBMA, e.KURS);
    }
    locks.add_to_totals(wn, ma);
}

// Finds every marked entry first, then moves them all, with the records `known` this change
// appended itself; nothing when one is missing.
void pair_locked(LedgerLocks& locks, const std::vector<Entry>& marked, bool journal, PairResult& r,
                 const std::vector<long>& known = {}) {
    std::set<long> taken(known.begin(), known.end());
    std::vector<long> found(known);
    for (const Entry& m : marked) {
        const long recno = find_open(m, taken);
        if (recno == 0) {
            ++r.missing;
            continue;
        }
        taken.insert(recno);
        found.push_back(recno);
    }
    if (r.missing > 0) return;
    std::pair<Date, std::string> stamp{DATE(), TIME().substr(0, 8)};
    if (journal) stamp = free_stamp();
    Decimal wn, ma;
    for (long recno : found) {
        DBSELECTAREA("fa_N");
        DBGOTO(recno);
        const Entry e = read_entry();
        if (journal) copy_to_journal(stamp);
        DBSELECTAREA("fa_N");
        DBDELETE();
        wn += home_value(e.OBWN, e.KURS);
        ma += home_value(e.OBMA, e.KURS);
    }
    locks.add_to_totals(-wn, -ma);
    r.done = true;
    r.r_data = stamp.first;
    r.r_czas = stamp.second;
}

// The marked entries all still open, checked before anything is appended.
bool all_open(const std::vector<Entry>& marked, PairResult& r) {
    std::set<long> taken;
    for (const Entry& m : marked) {
        const long recno = find_open(m, taken);
        if (recno == 0) ++r.missing;
        taken.insert(recno);
    }
    return r.missing == 0;
}

} // namespace

PairResult pair_entries(std::string_view kto, std::string_view odb, const std::vector<Entry>& marked) {
    PairResult r;
    SelectedArea back;
    const bool journal = SELECT("fa_nx") > 0;
    DBSELECTAREA("fa_N");
    KeptOrder order;
    LedgerLocks locks(kto, odb, journal);
    if (locks.ok()) pair_locked(locks, marked, journal, r);
    return r;
}

PairResult compensate(std::string_view kto, std::string_view odb, const std::vector<Entry>& marked,
                      Entry& ko_paired, Entry& ko_open) {
    PairResult r;
    SelectedArea back;
    const bool journal = SELECT("fa_nx") > 0;
    DBSELECTAREA("fa_N");
    KeptOrder order;
    LedgerLocks locks(kto, odb, journal);
    if (!locks.ok() || !all_open(marked, r)) return r;
    std::vector<Entry> both{ko_paired, ko_open};
    append_locked(locks, both);
    ko_paired.recno = both[0].recno;
    ko_open.recno = both[1].recno;
    // The first KO entry is paired by its record: an older open KO entry of the same values stays.
    pair_locked(locks, marked, journal, r, {ko_paired.recno});
    return r;
}

bool add_open_entries(std::string_view kto, std::string_view odb, std::vector<Entry>& entries) {
    SelectedArea back;
    LedgerLocks locks(kto, odb, false);
    if (!locks.ok()) return false;
    append_locked(locks, entries);
    return true;
}

bool recompute_contractor(std::string_view kto, std::string_view odb) {
    SelectedArea back;
    DBSELECTAREA("fa_N");
    KeptOrder order;
    // Summed under the fa_N lock: no copy adds or pairs an entry of anyone meanwhile.
    LedgerLocks locks(kto, odb, false);
    if (!locks.ok()) return false;
    const auto [wn, ma] = open_sums(kto, odb);
    locks.set_totals(wn, ma);
    return true;
}

std::pair<Decimal, Decimal> open_sums(std::string_view kto, std::string_view odb) {
    SelectedArea back;
    DBSELECTAREA("fa_N");
    KeptOrder order;
    ORDSETFOCUS(2);
    const std::string key = std::string(kto.substr(0, 1)) + pad8(odb);
    Decimal wn, ma;
    for (bool f = DBSEEK(Value(key)); f && !EOF() && field_text("KTO") + field_text("ODB") == key;
         DBSKIP(1)) {
        const Entry e = read_entry();
        wn += home_value(e.OBWN, e.KURS);
        ma += home_value(e.OBMA, e.KURS);
    }
    return {wn, ma};
}

bool set_entry_text(const Entry& m, std::string_view text) {
    SelectedArea back;
    DBSELECTAREA("fa_N");
    KeptOrder order;
    ORDSETFOCUS(1);
    const std::string key = m.RD + m.NRD;
    for (bool f = DBSEEK(Value(key)); f && !EOF() && field_text("RD") + field_text("NRD") == key; DBSKIP(1)) {
        const Entry e = read_entry();
        if (e.DATA != m.DATA || e.KTO != m.KTO || e.ODB != m.ODB ||
            !same_amount(e.OBWN + e.OBMA, m.OBWN + m.OBMA))
            continue;
        if (!REC_LOCK(20)) return false;
        FIELDPUT("TRESC", std::string(text));
        DBCOMMIT();
        DBUNLOCK();
        return true;
    }
    return false;
}

DeleteOutcome delete_open_entry(const Entry& m) {
    if (platform::text::trim(m.RD + m.NRD).empty()) return DeleteOutcome::NoNumber;
    SelectedArea back;
    DBSELECTAREA("fa_N");
    KeptOrder order;
    LedgerLocks locks(m.KTO, m.ODB, false);
    if (!locks.ok()) return DeleteOutcome::Busy;
    DBSELECTAREA("fa_N");
    ORDSETFOCUS(1);
    const std::string key = m.RD + m.NRD;
    int others = 0;
    for (bool f = DBSEEK(Value(key)); f && !EOF() && field_text("RD") + field_text("NRD") == key; DBSKIP(1)) {
        const Entry e = read_entry();
        if (e.ODB != m.ODB || !same_amount(e.OBWN - e.OBMA, m.OBWN - m.OBMA)) {
            _OKNO_("Szukam dalej " + std::to_string(++others), "...");
            continue;
        }
        // The deleted record keeps who deleted it and when, until the table is rebuilt.
        const std::string stamped = e.TRESC.substr(0, 12) + " Operator " + M_NR + " " + DATE().dmy();
        FIELDPUT("TRESC", stamped.substr(0, 17));
        DBDELETE();
        locks.add_to_totals(-home_value(e.OBWN, e.KURS), -home_value(e.OBMA, e.KURS));
        return DeleteOutcome::Deleted;
    }
    return DeleteOutcome::NotFound;
}

} // namespace sklad
