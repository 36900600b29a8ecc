#pragma once
// The settings file parametr.mem, shared by every copy in the working folder, and its copy
// parametr.txt. Reading replaces the settings the file holds (the others keep their values) and
// then forces the values that are fixed whatever the file says. Writing locks the file, reads it
// again and changes only the keys this copy changed, so that two copies saving at once each keep
// their own changes; the new file replaces the old one whole (a scratch file of a name of its own,
// renamed over it), so a reader never sees half of it. parametr.txt is always written with the
// text parametr.mem has just been given.
//
// Two kinds of trouble, each shown once a run and described in bledy.txt:
// - a value that does not fit its setting (a number too wide, another type): the setting keeps its
//   default, and the next save writes that over the bad line;
// - a damaged file (cut short, rubbish lines): it is kept as parametr.bad for the administrator;
//   at start-up the settings come from parametr.txt, with what the damaged file could still say
//   over them, and parametr.mem is written anew.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "session/settings.h"

namespace sklad {

inline constexpr const char* PARAMETR_MEM = "parametr.mem";
inline constexpr const char* PARAMETR_TXT = "parametr.txt";


// How a read treats J_DF_NAZWA while an operator's model is in force (LJ_DF_NAZWA not empty).
enum class PrinterModel {
    Operators,  // start-up and the user editor: J_DF_NAZWA stays, the file's model goes to LJ_DF_NAZWA
    FromFile,    // other rereads: the file's model goes to J_DF_NAZWA
};

struct SettingsRead {
    bool found = false;                     // the file was there
    bool damaged = false;                   // lines that are not whole, a missing end, unreadable
    std::vector<std::string> problems;      // damaged lines, a missing end, values that do not fit
    std::vector<std::string> bad_settings;  // settings whose value did not fit: they kept their default
};

// Reads the settings file (by default parametr.mem in the working folder) and forces the fixed
// values. Trouble is reported as above; what could be read is kept.
SettingsRead read_settings_file(PrinterModel model = PrinterModel::Operators,
                                 const std::string& path = PARAMETR_MEM);
// The values forced after every read.
void force_settings();

// The settings as the file would hold them now (the global printer model in J_DF_NAZWA).
using SettingsState = std::map<std::string, std::string>;
SettingsState settings_state();
// The names whose file value differs from `before`.
std::vector<std::string> changed_settings(const SettingsState& before);

// Writes `keys` (and every setting the file lacks) into parametr.mem, keeping the other keys as the
// file has them now. False, after a message, when the file could not be written.
bool write_settings_file(const std::vector<std::string>& keys, const std::string& path = PARAMETR_MEM);
// Writes every setting (a new file, or a copy that must match this copy whole).
bool write_all_settings(const std::string& path = PARAMETR_MEM);
// Rewrites the copy parametr.txt with the content parametr.mem has after saving what this copy
// lacks in it (settings the file does not hold, lines that cannot give their setting a value).
bool write_settings_copy();

// Start-up: read parametr.mem (from parametr.txt when it is damaged or missing; a new one when
// neither is there), normalise J_VAT and the VAT slots, apply the argument "3", force the fixed
// values; M_DATA_RR from its file.
void settings_at_start(std::string_view argument);
// Once the tables are open: slot Z means exempt, and no currency handling when J_WALUTA is "N".
void settings_after_open();

// For the time an editor shows the settings: slot Z as the file holds it, not the exemption this
// copy applies while it runs; afterwards what was typed is the file's value and the copy runs
// with the exemption again.
class SlotZAsInFile {
  public:
    SlotZAsInFile();
    ~SlotZAsInFile();
    SlotZAsInFile(const SlotZAsInFile&) = delete;
    SlotZAsInFile& operator=(const SlotZAsInFile&) = delete;

  private:
    bool exempt_;
};

// The operator log file's date and time into J_DAT_OPE ("dd.mm.yyyy") and J_TIM_OPE ("hh:mm:ss").
void operator_log_time_from_file(const std::string& path);

}  // namespace sklad
