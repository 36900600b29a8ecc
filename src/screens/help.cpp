/*
 * Keeps the F1 handlers in one static registry (pickers by number, a document-kind picker and a
 * text viewer) and sends F1 to one of them. chosen() decides in order: the kinds picker while M_RD
 * is read, then nothing for POMOC 0, the fixed help texts for 999 and 2000, and otherwise the
 * picker registered under POMOC. HELP saves screen, colour, cursor and position around whatever is
 * chosen.
 */
#include "screens/help.h"

#include <map>
#include <string>

#include "data/access.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/drives.h"
#include "ui/forms.h"

namespace sklad {

namespace {

struct Registry {
    std::map<int, HelpPicker> pickers;
    HelpPicker kinds;
    HelpViewer viewer;
};

Registry& registry() {
    static Registry r;
    return r;
}

HelpPicker chosen() {
    Registry& r = registry();
    // The M_RD test comes before POMOC, so the kinds picker opens on that field on any screen;
    // with none registered, POMOC decides.
    if (READVAR() == "M_RD" && r.kinds) return r.kinds;
    switch (POMOC) {
        case 0: return {};
        case 999: return [] { help_text("pomoc.txt"); };
        case 2000: return [] { help_text("ps2000\\pomoc.txt"); };
        default: break;
    }
    auto it = r.pickers.find(POMOC);
    // A number with no registered picker leaves F1 doing nothing, as POMOC 0 does.
    return it == r.pickers.end() ? HelpPicker{} : it->second;
}

}  // namespace

void help_register(int pomoc, HelpPicker picker) {
    // An empty picker erases the entry, so chosen() finds nothing under that number.
    if (picker) registry().pickers[pomoc] = std::move(picker);
    else registry().pickers.erase(pomoc);
}

void help_register_kinds(HelpPicker picker) { registry().kinds = std::move(picker); }

void help_register_viewer(HelpViewer viewer) { registry().viewer = std::move(viewer); }

void HELP() {
    HelpPicker picker = chosen();
    if (!picker) return;
    const ScreenImage screen = SAVESCREEN();
    const std::string colour = SETCOLOR();
    const int cursor = SETCURSOR();
    const int row = ROW(), col = COL();
    picker();
    RESTSCREEN(screen);
    SETCOLOR(colour);
    SETCURSOR(cursor);
    // The cursor goes back to where the read left it, after the screen is restored.
    SETPOS(row, col);
}

void help_text(std::string_view file) {
    // F1 never does nothing: a folder without its help text says which file it lacks.
    if (!FILE_X(file)) {
        _OKNO_("Brak pliku " + std::string(file), 2.0);
        return;
    }
    if (registry().viewer) {
        registry().viewer(file);
        return;
    }
    // Without a registered viewer, the file opens in the editor over a cleared screen in "N/W".
    const ScreenImage screen = SAVESCREEN();
    const std::string colour = SETCOLOR("N/W");
    CLS();
    edit_text_file(host_path(file).string(), 0, 0, 24, 79, false);
    SETCOLOR(colour);
    RESTSCREEN(screen);
}

}  // namespace sklad
