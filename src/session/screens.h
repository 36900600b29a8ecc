#pragma once
// The session variables of the dialogs, the calculator and the list and form screens.

#include <string>

#include "session/memvar.h"

namespace sklad {

SESSION_VAR(bool, KONCOWKA, false);  // the operator confirmed the end of work

// The help context: 0 nothing, 999 "pomoc.txt", 2000 "ps2000\pomoc.txt", other numbers a
// registered picker (start-up declares it here; a menu sets 999 while it waits).
SESSION_VAR(int, POMOC, 0);

// The state of the card-file screen that is open (an inner screen keeps its own and gives the
// outer one back when it closes).
SESSION_VAR(int, KEYSTROKE, 0);     // the key last pressed
SESSION_VAR(bool, DBUFIRST, false); // the first record is still to be drawn
SESSION_VAR(bool, ZERO, false);     // the form is to be drawn again
SESSION_VAR(bool, FILTRUJ, false);  // a filter the operator chose is on the list
// The stock cards show purchase prices and margins to an operator with right 9 (Alt-V switches).
SESSION_VAR(bool, show_purchase_prices, true);

SESSION_VAR(std::string, M_KALK, "");  // the calculator's memory, "" when empty
SESSION_VAR(int, LX_KALK, 60);         // left column of the calculator, kept between calls

// The search characters at start-up: punctuation, the shade, Latin letters, digits, the blank and
// the Polish letters of both code pages.
std::string search_characters_start();

// The characters that start or extend a type-ahead search (start-up declares it here).
SESSION_VAR(std::string, ZNAKI, search_characters_start());

}  // namespace sklad
