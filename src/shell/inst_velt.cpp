// The administrator parameter editor.
#include <filesystem>
#include <fstream>

#include "data/value_files.h"
#include "data/vat.h"
#include "shell/editors.h"
#include "shell/settings_form.h"
#include "ui/console.h"

namespace sklad {

namespace {

// The operator log follows its switch: off erases the file, on makes an empty one when missing.
void follow_operator_log() {
    auto log = settings_detail::find_file("OPERATOR.TXT");
    if (J_KANTY != "T") {
        std::error_code ec;
        if (log) std::filesystem::remove(*log, ec);
        return;
    }
    if (log) return;
    if (std::ofstream("operator.txt")) operator_log_time_from_file("operator.txt");
}

}  // namespace

bool INST_VELT() {
    CLS();
    std::error_code ec;
    read_settings_file(PrinterModel::Operators,
                    std::filesystem::exists(PARAMETR_MEM, ec) ? PARAMETR_MEM : PARAMETR_TXT);
    pad_settings(SettingPage::ADM);
    const SettingsState at_start = settings_state();
    VAT_DOMYSLNY(0);
    J_WALUTA = "N";
    edit_settings_page(SettingPage::ADM, at_start);
    if (LASTKEY() != K_ESC) {
        follow_operator_log();
        VAT_DOMYSLNY(0);
        write_settings_file(changed_settings(at_start));
    }
    write_settings_copy();
    return true;
}

}  // namespace sklad
