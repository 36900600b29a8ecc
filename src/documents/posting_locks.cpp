/*
 * Turns a plan into the records it must lock, then takes those locks all or nothing. wants_of
 * collects the counter's kind, the stored headers being deleted, the cards and the contractor. The
 * PostingLocks constructor then locks each group in sorted order and takes the ledger last. Any
 * failure gives back everything already held and keeps the reason in busy_. release, which the
 * destructor also calls, unlocks every posting table, including the dow line records that
 * apply_plan locks when it overwrites them.
 */
#include "documents/posting_locks.h"

#include <algorithm>

#include "contractors/ledger_locks.h"
#include "data/access.h"
#include "data/kinds.h"
#include "documents/table_scope.h"
#include "platform/text/basic.h"
#include "ui/dialogs.h"

namespace sklad {

using platform::text::trim;

// Only deletions of dowod records add a header want, and their key is split after its third
// character into kind and number.
LockWants wants_of(const Plan& plan) {
    LockWants w;
    if (plan.counter) w.kinds.push_back(plan.counter->rd);
    for (const DeleteStep& d : plan.deletes)
        if (d.alias == "dowod") w.headers.emplace_back(d.key.substr(0, 3), d.key.substr(3));
    for (const CardStep& c : plan.cards) w.cards.emplace_back(c.mag, c.indeks);
    if (plan.contractor) w.contractor = std::make_pair(plan.contractor->kto, plan.contractor->odb);
    return w;
}

namespace {

// Sorting and dropping duplicates gives every copy the same acquisition order, and each record is
// locked only once.
template <class T>
std::vector<T> sorted_once(std::vector<T> v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

// Seeks `key` in `alias` (order 1) and locks the record keeping the area's other locks.
bool lock_keyed(std::string_view alias, const std::string& key, double seconds) {
    DBSELECTAREA(alias);
    ORDSETFOCUS(1);
    if (!DBSEEK(Value(key))) return false;
    return REC_LOCK(seconds, true);
}

}  // namespace

// held_ is set first so that fail's release really unlocks what earlier loops took. A key that is
// not found fails just like a busy record.
PostingLocks::PostingLocks(const LockWants& w, bool quiet) {
    SelectedArea back;
    held_ = true;
    auto fail = [&](std::string what) {
        release();
        busy_ = std::move(what);
        if (!quiet) _OKNO_(busy_, 2.0);
    };
    for (const std::string& rd : sorted_once(w.kinds))
        if (!lock_keyed("slow", kind_code(rd), 30)) {
            fail("Zajety rodzaj dowodu " + trim(rd));
            return;
        }
    for (const auto& [rd, nrd] : sorted_once(w.headers))
        if (!lock_keyed("dowod", rd + nrd, 55)) {
            fail("Dowod " + trim(rd) + "-" + trim(nrd) + " zajety na innym stanowisku");
            return;
        }
    for (const auto& [mag, indeks] : sorted_once(w.cards))
        if (!lock_keyed("as", mag + indeks, 10)) {
            fail("Zajeta kartoteka " + mag + " " + trim(indeks));
            return;
        }
    if (w.contractor) {
        // The ledger says what was busy itself.
        ledger_ = std::make_unique<LedgerLocks>(w.contractor->first, w.contractor->second, false);
        if (!ledger_->ok()) {
            ledger_.reset();
            release();
            busy_ = "Rozrachunki kontrahenta " + trim(w.contractor->second) + " zajete";
        }
    }
}

void PostingLocks::release() {
    if (!held_) return;
    held_ = false;
    SelectedArea back;
    ledger_.reset();
    for (const char* alias : {"as", "dow", "dowod", "slow"})
        if (SELECT(alias) != 0) {
            DBSELECTAREA(alias);
            DBUNLOCK();
        }
}

PostingLocks::~PostingLocks() { release(); }

}  // namespace sklad
