// Changes of the ledger shared with other copies: every one takes its locks first (the fa_N table,
// the journal's table when it writes there, the contractor's record), in this order in every copy,
// and writes nothing when one of them is busy. The table locks are short: a pairing lasts a moment.
#include <map>
#include <set>

#include "contractors/classes.h"
#include "contractors/ledger.h"
#include "contractors/lookup.h"
#include "data/access.h"
#include "platform/text/basic.h"
#include "session/operator.h"
#include "ui/console.h"
#include "ui/dialogs.h"

namespace sklad {

namespace {

std::string pad8(std::string_view s) {
    std::string out(s.substr(0, 8));
    out.resize(8, ' ');
    return out;
}

// The locks of one change, taken in the constructor and given back (written, unlocked) at the
// end of the scope, with the selected area, the orders and the contractor table's position.
class LedgerLocks {
  public:
    LedgerLocks(std::string_view kto, std::string_view odb, bool journal) {
        DBSELECTAREA("fa_N");
        if (!FIL_LOCK(20)) {
            busy("Rozrachunki zajete - sprobuj pozniej");
            return;
        }
        held_.push_back(SELECT());
        if (journal) {
            DBSELECTAREA("fa_nx");
            if (!FIL_LOCK(20)) {
                busy("Dziennik rozliczen zajety - sprobuj pozniej");
                return;
            }
            held_.push_back(SELECT());
        }
        const ContractorClass& c = class_of_kto(kto.empty() ? 'O' : kto[0]);
        if (!select_class_table(c)) {
            busy("Plik " + std::string(c.alias) + " niedostepny");
            return;
        }
        contractor_area_ = SELECT();
        contractor_order_ = INDEXORD();
        contractor_back_ = RECNO();
        if (!seek_code(pad8(odb))) {
            busy("Brak kontrahenta " + platform::text::trim(odb));
            return;
        }
        if (!REC_LOCK(30)) {
            busy("Kontrahent " + platform::text::trim(odb) + " zajety - sprobuj pozniej");
            return;
        }
        contractor_recno_ = RECNO();
        held_.push_back(SELECT());
        ok_ = true;
    }
    ~LedgerLocks() {
        for (auto a = held_.rbegin(); a != held_.rend(); ++a) {
            DBSELECTAREA(*a);
            DBCOMMIT();
            DBUNLOCK();
        }
        if (contractor_area_ > 0) {
            DBSELECTAREA(contractor_area_);
            ORDSETFOCUS(contractor_order_);
            if (contractor_back_ > 0) DBGOTO(contractor_back_);
        }
    }
    LedgerLocks(const LedgerLocks&) = delete;
    LedgerLocks& operator=(const LedgerLocks&) = delete;

    bool ok() const { return ok_; }

    // The contractor's totals set, on its locked record.
    void set_totals(Decimal wn, Decimal ma) {
        SelectedArea back;
        DBSELECTAREA(contractor_area_);
        DBGOTO(contractor_recno_);
        FIELDPUT("OBWN", wn);
        FIELDPUT("OBMA", ma);
    }
    // The contractor's totals moved by home-currency amounts, on its locked record.
    void add_to_totals(Decimal wn, Decimal ma) {
        SelectedArea back;
        DBSELECTAREA(contractor_area_);
        DBGOTO(contractor_recno_);
        FIELDPUT("OBWN", field_number("OBWN") + wn);
        FIELDPUT("OBMA", field_number("OBMA") + ma);
    }

  private:
    void busy(const std::string& what) {
        // Nothing was written: give back what was taken and say what stood in the way.
        for (int a : held_) {
            DBSELECTAREA(a);
            DBUNLOCK();
        }
        held_.clear();
        _OKNO_(what);
    }

    SelectedArea back_;
    std::vector<int> held_;
    bool ok_ = false;
    int contractor_area_ = 0, contractor_order_ = 0;
    long contractor_back_ = 0, contractor_recno_ = 0;
};

// The selected area's order, given back at the end of the scope.
class KeptOrder {
  public:
    KeptOrder() : order_(INDEXORD()), area_(SELECT()) {}
    ~KeptOrder() {
        SelectedArea back;
        DBSELECTAREA(area_);
        ORDSETFOCUS(order_);
    }
    KeptOrder(const KeptOrder&) = delete;
    KeptOrder& operator=(const KeptOrder&) = delete;

