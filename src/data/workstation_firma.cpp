// The firm table as the registration needs it: its creation, the layout check and the slot text.
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "data/access.h"
#include "data/engine.h"
#include "data/workstation.h"
#include "session/data.h"

namespace sklad {

namespace fs = std::filesystem;

int workstation_slots() { return FILE_X("ST99.TXT") ? 99 : FILE_X("ST2.TXT") ? 2 : 30; }

std::string taken_slots(std::string_view st) {
    std::string taken;
    for (char c : st) {
        if (c == ST_SZEF)
            taken += '0';
        else if (c != '0' && c != ' ')
            taken += c;
    }
    return taken;
}

bool firma_needs_rebuild(const Fields& fields, std::string_view argument) {
    if (argument.substr(0, 1) == "3") return true;
    for (const char* name : {"ST", "KP_KW", "NODB4", "BODB4", "NIP_KRAJ", "KRS_NR", "SMTP", "BDO", "WYCIAGI"})
        if (!has_field(fields, name)) return true;
    auto width = [&](std::string_view name) {
        const FieldDef* f = find_field(fields, name);
        return f == nullptr ? 0 : f->width;
    };
    if (width("NRBO") < 40 || width("KRS_SAD") < 80 || width("BODB") <= 50) return true;
    if (FILE_X("ST99.TXT") && width("ST") < 99) return true;
    if (FILE_X("ST2.TXT") && width("ST") < 2) return true;
    if (FILE_X("KOD_QR.TXT") && !has_field(fields, "KOD_POD")) return true;
    if (FILE_X("KP_.TXT") && !has_field(fields, "KP_")) return true;
    if (FILE_X("WEGIEL.TXT") && !has_field(fields, "REGON0")) return true;
    return false;
}

void create_firma() {
    const fs::path target = table_file("firma");
    std::error_code ec;
    if (fs::exists(target, ec)) return;
    // "firma.<pid>" keeps its own extension, so no listing of tables ever takes it for one.
    const std::string staged = "firma." + std::to_string(::getpid());
    if (!TWORZ(structure_firma(staged, workstation_slots()), true, STACJA)) return;
    const fs::path made = table_file(staged);
    // A link never replaces a table another copy has just put there.
    if (::link(made.c_str(), target.c_str()) != 0 && errno != EEXIST && !fs::exists(target, ec))
        fs::rename(made, target, ec);
    fs::remove(made, ec);
}

}  // namespace sklad
