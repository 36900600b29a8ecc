#pragma once
// The routines behind the stock-card screen's keys (not for other subsystems).

#include <string>
#include <vector>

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

// The filter an operator's restriction puts on the list (AS_FILTR.TXT), or none.
void default_filter();

}  // namespace sklad::stock
