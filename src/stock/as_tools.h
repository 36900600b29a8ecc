#pragma once
// The routines behind the stock-card screen's keys (not for other subsystems).

#include <functional>
#include <string>
#include <vector>

#include "platform/value/value.h"

namespace sklad::stock {

// F1: the key list; its lines (barcode keys only with `barcodes`).
std::vector<std::string> key_help_lines(bool barcodes);
void key_help();

// F8 and Ctrl-F8 / "*".
int delete_card();
int delete_unused();

// F2, F3, Alt-L, Alt-P, Alt-V.
int card_movement();
int copy_cards();
// The host file F3 copies to for what the operator typed (a drive alone takes "AS.DBF"); "" when
// refused: a path climbing out of its drive, or any place inside the data folder.
std::string copy_target(std::string typed);
int group_change();
int polish_names();
int switch_purchase_prices();

// The bulk tools (as_bulk.cpp): Shift-F2, Alt-F6, Shift-F6, Shift-F7, Alt-F7, "$".
int raise_prices();
int change_vat();
int statutory_vat();
int gtu_change();
int cn_change();
int foreign_prices();
// Ctrl-F9: 1 net price 0, 2 net price below the larger purchase price, 3 no average price.
int price_checks();
// Alt-F3 (as_import.cpp): sale prices and missing cards from the cards table of another folder.
int import_prices();
// The lowest level capped at level 1 on the current (locked) card; whether it wrote anything.
bool cap_card_fields();
bool price_check_matches(int choice, const platform::Decimal& cena, const platform::Decimal& cena0,
                         const platform::Decimal& cena_pz);
// Ctrl-F2 and Alt-F2 (as_barcode_tools.cpp); the mark of a card's creation in the Alt-F2 list:
// "***" today, "**" yesterday, "*" the day before.
int fill_barcodes();
int duplicate_barcodes();
// Ctrl-F3: the cards holding a code in the period folders of a range of months (only read).
int barcode_history();
// Alt-F1 (as_scanner.cpp): the scanner mode on or off, its mark "scaner" on the title bar; while
// it is on, a key for which scanner_key() holds starts a code for the current card.
int switch_scanner();
void show_scanner_mark();
bool scanner_key(int key);
int scanned_code(int key);
std::string age_mark(platform::Date today, platform::Date created);

// Applies `change` to every card of the operator's warehouses that meets `match`, under the table
// lock (all the cards or none); `change` writes only the fields it changes and answers whether it
// changed anything; the lowest level is capped after it. The count changed, -1 (after the busy
// message, nothing written) when the table stayed locked by another copy.
long each_card(const std::function<bool()>& match, const std::function<bool()>& change);

// The filter an operator's restriction puts on the list (AS_FILTR.TXT), or none.
void default_filter();

}  // namespace sklad::stock
