// The invoice's per-rate figures, from the documents' one totals routine: the printout lays out
// what the save computed and stored, never sums of its own.
#include "platform/text/basic.h"
#include "printing/faktura_druk.h"
#include "ui/document_totals.h"

namespace sklad::invoice {

namespace {

using platform::text::trim;

VatRow row_of(const RateSum& r, bool gross) {
    // A gross document keeps the gross amount as the line's value.
    if (gross) return {r.value - r.vat, r.vat, r.value};
    return {r.value, r.vat, r.value + r.vat};
}

}  // namespace

VatSummary invoice_vat_summary(const Invoice& inv) {
    std::vector<TotalsLine> all, exempt, zero;
    std::string common;
    bool same = true, not_subject = false;
    for (const InvoiceLine& l : inv.lines) {
        const TotalsLine t{l.ilosc, l.podatek0, inv.gross, l.wartosc, l.podatek,
                           inv.gross ? l.wartosc : l.wartosc + l.podatek};
        all.push_back(t);
        const std::string code = trim(l.podatek0);
        if (code == "ZW" || code == "NP") exempt.push_back(t);
        if (code == "NP") not_subject = true;
        if (code == "0") zero.push_back(t);
        if (l.ilosc.is_zero()) continue;
        if (common.empty()) common = code;
        else if (common != code) same = false;
    }
    TotalsRules rules;
    rules.mode = inv.gross ? PriceMode::gross : PriceMode::net;
    rules.per_rate = !inv.gross;  // the VAT of a rate follows its net sum; the lines' difference shows apart
    rules.issue = inv.kind.issues();
    const DocumentTotals t = document_totals(all, rules);
    TotalsRules plain = rules;
    plain.per_rate = false;
    VatSummary s;
    for (int r = 1; r <= 25; ++r) s.rates[r] = row_of(t.rates[r], inv.gross);
    s.exempt = row_of(document_totals(exempt, plain).lines, inv.gross);
    s.not_subject = not_subject;
    s.zero = row_of(document_totals(zero, plain).lines, inv.gross);
    const VatRow lines = row_of(t.lines, inv.gross);
    s.rounding = inv.gross ? Decimal() : t.total - (lines.net + lines.vat);
    s.total = {lines.net, lines.vat + s.rounding, lines.net + lines.vat + s.rounding};
    s.common_rate = same ? common : "";
    return s;
}

}  // namespace sklad::invoice
