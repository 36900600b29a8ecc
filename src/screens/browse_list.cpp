/*
 * Framed list driver: make_browse_list builds a browse over the selected table. browse_loop draws
 * the frame and repaints through FRESHORDER. For each key from STABILIZACJA it then tries the
 * shared keys, Esc, the picker keys and last the list's own handler, whose answer decides whether
 * to leave, repaint or go on.
 */
#include "screens/browse_list.h"

#include "data/access.h"
#include "data/engine.h"
#include "data/rows.h"
#include "platform/console/screen.h"
#include "screens/colours.h"
#include "ui/console.h"
#include "ui/kalk.h"

namespace sklad {

namespace {

void key_line(const BrowseList& l) {
    // Only pickers with a non-negative key_row have the key line; it is cut or padded to exactly
    // 80 columns.
    if (!l.picker || l.key_row < 0) return;
    std::string line = l.key_text ? l.key_text() : "Klucz : " + INDEXKEY();
    line.resize(80, ' ');
    DISPOUTAT(l.key_row, 0, line.substr(0, 80), "W/N");
}

// The keys every list shares; false for any other.
bool shared_key(BrowseList& l, int key) {
    Browse& b = *l.browse;
    switch (key) {
        case K_UP: b.up(); break;
        case K_DOWN: b.down(); break;
        case K_PGUP: b.page_up(); break;
        case K_PGDN: b.page_down(); break;
        case K_CTRL_PGUP: b.go_top(); break;
        case K_CTRL_PGDN: b.go_bottom(); break;
        case K_HOME: b.home(); break;
        case K_END: b.end(); break;
        case K_CTRL_LEFT: b.pan_left(); break;
        case K_CTRL_RIGHT: b.pan_right(); break;
        case K_CTRL_HOME: b.pan_home(); break;
        case K_CTRL_END: b.pan_end(); break;
        case K_LEFT: l.picker ? b.pan_home() : b.left(); break;
        case K_RIGHT: l.picker ? b.pan_end() : b.right(); break;
        case K_ALT_K: KALK(); break;
        default: return false;
    }
    return true;
}

// The keys of pickers: -1 for any other, else what the loop does next.
int picker_key(BrowseList& l, int key) {
    if (!l.picker) return BL_UNKNOWN;
    switch (key) {
        case K_ENTER: l.chosen = true; return BL_LEAVE;
        case K_F1: return BL_LEAVE;
        case K_TAB:
        case K_ALT_I:
            typeahead_clear(l.search);
            next_order();
            key_line(l);
            return BL_REFRESH;
        default: break;
    }
    if (typeahead_key(l.search, key)) return BL_REFRESH;
    return BL_UNKNOWN;
}

}  // namespace

int next_order() {
    int count = 0;
    while (!INDEXKEY(count + 1).empty()) ++count;
    if (count == 0) return 0;
    ORDSETFOCUS(INDEXORD() % count + 1);
    return INDEXORD();
}

BrowseList make_browse_list(int top, int left, int bottom, int right, bool picker) {
    install_workarea_rows();
    BrowseList l;
    l.browse = TBROWSEDB(top, left, bottom, right);
    // Automatic lighting is off because PODSWLIN lights and unlights the current row itself.
    l.browse->set_auto_lite(false);
    l.picker = picker;
    if (picker) l.browse->set_colour_spec(colour_picker());
    return l;
}

void PODSWLIN(BrowseList& l, bool lit) {
    Browse& b = *l.browse;
    b.colour_rect(b.row_pos(), 1, b.row_pos(), b.col_count(), lit ? l.lit : l.unlit);
}

int STABILIZACJA(BrowseList& l) {
    l.browse->stabilize();
    if (l.shown) l.shown();  // lines that follow the current record (key hints of operator lists)
    PODSWLIN(l, true);
    const int key = INKEY(0);
    PODSWLIN(l, false);
    return key;
}

void FRESHORDER(BrowseList& l) {
    Browse& b = *l.browse;
    const long record = RECNO();
    const bool phantom = EOF();
    b.refresh_all();
    b.stabilize();
    if (phantom) return;
    // The loop steps up one row at a time until the pointer is back on the remembered record,
    // stopping at the top of the table.
    while (RECNO() != record) {
        b.up();
        b.stabilize();
        if (b.hit_top()) break;
    }
}

bool browse_loop(BrowseList& l) {
    Browse& b = *l.browse;
    l.chosen = false;
    l.search.row = l.key_row;
    const bool own_line = !l.search.line;
    // A line callback installed here refers to this list, so it is removed before returning.
    if (own_line) l.search.line = [&l] { key_line(l); };
    SETCURSOR(SC_NONE);
    const std::string frame = l.frame_colour.empty() ? colour_frame() : l.frame_colour;
    DISPBOX(b.top() - 1, b.left_col() - 1, b.bottom() + 1, b.right_col() + 1, platform::console::kBoxDoubleFill, frame);
    key_line(l);
    FRESHORDER(l);
    for (;;) {
        const int key = STABILIZACJA(l);
        // In a picker, any key other than backspace or a search character ends the type-ahead
        // word; in other lists every key does.
        if (!(l.picker && (key == K_BS || is_search_char(key)))) typeahead_clear(l.search);
        if (shared_key(l, key)) continue;
        if (key == K_ESC) break;
        int answer = picker_key(l, key);
        if (answer == BL_UNKNOWN && l.keys) answer = l.keys(key);
        if (answer == BL_LEAVE) break;
        if (answer == BL_REFRESH) {
            FRESHORDER(l);
        } else if (answer == BL_UNKNOWN && !FILE_X("TONE.---")) {
            TONE(3000, 2);
            TONE(3000, 2);
        }
    }
    if (own_line) l.search.line = {};
    return l.chosen;
}

}  // namespace sklad