  private:
    int order_, area_;
};

// The open fa_N entry a list entry stands for: same kind and number, class, code, date, debit,
// credit and warehouse, and not taken yet by this operation. 0 when there is none.
long find_open(const Entry& m, const std::set<long>& taken) {
    DBSELECTAREA("fa_N");
    ORDSETFOCUS(1);
    const std::string key = m.RD + m.NRD;
    for (bool f = DBSEEK(Value(key)); f && !EOF() && field_text("RD") + field_text("NRD") == key; DBSKIP(1)) {
        const Entry e = read_entry();
        if (e.KTO == m.KTO && e.ODB == m.ODB && e.DATA == m.DATA && same_amount(e.OBWN, m.OBWN) &&
            same_amount(e.OBMA, m.OBMA) && e.MAG == m.MAG && !taken.contains(RECNO()))
            return RECNO();
    }
    return 0;
}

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

// The current fa_N record, every field by name, appended to the journal with the stamp.
void copy_to_journal(const std::pair<Date, std::string>& stamp) {
    std::vector<std::pair<std::string, Value>> fields;
    for (int i = 1; i <= FCOUNT(); ++i)
        fields.emplace_back(FIELDNAME(i), FIELDGET(i));
    SelectedArea back;
    DBSELECTAREA("fa_nx");
    if (!ADD_REC(20)) return;  // cannot be refused under the journal's table lock
    for (const auto& [name, value] : fields)
        if (FIELDPOS(name) > 0) FIELDPUT(name, value);
    FIELDPUT("ZAP", std::string("X"));
    FIELDPUT("R_DATA", stamp.first);
    FIELDPUT("R_CZAS", stamp.second);
}

}  // namespace

namespace {

// Appends entries to fa_N under the locks; their home sums are added to the totals.
void append_locked(LedgerLocks& locks, std::vector<Entry>& entries) {
    Decimal wn, ma;
    for (Entry& e : entries) {
        DBSELECTAREA("fa_N");
        if (!ADD_REC(20)) continue;  // cannot be refused under the table lock
        Entry open = e;
        open.ZAP = " ";  // marks live only in a list
        write_entry(open);
        e.recno = RECNO();
        wn += home_value(e.OBWN, e.KURS);
        ma += home_value(e.OBMA, e.KURS);
    }
    locks.add_to_totals(wn, ma);
}

// Finds every marked entry first, then moves them all; nothing when one is missing.
void pair_locked(LedgerLocks& locks, const std::vector<Entry>& marked, bool journal, PairResult& r) {
    std::set<long> taken;
    std::vector<long> found;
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

}  // namespace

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
    std::vector<Entry> package = marked;
    package.push_back(ko_paired);
    pair_locked(locks, package, journal, r);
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
    DBSELECTAREA("fa_N");
    ORDSETFOCUS(2);
    const std::string key = std::string(kto.substr(0, 1)) + pad8(odb);
    Decimal wn, ma;
    for (bool f = DBSEEK(Value(key)); f && !EOF() && field_text("KTO") + field_text("ODB") == key; DBSKIP(1)) {
        const Entry e = read_entry();
        wn += home_value(e.OBWN, e.KURS);
        ma += home_value(e.OBMA, e.KURS);
    }
    locks.set_totals(wn, ma);
    return true;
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
    for (bool f = DBSEEK(Value(key)); f && !EOF() && field_text("RD") + field_text("NRD") == key; DBSKIP(1)) {
        const Entry e = read_entry();
        if (e.ODB != m.ODB || !same_amount(e.OBWN - e.OBMA, m.OBWN - m.OBMA)) continue;
        // The deleted record keeps who deleted it and when, until the table is rebuilt.
        const std::string stamped = e.TRESC.substr(0, 12) + " Operator " + M_NR + " " + DATE().dmy();
        FIELDPUT("TRESC", stamped.substr(0, 17));
        DBDELETE();
        locks.add_to_totals(-home_value(e.OBWN, e.KURS), -home_value(e.OBMA, e.KURS));
        return DeleteOutcome::Deleted;
    }
    return DeleteOutcome::NotFound;
}

}  // namespace sklad
