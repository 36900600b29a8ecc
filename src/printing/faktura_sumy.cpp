// The invoice's per-rate figures, from the documents' one totals routine.
#include "printing/faktura_druk.h"

namespace sklad::invoice {

// The totals routine is not in this tree yet: until it is, the summary stays empty.
VatSummary invoice_vat_summary(const Invoice&) { return {}; }

}  // namespace sklad::invoice
