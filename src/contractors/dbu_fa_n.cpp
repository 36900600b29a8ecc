// Shift-F2 on the contractor screen: the unsettled entries of one document kind and number, of any
// contractor; Enter takes the row's contractor code into M_ODB. And F4 of the settlement list: the
// text of an entry corrected in place.
#include "contractors/classes.h"
#include "contractors/fa_n_list.h"
#include "contractors/ledger_locks.h"
#include "contractors/pending.h"
#include "data/access.h"
#include "data/layouts.h"
#include "data/workstation.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "screens/browse_list.h"
#include "session/program.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/lists.h"

namespace sklad {

namespace {

using platform::text::trim;

// A text field of `width` over `text`, upper case.
void text_get(int row, int col, const char* name, std::string& text, std::size_t width) {
    // Padded to the field width so the get shows all of it; a longer text is cut to the width.
    text.resize(width, ' ');
    __GET(
        row, col, name, [&text] { return Value(text); },
        [&text](const Value& v) {
            // Only a string value is taken back; any other value leaves the text unchanged.
            if (const auto* s = std::get_if<std::string>(&v)) text = *s;
        },
        std::string(width, '!'));
}

enum class Found { None, Listed, Unavailable };

// The entries of the kind and number, copied into the workstation's table (area 78) in
// contractor and date order.
Found found_entries(const std::string& key) {
    // Entries are collected first and the ledger's area and order are restored before area 78 is
    // touched.
    std::vector<Entry> found;
    {
        SelectedArea back;
        DBSELECTAREA("fa_N");
        KeptOrder order;
        ORDSETFOCUS(1);
        // The loop stops at the first record whose RD+NRD differs from the key, so order 1 must be
        // keyed on kind and number.
        for (bool f = DBSEEK(Value(key)); f && !EOF() && field_text("RD") + field_text("NRD") == key;
             DBSKIP(1))
            found.push_back(read_entry());
    }
    if (found.empty()) return Found::None;
    const std::string path = workstation_file("dbu_fa");
    DBSELECTAREA(78);
    // Whatever area 78 held is closed before the work table is recreated there.
    DBCLOSEAREA();
    // The comma expression selects area 78 again before NET_USE, and only when TWORZ succeeded.
    if (!TWORZ(structure_rob_fa_n(path), true, STACJA) ||
        (DBSELECTAREA(78), !NET_USE(path, "dbu_fa", true, 5))) {
        _OKNO_("Plik " + path + " niedostepny");
        return Found::Unavailable;
    }
    for (const Entry& e : found)
        if (DBAPPEND()) write_entry(e);
    DBCOMMIT();
    // This order (KTO+ODB+date) is what the seek of the class letter plus M_ODB in DBU_FA_N relies
    // on.
    DBCREATEINDEX(workstation_file("dbu_fai"), "KTO+ODB+DTOS(DATA)");
    return Found::Listed;
}

} // namespace

bool DBU_FA_N() {
    SelectedArea back;
    const ScreenImage screen = SAVESCREEN();
    std::string rd = "FV ", nrd;
    DISPBOX(10, 20, 14, 60, 2);
    DISPOUTAT(11, 22, "Szukam faktury nierozliczonej");
    DISPOUTAT(12, 22, "Rd:");
    DISPOUTAT(13, 22, "Nrd:");
    text_get(12, 27, "RD", rd, 3);
    text_get(13, 27, "NRD", nrd, 8);
    READMODAL();
    RESTSCREEN(screen);
    // Esc or a blank kind or number ends without a message.
    if (LASTKEY() == K_ESC || trim(rd).empty() || trim(nrd).empty()) return true;
    const std::string number = trim(nrd);
    // The number is right-aligned in eight places after the three-character kind: RD "FV " and NRD
    // "123" give "FV      123"; a longer number is cut to eight.
    const std::string key =
        rd + std::string(8 - std::min<std::size_t>(8, number.size()), ' ') + number.substr(0, 8);
    const Found found = found_entries(key);
    if (found == Found::None) _OKNO_(std::string("NIE znalazłem "_852) + key, 4.0);
    // Unavailable was already reported by found_entries.
    if (found != Found::Listed) return true;
    // Positioned at the contractor the screen shows.
    const std::string current = std::string(1, current_class().kto) + M_ODB;
    // When the shown contractor has no entry here, the list starts at the top.
    if (!DBSEEK(Value(current))) DBGOTOP();
    BrowseList l = make_browse_list(1, 12, 23, 68, false);
    Browse& b = *l.browse;
    b.add_column(
        TBCOLUMNNEW("Rd      Nrd", [] { return Value(field_text("RD") + " " + field_text("NRD")); }));
    b.add_column(TBCOLUMNNEW("ODB", [] { return Value(field_text("ODB")); }));
    b.add_column(TBCOLUMNNEW("DATA", [] { return Value(FD("DATA")); }));
    b.add_column(TBCOLUMNNEW(
        "    KWOTA   ", [] { return Value((field_number("OBWN") - field_number("OBMA")).abs()); },
        "999999999.99"));
    l.shown = [key] { DISPOUTAT(0, 13, "DOWODY: " + key); };
    l.keys = [](int k) {
        if (k != K_ENTER) return BL_UNKNOWN;
        // Enter takes the row's code into M_ODB and leaves; the work table is closed after the
        // list either way.
        M_ODB = field_text("ODB");
        return BL_LEAVE;
    };
    browse_loop(l);
    DBCLOSEAREA();
    RESTSCREEN(screen);
    return true;
}

int edit_entry_text() {
    DBSELECTAREA("nn");
    // Nothing to edit on an empty list.
    if (EOF()) return DE_CONT;
    const Entry e = read_entry();
    std::string text = e.TRESC;
    text_get(ROW(), 26, "TRESC", text, 17);
    READMODAL();
    // Esc or an unchanged text writes nothing.
    if (LASTKEY() == K_ESC || text == e.TRESC) return DE_REFRESH;
    // The list row is changed only when set_entry_text succeeds, so a failure leaves nn as it was.
    if (set_entry_text(e, text)) {
        DBSELECTAREA("nn");
        FIELDPUT("TRESC", text);
        _OKNO_("Poprawilem fa_n");
    }
    return DE_REFRESH;
}

} // namespace sklad
