#pragma once
// The rules of the stock cards that need no screen: the staleness mark, the margin column, who
// may change a name, when a card is in use or reserved, the code quick add proposes and the
// quantity selector of the stock-list printout.

#include <string>
#include <string_view>

#include "platform/value/decimal.h"
#include "platform/value/value.h"

namespace sklad::stock {

using platform::Date;
using platform::Decimal;

// "▒" (code page 852), "M", "t" or " ": how long a card with stock has not sold (or, never sold,
// not been received); blank for a card without stock.
std::string staleness_mark(Date today, const Decimal& quantity, Date last_sale, Date last_receipt);

// The margin of the net price over the larger purchase price, in whole per cent; 0 when there is
// no purchase price.
Decimal margin_percent(const Decimal& price, const Decimal& average_cost, const Decimal& last_cost);

// A stored name beginning with one of "*+-^#@" marks a card only an operator with right 1 renames.
bool name_is_guarded(std::string_view stored_name);

// The stock-list selector "Ilosc tylko > 0": "T" positive, "0" zero, "1" negative, blank all.
bool quantity_selected(std::string_view selector, const Decimal& quantity);

// The code quick add proposes between the previous card's code `a` and the current card's `b`
// (both as stored, 8 wide): it sorts between them; padded to 8. `same_warehouse` false reads `a`
// as "/" and blanks.
std::string proposed_code(std::string a, const std::string& b, bool same_warehouse);

// "DZIWNA ROZNICA CEN", "TO BEDZIE STRATA" or "": the warning after a card's prices were saved.
std::string price_warning(const Decimal& price, const Decimal& average_cost, const Decimal& last_cost);

// The item-code pattern of the bulk tools: "?" matches any character, "*" ends the pattern (the
// rest matches anything); a blank pattern matches every code. Trailing blanks of the pattern are
// not compared.
bool code_matches(std::string_view pattern, std::string_view code);

// The name a card takes when its VAT rate changes (a fiscal printer binds a name to its rate):
// the first separator of the name is swapped, a blank inside to "-", the blank after the last word
// to ".", "-" to a blank, "." to ",", "," to "." and ";" to ",". The name as it was when it has
// no separator to swap.
std::string name_for_new_rate(std::string_view name);

}  // namespace sklad::stock
