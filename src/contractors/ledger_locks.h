#pragma once
// What the ledger's changes share among themselves: the locks of one change and the search for
// the open entry a list or journal entry stands for.

#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "contractors/ledger.h"
#include "data/engine.h"

namespace sklad {

std::string pad8(std::string_view s);

// The locks of one change, taken in the constructor in one order in every copy (the fa_N table,
// the journal's table when the change writes there, the contractor's record) and given back
// (written, unlocked) at the end of the scope, with the selected area and the contractor table's
// order and position. When one is busy, what was taken is given back, the operator is told what
// stood in the way, and ok() is false: nothing may be written.
class LedgerLocks {
  public:
    LedgerLocks(std::string_view kto, std::string_view odb, bool journal);
    ~LedgerLocks();
    LedgerLocks(const LedgerLocks&) = delete;
    LedgerLocks& operator=(const LedgerLocks&) = delete;

    bool ok() const { return ok_; }
    // The contractor's totals set, or moved by home-currency amounts, on its locked record.
    void set_totals(Decimal wn, Decimal ma);
    void add_to_totals(Decimal wn, Decimal ma);

  private:
    void busy(const std::string& what);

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
// credit (at two decimals) and warehouse, and not in `taken`. Leaves fa_N selected; 0 when none.
long find_open(const Entry& m, const std::set<long>& taken);
// Adds home-currency sums to a contractor's totals, appending a contractor with only the code when
// the class has none (any other class letter counts as a customer). For the rebuilds, which run
// with the tables locked whole.
void add_to_contractor_totals(char kto, const std::string& odb, Decimal wn, Decimal ma);
// The selected area's current record, every field by name the other table has, appended to the
// table of `alias` (whose new record stays current there). False when the append was refused.
bool copy_record_to(std::string_view alias);

} // namespace sklad
