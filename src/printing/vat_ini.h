#pragma once
// vat.ini: the per-computer printer and device settings in the working folder (ini.h). A value
// is looked up in the section of this computer and, when empty there, in "System".
//
// The shared folder never decides what runs or which file is written: MailCommand, and a
// PrinterName that is a device file, come only from this computer's own configuration (the same
// layout, in ~/.config/sklad/sklad.ini or $XDG_CONFIG_HOME/sklad/sklad.ini, then
// /etc/sklad/sklad.ini), which also overrides a CUPS PrinterName of vat.ini. Such values found in
// vat.ini are left out and noted in bledy.txt.

#include <string>
#include <string_view>
#include <vector>

#include "printing/ini.h"

namespace sklad {

inline constexpr const char* VAT_INI_PLIK = "vat.ini";

// This computer's name: COMPUTERNAME from the environment, otherwise the host name.
std::string COMPUTERNAME();

// A setting of vat.ini by the name the program asks for: PRINTERNAME, PRINTERTYPE, ELTRONNAME,
// ELTRONTYPE, DF_IPPORT, DF_IPADDR, SERPROXY_MODE, COM1_PORT, COM2_PORT, COM1_ADDR, COM2_ADDR,
// TERMINAL_MODE (System only), MAIL_COMMAND (the mail sender) and NIP_COMMAND (the tax-number
// register check; both in the README). Numbers come as
// their text. Any other name is a fault of the program: "Testerze sprawdz parametr " and the
// name are shown, a key is awaited, every table is closed and std::logic_error ends the run.
std::string vat_ini(std::string_view name);

// A command setting (MAIL_COMMAND, NIP_COMMAND) as the program and its fixed arguments: words at
// blanks, a word in double quotes may hold blanks. Empty when the setting is.
std::vector<std::string> vat_ini_command(std::string_view name);

}  // namespace sklad
