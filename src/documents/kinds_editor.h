#pragma once
// The document-kind editor (documents menu " Parametryzacja dowodow ").

namespace sklad {

// The card-file screen over `slow`: the form of the kind under the cursor on rows 0 to 12, the
// list on rows 14 to 23. F4 edits, F5 adds, Alt-F5 adds a copy, F8 deletes a kind without
// documents in the period, F9 prints the list, Alt-F4 sets the lock flag, Tab shows the VAT-return
// markers, F10 the external-bookkeeping page, F12 the kind's text files; a letter or digit jumps
// to the first kind beginning with it. With `tax_mode` (reports menu " Parametry dowodow do JPK")
// the VAT-return column page stands in place of the price and account pages. Keys that change
// kinds need right 1 and do nothing in a month other than the current one.
void DBU_RD(bool tax_mode = false);

}  // namespace sklad
