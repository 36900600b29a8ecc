/*
 * Keeps one type-ahead buffer per index order. A key is tried against the order in force and seeks
 * in the table, and the buffer is redrawn on the help line. A typed character joins the buffer
 * only when the longer key is found, so the pointer then stands on a match; a miss leaves both the
 * buffer and the pointer as they were.
 */
#include "screens/znaki.h"

#include <algorithm>
#include <string_view>

#include "data/engine.h"
#include "platform/console/picture.h"
#include "platform/text/cp852.h"
#include "screens/colours.h"
#include "ui/console.h"

namespace sklad {

namespace {

using platform::text::polish_to_852;

const SearchOrder* order_in_force(const TypeAhead& t) {
    int order = INDEXORD();
    // Null for order 0, for an order beyond those described, and for one with max 0.
    if (order < 1 || order > static_cast<int>(t.orders.size())) return nullptr;
    const SearchOrder& o = t.orders[static_cast<std::size_t>(order - 1)];
    return o.max > 0 ? &o : nullptr;
}

std::string& buffer_in_force(TypeAhead& t) {
    auto order = static_cast<std::size_t>(INDEXORD());
    // Sized on first use; order_in_force has already checked the order, so order - 1 is in range.
    if (t.buffers.size() < t.orders.size()) t.buffers.resize(t.orders.size());
    return t.buffers[order - 1];
}

std::string padded(std::string s, int width) {
    s.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    return s;
}

// The buffer on the help line: a black-on-white field as long as the longest buffer, with the
// blinking mark where the next character goes.
void show(const TypeAhead& t, const SearchOrder& o, const std::string& buffer) {
    if (t.line) t.line();
    constexpr std::string_view colour = COLOUR_SEARCH, mark_colour = COLOUR_SEARCH_MARK;
    const std::string mark(1, '\x16');
    if (o.split) {
        // Buffer "1ABC": "1" at column 0, "ABC" from column 2, the mark at column 5.
        const std::string code = buffer.size() > 1 ? buffer.substr(1) : "";
        DISPOUTAT(t.row, 0, padded(buffer.substr(0, 1), 2) + padded(code, o.max - 1), colour);
        DISPOUTAT(t.row, buffer.empty() ? 0 : 2 + static_cast<int>(code.size()), mark, mark_colour);
        return;
    }
    if (!o.label.empty()) DISPOUTAT(t.row, 0, o.label, colour);
    DISPOUTAT(t.row, o.col, padded(buffer, o.max), colour);
    DISPOUTAT(t.row, o.col + static_cast<int>(buffer.size()), mark, mark_colour);
}

bool seek_prefix(const std::string& key) {
    // An empty key goes to the top instead of seeking an empty string.
    if (key.empty()) {
        DBGOTOP();
        return true;
    }
    return DBSEEK(Value(key));
}

}  // namespace

bool is_search_char(int key) {
    return key > 0 && key < 256 && ZNAKI.find(static_cast<char>(key)) != std::string::npos;
}

char search_key_char(int key) { return platform::console::to_upper(polish_to_852(static_cast<char>(key))); }

bool typeahead_key(TypeAhead& t, int key) {
    const SearchOrder* o = order_in_force(t);
    if (!o || (key != K_BS && !is_search_char(key))) return false;
    std::string& buffer = buffer_in_force(t);
    const std::string start = o->start ? o->start() : "";
    if (key == K_BS) {
        // With start "1", Backspace turns "1A" into "1", and "1" into "", so the buffer never
        // keeps the start prefix alone.
        if (buffer.size() <= start.size()) buffer.clear();
        else buffer.pop_back();
        seek_prefix(buffer);
    } else {
        // An empty buffer begins with start: start "1" and key 'a' give "1A". A key beyond max is
        // ignored but the buffer is still shown.
        std::string wanted = (buffer.empty() ? start : buffer) + search_key_char(key);
        if (static_cast<int>(wanted.size()) <= o->max) {
            const long was = RECNO();
            // DBSEEK may move the pointer on a miss, so it goes back to the saved record.
            if (seek_prefix(wanted)) buffer = wanted;
            else DBGOTO(was);
        }
    }
    show(t, *o, buffer);
    return true;
}

bool typeahead_clear(TypeAhead& t) {
    bool any = std::any_of(t.buffers.begin(), t.buffers.end(), [](const std::string& b) { return !b.empty(); });
    for (auto& b : t.buffers) b.clear();
    // The help line is redrawn only when something was actually cleared.
    if (any && t.line) t.line();
    return any;
}

}  // namespace sklad
