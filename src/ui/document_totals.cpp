/*
 * Computes a document's VAT and total from its lines. sum_lines puts each line under its
 * whole-number rate or under the other codes. The optional per-rate adjustment moves each rate's
 * rounding difference onto one of its lines and sums again, and a final branch chooses how VAT and
 * total follow from the rules.
 */
#include "ui/document_totals.h"

#include "ui/prices.h"
#include "ui/rounding.h"

namespace sklad {

namespace {

const Decimal kHundred(100);

void add(RateSum& sum, const TotalsLine& l) {
    sum.value += l.value;
    sum.vat += l.vat;
    sum.gross += l.gross;
}

void sum_lines(const std::vector<TotalsLine>& lines, DocumentTotals& t) {
    // Every sum is reset, so the same DocumentTotals can be filled again after lines change.
    t.rates = {};
    t.other = {};
    t.lines = {};
    for (const TotalsLine& l : lines) {
        add(t.lines, l);
        const int r = whole_rate(l.code);
        add(r ? t.rates[r] : t.other, l);
    }
}

// The VAT a rate must carry in total, by the document's mode.
Decimal rate_vat(const RateSum& s, int r, PriceMode mode) {
    const Decimal rate(r);
    // Gross mode takes the VAT out of the rounded gross: 123.00 at rate 23 gives 123.00 - 100.00 =
    // 23.00; net mode puts it on the value: 100.00 at 23 gives 23.00.
    if (mode == PriceMode::gross) return NEWROUND(s.gross, 2) - NEWROUND(s.gross / (Decimal(1) + rate / kHundred), 2);
    return NEWROUND(s.value * rate / kHundred, 2);
}

// The line of rate r that takes the difference: the first in order; on issue kinds the first with
// a positive quantity, else (a rate of returns only) the first, so the lines still add up to the
// total the rule declares.
std::ptrdiff_t absorbing_line(const std::vector<TotalsLine>& lines, int r, bool issue) {
    std::ptrdiff_t first = -1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (whole_rate(lines[i].code) != r) continue;
        if (first < 0) first = static_cast<std::ptrdiff_t>(i);
        if (!issue || lines[i].quantity > Decimal(0)) return static_cast<std::ptrdiff_t>(i);
    }
    // -1 when no line carries rate r.
    return first;
}

}  // namespace

PriceMode price_mode(std::string_view nb) {
    if (nb == "N") return PriceMode::net;
    if (nb == "B") return PriceMode::gross;
    return PriceMode::blank;
}

int whole_rate(std::string_view code) {
    const Decimal r = vat_rate(code);
    if (r.round(0) != r || r < Decimal(1) || r > Decimal(25)) return 0;
    return static_cast<int>(r.to_int());
}

DocumentTotals document_totals(std::vector<TotalsLine>& lines, const TotalsRules& rules) {
    DocumentTotals t;
    sum_lines(lines, t);
    if (rules.per_rate && rules.adjust) {
        for (int r = 1; r <= 25; ++r) {
            const RateSum& s = t.rates[r];
            const Decimal d = rate_vat(s, r, rules.mode) - NEWROUND(s.vat, 2);
            // A difference that rounds to zero at two decimals leaves the rate's lines untouched.
            if (d.round(2).is_zero()) continue;
            const std::ptrdiff_t i = absorbing_line(lines, r, rules.issue);
            if (i < 0) continue;
            TotalsLine& l = lines[static_cast<std::size_t>(i)];
            l.vat += d;
            // Gross lines keep their gross, which is also their value; other lines have their
            // gross rebuilt from the value and the new VAT.
            if (!l.gross_line) l.gross = l.value + l.vat;
            t.adjusted.push_back(static_cast<std::size_t>(i));
        }
        if (!t.adjusted.empty()) sum_lines(lines, t);
    }
    if (rules.per_rate && rules.mode == PriceMode::net) {
        t.vat = NEWROUND(t.other.vat, 2);
        for (int r = 1; r <= 25; ++r) t.vat += rate_vat(t.rates[r], r, PriceMode::net);
        t.total = NEWROUND(t.lines.value, 2) + t.vat;
    } else if (!rules.per_rate && rules.purchase) {
        t.vat = NEWROUND(t.other.vat, 2);
        for (int r = 1; r <= 25; ++r) t.vat += NEWROUND(t.rates[r].vat, 2);
        t.total = NEWROUND(t.lines.value, 2) + t.vat;
    } else {
        t.vat = t.lines.vat;
        t.total = t.lines.gross;
    }
    // net is taken before the rounding differences are added to the total.
    t.net = t.total - t.vat;
    t.total += rules.rounding;
    return t;
}

}  // namespace sklad
