#pragma once
// Two service entries of the special-functions menu: the clock box and the print-file editor.

#include <string_view>

namespace sklad {

// " USTAWIENIE ZEGARA W KOMPUTERZE ": the computer's date and time and how the system sets them
// (the program never sets the clock of a shared computer itself); a key closes it. False: the
// date was not corrected here.
bool USTAW_CZAS();
// The text editor on a print file of the program (`PLIK`, this workstation's spool file).
void MEDIT(std::string_view file);

}  // namespace sklad
