#pragma once
// The discount dialog (F2, Ctrl-F2 for one line) and the group forms of the line list.

#include "platform/value/decimal.h"

namespace sklad {

using platform::Decimal;

// The figures of the dialog, each as net, VAT and gross.
struct Figures {
    Decimal net, vat, gross;
};
struct DiscountFigures {
    Figures purchase, list, document, margin, discount;
    Decimal margin_pct, discount_pct;
    bool card_missing = false;
};
// Sums the lines of `dd` (or the one line of record `recno`).
DiscountFigures discount_figures(long recno = 0);

// F2: `view` only shows the figures and waits for a key (so does a document only viewed).
// `recno` opens it for that line only (Ctrl-F2). False when the document refuses the dialog.
bool DOW_RABAT(bool view = false, long recno = 0);
// Shift-F2 / Shift-F12 in the line list: the form on screen row `row` for the group of the
// current line of `dd`; true when a percentage was applied.
bool GR_RABAT(int row);
bool GR_MARZA(int row);

}  // namespace sklad
