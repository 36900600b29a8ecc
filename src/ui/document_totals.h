#pragma once
// The total of a document and its VAT per rate. One routine for everyone: the editor's total, the
// save, the invoice printout, the VAT registers and the fiscal receipt all pass the lines here and
// get the same figures to the grosz. The caller reads its lines from wherever they live (the entry
// table, the saved lines) and writes back the lines whose VAT the per-rate rule moved.
//
// Per-rate sums are kept for the whole-number rates 1 to 25; the VAT of every other code
// (" 0", "ZW", "NP", "13.5"...) goes to one other-codes bucket.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/decimal.h"

namespace sklad {

using platform::Decimal;

// The price mode of the document: M_NB "N", "B", or anything else (purchase-price documents).
enum class PriceMode { net, gross, blank };
PriceMode price_mode(std::string_view nb);

// A line as the totals see it: its stored two-decimal amounts.
struct TotalsLine {
    Decimal quantity;
    std::string code;         // PODATEK0
    bool gross_line = false;  // NB "B": the gross amount is kept as the value too
    Decimal value, vat, gross;  // WARTOSC, PODATEK, BRUTTO
};

// The whole-number rate 1..25 of a code, 0 for every other code.
int whole_rate(std::string_view code);

struct TotalsRules {
    PriceMode mode = PriceMode::net;
    bool per_rate = false;  // the per-rate rule is on
    bool adjust = false;    // move line VAT so each rate's VAT follows the rule (closing, printing)
    bool issue = false;     // R_P "R": only a line with a positive quantity absorbs a difference
    bool purchase = false;  // S_Z "Z"
    Decimal rounding;       // M_RESZTA + M_RESZTA_P, added to the total
};

struct RateSum {
    Decimal value, vat, gross;  // sums of the lines' WARTOSC, PODATEK, BRUTTO
};

struct DocumentTotals {
    std::array<RateSum, 26> rates{};  // [r] for whole-number rates 1..25; [0] unused
    RateSum other;                    // every other code
    RateSum lines;                    // all lines
    Decimal total;                    // the document total, rounding differences included
    Decimal vat;                      // the VAT inside the total, as the rule counts it
    Decimal net;                      // total - VAT - rounding differences
    std::vector<std::size_t> adjusted;  // lines whose VAT (and gross) the per-rate rule moved
};

// Sums the lines, applies the per-rate adjustment when asked (changing the lines it names in
// `adjusted`), and computes the total. The per-rate sums are those after the adjustment.
DocumentTotals document_totals(std::vector<TotalsLine>& lines, const TotalsRules& rules);

}  // namespace sklad
