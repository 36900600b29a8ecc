#pragma once
// The small value files of the working folder: the document kinds left out of lists
// ("POMINAC.TXT"), the bank line printed in bold ("BANKBOLD.TXT") and the date of "DATA.RR".
// File names are matched without regard to letter case and blanks, as marker files are.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "session/settings.h"

namespace sklad {

// The kinds listed in POMINAC.TXT (commas between them; blanks, CR, LF and form feeds ignored) as
// one text with a comma before and after every code: ",FZ,PA,". "" without the file or a code.
std::string POMIN_RD();
// M_RD_POMIN := POMIN_RD(), and ",KP_,KW_," with the marker file KP_.--- or KW_.---.
void read_pominac_file();
void read_bankbold_file();
// Needs today's date from the console clock.
void read_data_rr_file();

namespace settings_detail {
// The file of the working folder whose name matches `name` without regard to case and blanks
// (FILE_X tells whether there is one; this finds it, to be read).
std::optional<std::filesystem::path> find_file(std::string_view name);
// The whole file, at most `limit` bytes; nullopt when it cannot be read.
std::optional<std::string> read_file(const std::filesystem::path& p, std::size_t limit);
}  // namespace settings_detail

}  // namespace sklad
