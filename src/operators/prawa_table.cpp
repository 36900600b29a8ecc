// The operator table prawa: its layout, its creation on a new installation, its upgrade from older
// layouts, and look-ups other routines make in it.
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "data/layouts.h"
#include "data/table_upgrade.h"
#include "operators/operators.h"
#include "operators/record.h"
#include "ui/dialogs.h"

namespace sklad {

using namespace operators_detail;
namespace fs = std::filesystem;

const Fields& prawa_layout() {
    static const Fields layout = [] {
        auto c = [](const char* name, int width) { return FieldDef{name, FieldType::Character, width, 0}; };
        auto n = [](std::string name, int width) { return FieldDef{std::move(name), FieldType::Numeric, width, 0}; };
        Fields f = {c("NR", 1),      c("NAZWISKO", 30), c("HASLO", HASLO_WIDTH),  c("PRAWA", 20),   c("PRAWA1", 20),
                    c("PRAWA2", 43), c("NR_MAG", 20),   c("NR_KASY", 1), n("KASA", 15),    c("MAGAZYN", 20),
                    c("KOMU", 8),    c("RD", 3),        c("SLUPEK", 1),  c("SMTP", 30)};
        for (const char* group : {"P", "K", "M"})
            for (int m = 1; m <= 12; ++m)
                f.push_back(n(group + std::string(m < 10 ? "0" : "") + std::to_string(m), *group == 'M' ? 3 : 6));
        f.push_back(c("DRUKARKA", 30));
        return f;
    }();
    return layout;
}

std::string structure_prawa(std::string_view path) {
    StructureText s(path);
    for (const FieldDef& f : prawa_layout())
        s << field_group(f.name, f.type == FieldType::Numeric ? 'N' : 'C', std::to_string(f.width));
    return s.str();
}

bool create_prawa() {
    const fs::path target = table_file("prawa");
    std::error_code ec;
    if (fs::exists(target, ec)) return false;
    // Built under a name of this process and linked into place: two copies starting on a new
    // folder never replace each other's table, and nobody opens a table without its supervisor.
    const std::string staged = "prawa." + std::to_string(::getpid());
    if (!TWORZ(structure_prawa(staged), true, STACJA)) return false;
    const int was = SELECT();
    DBSELECTAREA(0);
    bool filled = false;
    if (NET_USE(staged, "prawa_nowa", true, 1)) {
        if (DBAPPEND()) {
            FIELDPUT("NR", Value(std::string("0")));
            FIELDPUT("NAZWISKO", Value(std::string("Administrator")));
            FIELDPUT("HASLO", Value(MOJ_ENCODE(std::string(10, ' '))));
            FIELDPUT("PRAWA", Value(std::string(20, 'T')));
            FIELDPUT("PRAWA1", Value(std::string(20, 'N')));
            FIELDPUT("NR_KASY", Value(std::string("1")));
            FIELDPUT("DRUKARKA", Value(std::string("EPSON")));
            DBCOMMIT();
            filled = true;
        }
        DBCLOSEAREA();
    }
    DBSELECTAREA(was);
    const fs::path made = table_file(staged);
    bool created = false;
    if (filled) {
        created = ::link(made.c_str(), target.c_str()) == 0;
        if (!created && errno != EEXIST && !fs::exists(target, ec)) {
            fs::rename(made, target, ec);
            created = !ec;
        }
    }
    fs::remove(made, ec);
    return created;
}

std::string record_password() {
    const std::string stored = prawa_field("HASLO");
    // A field never written holds blanks, which means no password (not blanks unscrambled).
    if (trim(stored).empty()) return std::string(10, ' ');
    if (is_password_hash(stored)) return trim(stored);
    return MOJ_DECODE(pad(stored, 10), 10);
}

void take_supervisor_password() {
    const long was = RECNO();
    if (!__DBLOCATE([] { return field_text("NR") == "0"; })) DBGOTOP();
    if (!EOF()) M_BOSS0 = record_password();
    DBGOTO(was);
}

std::string PRAWA_NAZ(std::string_view nr) {
    const int was = SELECT();
    const int open = SELECT("prawa");
    std::string name(30, ' ');
    if (open > 0) {
        DBSELECTAREA(open);
        const long at = RECNO();
        if (__DBLOCATE([&] { return field_text("NR") == nr; })) name = pad(field_text("NAZWISKO"), 30);
        DBGOTO(at);
    } else if (FILE_X("prawa.dbf")) {
        DBSELECTAREA(0);
        if (NET_USE("prawa", "prawa", false, 20)) {
            if (__DBLOCATE([&] { return field_text("NR") == nr; })) name = pad(field_text("NAZWISKO"), 30);
            DBCLOSEAREA();
        }
    }
    DBSELECTAREA(was);
    return name;
}

bool prawa_needs_rebuild(const Fields& fields) {
    auto lacks = [&](const char* name, int width = 0) {
        const FieldDef* f = find_field(fields, name);
        return f == nullptr || f->width < width;
    };
    return lacks("HASLO", HASLO_WIDTH) || lacks("DRUKARKA", 30) || lacks("PRAWA1") || lacks("PRAWA2", 43) || lacks("NR_MAG", 20) ||
           lacks("MAGAZYN") || lacks("KOMU") || lacks("SMTP") || lacks("NR_KASY") || (lacks("RD") && FILE_X("RD.ZAM"));
}

bool rebuild_prawa() {
    // Only a copy that holds the firm table exclusively knows that no other copy has prawa open or
    // is about to open it; without that token the old layout stays until a lone start.
    const bool firma_byla = SELECT("firma") > 0;
    const bool token = firma_exclusive();
    if (token || take_firma_exclusive(1, true)) {
        DBSELECTAREA(OBSZAR_PRAWA);
        DBCLOSEAREA();
        if (NET_USE("prawa", "prawa", true, 1)) {
            // A field whose type changed is named by the upgrade itself, which keeps the old table.
            rebuild_table(structure_prawa("prawa"));
            DBCLOSEAREA();
        }
        if (!token) {
            if (firma_byla) {
                release_firma();
            } else {
                DBSELECTAREA(1);
                DBCLOSEAREA();
            }
        }
    }
    DBSELECTAREA(OBSZAR_PRAWA);
    if (!USED() && !NET_USE("prawa", "prawa", false, 20)) return false;
    take_supervisor_password();
    return true;
}

}  // namespace sklad
