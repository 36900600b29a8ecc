#pragma once
// The item picker's routines and what the document being entered tells it.

#include "screens/browse_list.h"

namespace sklad::stock {

// Set by document entry before F1: issue or move (the picker then shows what can be issued),
// an order, a receipt (the average price column for right 9), gross prices.
struct ItemPickerContext {
    bool issue = false;
    bool order = false;
    bool receipt = false;
    bool gross = false;
    bool gross_set = false;  // `gross` was set by the document kind (price basis "B")
};
ItemPickerContext& item_picker_context();

void AS_INIBROWSE(BrowseList& l);
bool AS_STERUJPRZEGL(BrowseList& l);

// The record of another card (not `self`) with this key, 0 when none; pointer and order kept.
long other_card(const std::string& mag, const std::string& code, long self);
void busy();

}  // namespace sklad::stock
