#pragma once
// The settings: every one named once in settings_list.h, with its type, default and place in the
// editors, and the session values that come with them. Reading and writing parametr.mem is the
// data layer's (data/settings_file.h).

#include <string>
#include <string_view>
#include <vector>

#include "session/settings_list.h"

namespace sklad {

// The fiscal printer model chosen for all copies while an operator's printer description has put
// its own model into J_DF_NAZWA; "" when no operator model is in force.
SESSION_VAR(std::string, LJ_DF_NAZWA, "");
// Slot Z means exempt while the program runs (set once the tables are open); reads force it again.
SESSION_VAR(bool, PTUZ_ZWOLNIONA, false);

// The value files of the working folder (data/value_files.h reads them).
SESSION_VAR(std::string, M_RD_POMIN, "");  // ",FZ,PA," or "" when nothing is left out
SESSION_VAR(std::string, M_BANKBOLD, "");  // bank text printed in bold on invoices
SESSION_VAR(Date, M_DATA_RR, Date::from_ymd(2001, 1, 1));

enum class SettingPage { NIE, P1, P2, P3, ADM };

// One line of the list (settings_list.h).
struct SettingDef {
    const char* name;
    char type;  // 'C' or 'N'
    int width;
    int decimals;
    SettingPage page;
    int row, prompt_col, field_col;
    std::string_view check;
    std::string_view when;
    std::string_view prompt;
    platform::Value (*get)();
    void (*set)(const platform::Value&);  // a value of the wrong type is ignored
    void (*reset)();                      // back to the default
    bool saved() const;                   // kept in parametr.mem ("J_" names)
};

const std::vector<SettingDef>& setting_list();
const SettingDef* find_setting(std::string_view name);  // nullptr when there is none

// Every setting back to its default.
void reset_settings();

}  // namespace sklad
