#pragma once
// One page of a settings editor, drawn and read from the list of settings (settings_list.h).

#include "data/settings_file.h"

namespace sklad {

// Pads the character settings of `page` to their widths, as their entry fields need.
void pad_settings(SettingPage page);
// Shows the prompts and reads the fields of `page`; Esc keeps what was typed before it. The field
// checks compare with `at_start` where a change needs the supervisor's password.
void edit_settings_page(SettingPage page, const SettingsState& at_start);
// The field check of one setting; false keeps the cursor in the field.
bool check_setting(const SettingDef& d, const SettingsState& at_start);

}  // namespace sklad
