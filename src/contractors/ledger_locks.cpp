// The locks of one ledger change, taken first and given back together.
#include "contractors/ledger_locks.h"

#include "contractors/classes.h"
#include "contractors/lookup.h"
#include "data/access.h"
#include "platform/text/basic.h"
#include "ui/dialogs.h"

namespace sklad {

// Cuts to 8 characters and pads right with spaces: "AB" becomes "AB" followed by six spaces, the
// width at which codes are sought and compared.
std::string pad8(std::string_view s) {
    std::string out(s.substr(0, 8));
    out.resize(8, ' ');
    return out;
}

// Each failed step calls busy and returns with ok_ still false; an area joins held_ only once its
// lock is taken.
LedgerLocks::LedgerLocks(std::string_view kto, std::string_view odb, bool journal) {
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
    // An empty class letter is taken as 'O'.
    const ContractorClass& c = class_of_kto(kto.empty() ? 'O' : kto[0]);
    if (!select_class_table(c)) {
        busy("Plik " + std::string(c.alias) + " niedostepny");
        return;
    }
    // Saved before seek_code moves the record, so the destructor restores the table's order and
    // position even when the seek or the record lock fails.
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
    // Kept so both totals methods return to this record before writing.
    contractor_recno_ = RECNO();
    held_.push_back(SELECT());
    ok_ = true;
}
// Given back in reverse order of taking, each committed before unlocking; after busy, held_ is
// empty and only the contractor table's order and position are restored.
LedgerLocks::~LedgerLocks() {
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
// Overwrites the totals; add_to_totals instead adds to the stored values, so OBWN 100 with wn -30
// becomes 70.
void LedgerLocks::set_totals(Decimal wn, Decimal ma) {
    SelectedArea back;
    DBSELECTAREA(contractor_area_);
    DBGOTO(contractor_recno_);
    FIELDPUT("OBWN", wn);
    FIELDPUT("OBMA", ma);
}
void LedgerLocks::add_to_totals(Decimal wn, Decimal ma) {
    SelectedArea back;
    DBSELECTAREA(contractor_area_);
    DBGOTO(contractor_recno_);
    FIELDPUT("OBWN", field_number("OBWN") + wn);
    FIELDPUT("OBMA", field_number("OBMA") + ma);
}

// Unlocks without committing and clears held_, so the destructor does not unlock these areas
// again.
void LedgerLocks::busy(const std::string& what) {
    // Nothing was written: give back what was taken and say what stood in the way.
    for (int a : held_) {
        DBSELECTAREA(a);
        DBUNLOCK();
    }
    held_.clear();
    _OKNO_(what);
}
// Seeks RD+NRD on order 1 and scans while the key holds; taken lets two identical marked entries
// resolve to two different records.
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

// Values are gathered before switching area because FIELDGET reads the selected one; names the
// target lacks are dropped.
bool copy_record_to(std::string_view alias) {
    std::vector<std::pair<std::string, Value>> fields;
    for (int i = 1; i <= FCOUNT(); ++i)
        fields.emplace_back(FIELDNAME(i), FIELDGET(i));
    SelectedArea back;
    DBSELECTAREA(alias);
    if (!ADD_REC(20)) return false;
    for (const auto& [name, value] : fields)
        if (FIELDPOS(name) > 0) FIELDPUT(name, value);
    return true;
}

} // namespace sklad
