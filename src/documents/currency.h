#pragma once
// The currency of the document being entered: the rate table `wal`, the conversion of the line
// prices and the currency dialog (Alt-E / Alt-T in the line list).

#include <string_view>

#include "platform/value/value.h"

namespace sklad {

using platform::Date;
using platform::Decimal;

// The rate of `code` on `date` in the rate table; 0 when there is none or the table is not open.
Decimal WAL_SEEK(std::string_view code, Date date);
// Stores the rate of `code` on `date`: a new record, or the day's record updated when the rate
// differs. A blank code or a rate of 0 stores nothing. False when the table is busy or missing.
bool ADD_WAL(std::string_view code, Date date, Decimal rate);
// Converts the line prices into the currency `code` (price / rate) or, with a blank code or
// "PLN", back into the home currency (price * rate), and recomputes the totals. Prices already in
// a currency are not converted again, and a rate of 0 or less converts nothing.
void PRZELICZ_NA_WAL(std::string_view code, Decimal rate);
// The currency dialog; `by_key` when the operator opened it (the rate is then always offered).
// False when left with Esc (code and rate as they were).
bool FUN_ALT_E(bool by_key = true);
// A new document of a currency kind ("WALUT", "EUR") without a currency yet: the dialog opens by
// itself. True unless it was left with Esc.
bool currency_for_new_document();
// The currency on the header (row 6): code and rate in green, nothing in the home currency.
void show_currency();

}  // namespace sklad
