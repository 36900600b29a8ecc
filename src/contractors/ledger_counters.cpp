// The cash-document counters of the firm record (KP, KW, notes): a number is drawn and written
// back in one locked step on the record as it is now, never from a value read earlier, so two
// copies paying at once never take the same number.
#include "contractors/ledger.h"
#include "data/access.h"
#include "session/settings.h"

namespace sklad {

long draw_cash_counter(std::string_view field) {
    SelectedArea back;
    if (SELECT("firma") == 0) return 0;
    DBSELECTAREA("firma");
    if (FIELDPOS(field) == 0) return 0;
    DBGOTOP();
    if (EOF() || !REC_LOCK(30)) return 0;  // the lock reads the record afresh
    const long n = static_cast<long>(field_number(field).to_int()) + 1;
    FIELDPUT(field, Decimal(n));
    DBCOMMIT();
    DBUNLOCK();
    // The session's mirror of the counter follows the record.
    if (field == "KP") JF_KP = static_cast<int>(n);
    if (field == "KW") JF_KW = static_cast<int>(n);
    if (field == "NO") JF_NO = static_cast<int>(n);
    return n;
}

}  // namespace sklad
