#pragma once
// Helpers the stock-card routines share (not for other subsystems).

#include <string>
#include <string_view>

#include "platform/value/value.h"

namespace sklad::stock {

// The open `as` has the field.
bool has(std::string_view field);
// The form variable M_<field> as text / number / date (blank, 0, empty when missing).
std::string var_text(std::string_view field);
platform::Decimal var_number(std::string_view field);
void var_put(std::string_view field, const platform::Value& v);
// A number picture for a field of the open table: its width and decimals ("9999999.99").
std::string number_picture(std::string_view field, int decimals = -1);
// Purchase prices and margins are shown: right 9 and Alt-V on.
bool purchase_shown();
// The warehouse is one the operator works on (any for an unrestricted operator).
bool own_warehouse(std::string_view mag);
// The card is in use (period quantities or stock) / reserved, on the current record.
bool card_in_use();
bool card_reserved();
// The quantity a list shows: ILOSC less REZERWA9W where the table has it.
platform::Decimal shown_quantity();
// The code padded to the width of INDEKS, upper case, leading blanks dropped.
std::string as_code(std::string_view code);
// AS_REP's work with the lock already held (the table lock of a new key): writes and unlocks.
bool as_write_locked();

// The price part of the form (as_price_form.cpp): margins and the last accepted values from the
// card just read, the lowest level capped; the purchase block (rows 3-6, shown with purchase
// prices) and the price table (rows 7-11). `edit`: the operator may change the card at all.
void price_form_start();
void purchase_block(std::string_view colour, bool edit);
void price_table(std::string_view colour, bool edit);

}  // namespace sklad::stock
