#pragma once
// The kind editor's own routines, shared by its files (not for other screens): the form's fields
// and pages, reading and writing the record, the printout.

#include <string>
#include <string_view>
#include <vector>

#include "data/kinds.h"
#include "platform/value/value.h"

namespace sklad {

// The fields the form holds in M_ variables; the counter NRD is not among them (rd_counter).
const std::vector<std::string>& rd_fields();

// What the lower part of the form shows: the price and account pages, the VAT-return column page
// (the editor opened for the tax file), the marker page (Tab) or the external-bookkeeping page in
// place of the accounts (F10).
struct RdPages {
    bool tax = false;
    bool markers = false;
    bool cdn = false;
};
RdPages& rd_pages();

// The counter as the form read it and as it stands on the form.
struct RdCounter {
    platform::Decimal read, shown;
};
RdCounter& rd_counter();

// The kind as the form holds it now.
Kind kind_in_form();

void RD_ZER();   // blank form, counter 0
void RD_READ();  // the current record into the form
// Writes what the operator changed to the current record under its lock (30 tries): the
// consignment warehouse enforced on KOMIS and VAT MARZA sale kinds, the markers joined into
// JPK_XX, UZGODNIC "N" on DYSK/DISK/VAT MARZA kinds, the net, VAT and farmer accounts cleared on
// stock-only and combined kinds; the counter only when the operator changed it. False, after
// saying the kind is busy, when the record cannot be locked.
bool RD_REP();

// The three parts of the form; each clears its rows first.
void RD_ED_KOD(std::string_view colour);     // row 0
void RD_ED_RESZTA(std::string_view colour);  // rows 2 to 8 (2 to 4 beside the tax and marker pages)
void RD_ED_WNMA(std::string_view colour);    // rows 9 to 12, or the page in force on rows 5 to 12

// The code typed on the form: refused (after the message, 2 seconds) when it begins with a
// reserved prefix.
bool code_allowed();

// F9: the list of kinds in the print preview.
void RD_WYDRUK();

}  // namespace sklad
