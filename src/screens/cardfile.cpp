#include "screens/cardfile.h"

#include <optional>

#include "data/access.h"
#include "data/engine.h"
#include "data/period.h"
#include "data/rows.h"
#include "screens/browse_list.h"
#include "screens/colours.h"
#include "screens/help.h"
#include "session/data.h"
#include "ui/console.h"
#include "ui/format.h"
#include "ui/forms.h"
#include "ui/lists.h"

namespace sklad {

namespace {

// Put into the type-ahead so that the list control calls back at once: after the list is drawn
// (also the first time), the form and the lit row are drawn again. No key has this code.
constexpr int K_REDRAW = 0x10000;

struct Running {
    const CardFile& s;
    bool current = true;  // the open period is the current month
    TypeAhead search;
    int row = 0, col = 0;  // the current cell, where the list control leaves the cursor
};

const std::string& key_line_text(const Running& r) {
    return r.current || r.s.keys_line_readonly.empty() ? r.s.keys_line : r.s.keys_line_readonly;
}

void draw_key_line(const Running& r) { show_key_line(key_line_text(r), FILTRUJ); }

void title(const CardFile& s, bool current) {
    const std::string colour = s.title_colour.empty() ? colour_frame() : s.title_colour;
    std::string bar = s.title.substr(0, 80);
    bar.resize(80, ' ');
    DISPOUTAT(s.title_row, 0, bar, colour);
    if (s.order_in_title) DISPOUTAT(s.title_row, 33, INDEXKEY().substr(0, 31), colour);
    if (!current && HH.size() >= 5)
        DISPOUTAT(s.title_row, 65, MIESIAC(HH.substr(3, 2), HH.substr(0, 2)), colour);
    if (!s.keys_line2.empty()) show_key_line(s.keys_line2, false, 23);
}

// The current list row in the row colour, and the form of the current record.
void key_line_row(Running& r) {
    app_console().paint(r.row, 0, r.row, 79, app_console().attr_of(colour_row()));
    if (r.s.read) r.s.read();
    else form_read(r.s.fields);
    form_show(r.s.form);
    ZERO = false;
    DBUFIRST = false;
    SETPOS(r.row, r.col);
}

// The list is to be read again around the pointer, then the form drawn again.
int repaint() {
    ZERO = true;
    app_console().keyboard().put(K_REDRAW);
    return DE_REFRESH;
}

int run(Running& r, const CardKey& k) {
    if (k.changes_data && !r.current) return DE_CONT;
    int answer;
    if (k.window) {
        key_line_row(r);
        const ScreenImage screen = SAVESCREEN();
        answer = k.action();
        RESTSCREEN(screen);
        SETCOLOR("");
    } else {
        answer = k.action();
    }
    // The action may have changed the order or ended a filter.
    title(r.s, r.current);
    draw_key_line(r);
    return answer == DE_ABORT ? DE_ABORT : repaint();
}

int callback(Running& r, int mode) {
    r.row = ROW();
    r.col = COL();
    const int key = LASTKEY();
    KEYSTROKE = key;
    if (key == K_REDRAW) {
        key_line_row(r);
        return DE_CONT;
    }
    if (mode == DE_HITBOTTOM && EOF()) {
        DBGOBOTTOM();
        return repaint();
    }
    if (mode == DE_EMPTY) {
        if (key == K_DOWN && !FILTRUJ && ADD_REC(15)) DBUNLOCK();
        return repaint();
    }
    const CardKey* own = nullptr;
    for (const CardKey& k : r.s.keys)
        if (k.key == key && (!k.active || k.active())) own = &k;
    const bool search = !own && !FILTRUJ && (key == K_BS || is_search_char(key));
    if (!search) typeahead_clear(r.search);
    if (mode != DE_EXCEPT || ZERO) key_line_row(r);
    if (mode != DE_EXCEPT) return DE_CONT;

    if (key == K_ESC) {
        FILTRUJ = false;
        return DE_ABORT;
    }
    if (search && typeahead_key(r.search, key)) return repaint();
    if (key == K_F1 && r.s.help) {
        CardKey help{K_F1, [&r] {
                         r.s.help();
                         return DE_REFRESH;
                     }};
        return run(r, help);
    }
    if (own) return run(r, *own);
    if (key == K_TAB || key == K_ALT_I) {
        next_order();
        title(r.s, r.current);
        return repaint();
    }
    return DE_CONT;
}

// What the screen changes of the session for its lifetime, given back however it ends.
struct Saved {
    int keystroke = KEYSTROKE;
    bool first = DBUFIRST, zero = ZERO, filter = FILTRUJ;
    int pomoc = POMOC;
    HotKeyRoutine f1 = SETKEY(K_F1, {});  // F1 reaches the list as a key; form reads bind it again
    const std::vector<std::string>& fields;
    FormVariablesKept variables;  // declared before the screen's own: given back after form_release
    explicit Saved(const std::vector<std::string>& f) : fields(f), variables(f) {}
    Saved(const Saved&) = delete;
    Saved& operator=(const Saved&) = delete;
    ~Saved() {
        form_release(fields);
        SETKEY(K_F1, f1);
        KEYSTROKE = keystroke;
        DBUFIRST = first;
        ZERO = zero;
        FILTRUJ = filter;
        POMOC = pomoc;
    }
};

void default_view(const CardFile& s) {
    DBCLEARFILTER();
    if (s.default_filter) s.default_filter();
}

}  // namespace

bool card_file(const CardFile& s) {
    install_workarea_rows();
    CLEAR_GETS();
    Saved saved(s.fields);
    KEYSTROKE = 0;
    DBUFIRST = true;
    ZERO = false;
    FILTRUJ = false;
    form_new(s.fields);

    Running r{s, is_current_period(), {}, 0, 0};
    r.search.orders = s.search;
    r.search.line = [&r] { draw_key_line(r); };

    default_view(s);
    DBGOTOP();
    if (!EOF() && REC_LOCK(1)) DBUNLOCK();  // the table is reachable
    CLS();
    if (EOF() && ADD_REC(15)) DBUNLOCK();  // an empty table shows one blank record
    if (s.start) {
        s.start();
    } else {
        if (!INDEXKEY(1).empty()) ORDSETFOCUS(1);
        DBGOTOP();
    }
    title(s, r.current);
    do {
        draw_key_line(r);
        app_console().keyboard().put(K_REDRAW);
        DBEDIT(s.list_top, 0, s.list_bottom, 79, s.columns, [&r](int mode, int) { return callback(r, mode); },
               s.pictures, s.headings, s.head_sep, s.col_sep, s.foot_sep, s.code);
    } while (FILTRUJ);

    if (!INDEXKEY(1).empty()) ORDSETFOCUS(1);
    default_view(s);
    DBGOTOP();
    SETCURSOR(SC_NONE);
    return true;
}

}  // namespace sklad
