#pragma once
// Line entry of the document editor: the list of the entry table's lines in rows 8 to 22 and the
// editing of one line. The header is the session's (M_RD, M_NRD, M_DATA, M_ODB, M_MAG, KLUCZ: 0
// new, 1 viewing, 2 correction); the kind is read from M_RD.

#include <string>

#include "data/kinds.h"
#include "documents/line_reserve.h"
#include "documents/line_write.h"

namespace sklad {

// How the line list was left, for the editor frame.
enum class LinesEnd {
    Finish,      // F9 or Esc: the closing checks and the save dialog follow
    EditHeader,  // F4: back to the header form
    Park,        // Alt-F2: park the entry
    Print,       // F5: print the document
};

// The line list in the rectangle (rows: top frame, headers, lines..., bottom frame); until one of
// the keys above. An empty entry gets one blank line "  1", edited at once on a new document.
LinesEnd MYDOW(int top = 8, int left = 0, int bottom = 22, int right = 79);

// The information row of the current line of `dd` (unit, goods group, VAT, what can be issued,
// the gross unit price of sale lines, the package).
void SAY_P_ZNALEZIONE();
// The document's price level (M_POZIOM): the kind's level, or the customer's own level, which is
// announced with two beeps outside viewing mode.
void set_document_level(const Kind& kind);

// Edits the current line of `dd` shown on screen row `row`: item, quantity, price, discount; the
// line is written when accepted. K_ENTER when accepted, K_ESC when abandoned (a new empty line is
// then removed again).
int DOGET(int row);

// Whether lines of `kind` from warehouse `mag` of an item of `subgroup` are checked against the
// stock and hold reservations, and what the settings say of negative stock.
StockRule stock_rule(const Kind& kind, const std::string& mag, const std::string& subgroup);

// The VAT code of an item on a sale: the fiscal codes (J_PTUA..J_PTUF, J_PTUZ) and NP pass; on
// corrections (or remarks with KOREKTA/ZALICZ) the historical rates 3, 7, 22, 5, 8, 23 pass with
// "Zla stawka VAT ale puszczam" (twice); from 2011 on 3, 7 and 22 pass with it once; any other
// rate is refused with "Zla stawka podatku VAT " and the rate.
struct VatCheck {
    bool accepted = true;
    std::string said{};
    int times = 0;
};
VatCheck sale_vat_check(const std::string& code, bool correction, int period_year);

}  // namespace sklad
