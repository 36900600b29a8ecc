// Currency mode of the ledger: the administrator's correction of an entry's currency amount. The
// entry's home value is what the books hold, so the rate is derived again from it; only the
// rounding of the new home value can move the contractor's totals, and they move with it.
#include "contractors/fa_n_list.h"
#include "contractors/ledger_locks.h"
#include "data/access.h"
#include "ui/rounding.h"

namespace sklad {

bool currency_mode() {
    return FILE_X("DOLAR.TXT") || FILE_X("WAL.DBF");
}

CurrencyOutcome correct_currency_amount(Entry& e, Decimal amount) {
    const bool debit = !e.OBWN.round(2).is_zero(), credit = !e.OBMA.round(2).is_zero();
    if (!(e.KURS > Decimal(0)) || debit == credit || !(amount > Decimal(0))) return CurrencyOutcome::NotCurrency;
    const Decimal old_amount = debit ? e.OBWN : e.OBMA;
    const Decimal home = home_value(old_amount, e.KURS);
    const Decimal kurs = NEWROUND(home / amount, 6);
    const Decimal new_home = home_value(amount, kurs);
    Entry corrected = e;
    (debit ? corrected.OBWN : corrected.OBMA) = amount;
    corrected.KURS = kurs;
    {
        SelectedArea back;
        DBSELECTAREA("fa_N");
        KeptOrder order;
        LedgerLocks locks(e.KTO, e.ODB, false);
        if (!locks.ok()) return CurrencyOutcome::Busy;
        const long recno = find_open(e, {});
        if (recno == 0) return CurrencyOutcome::NotFound;
        DBGOTO(recno);
        FIELDPUT(debit ? "OBWN" : "OBMA", amount);
        FIELDPUT("KURS", kurs);
        const Decimal moved = new_home - home;
        locks.add_to_totals(debit ? moved : Decimal(0), debit ? Decimal(0) : moved);
    }
    // The source document carries the same rate (found by the amounts it had before).
    at_source_header(e, false, [&] {
        if (FIELDPOS("KURS") == 0 || !REC_LOCK(20)) return;
        FIELDPUT("KURS", kurs);
        DBCOMMIT();
        DBUNLOCK();
    });
    e = corrected;
    return CurrencyOutcome::Corrected;
}

} // namespace sklad
