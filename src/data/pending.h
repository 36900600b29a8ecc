#pragma once
// Entry points the catalogue calls into work that other parts of the program do. Until that work
// is built none reports success: the reorganisation says the function is unavailable and fails;
// the steps that run unasked at every opening do nothing and say nothing.

namespace sklad {

// Recomputes the stock cards from the period's documents (the reorganisation run); true when done.
bool KOREKTA_AS();
// With the workstation's rate table open as rob_wal: adds the month's rates to be confirmed,
// previews them when any were added, and reconciles the settlements with them.
void rates_to_confirm();
// Takes the supervisor's password from the current (first) record of prawa into M_BOSS0.
void supervisor_password_from_prawa();

}  // namespace sklad
