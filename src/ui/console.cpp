/*
 * Routes the application's screen, keyboard and clock routines to one shared console. Each call
 * asks app_console for the console in use and forwards to it, turning colour strings into
 * attributes and values into text on the way. One static state holds the installed console, the
 * headless fallback (built the first time it is needed) and the prompts queued for the light-bar
 * menu. install_console switches consoles and drops any queued prompts, and __ATPROMPT calls must
 * come before the __MENUTO that runs them.
 */
#include "ui/console.h"

#include <memory>
#include <utility>
#include <variant>

#include "platform/console/headless.h"
#include "platform/console/memoedit.h"
#include "platform/console/menu.h"

namespace sklad {

namespace {

namespace pc = platform::console;

// An installed console is used in preference to the fallback; the fallback is owned here and
// outlives any number of installs, while current is only borrowed.
struct ConsoleState {
    std::unique_ptr<Console> fallback;
    Console* current = nullptr;
    std::vector<pc::MenuItem> prompts;  // placed by __ATPROMPT, taken by the next __MENUTO
};

// A function-local static, so the state is built on first use and any routine can reach it
// whatever the order of static initialisation.
ConsoleState& state() {
    static ConsoleState s;
    return s;
}

// The run-time choices of the application: menus wrap, entry fields insert and wait for
// confirmation, no bell, and the cursor is hidden until a form or prompt shows it.
void apply_choices(Console& c) {
    auto& s = c.settings();
    s.wrap = true;
    s.insert = true;
    s.confirm = true;
    s.bell = false;
    c.set_cursor_shape(pc::CursorShape::None);
}

}  // namespace

Console& app_console() {
    auto& st = state();
    if (st.current) return *st.current;
    // The fallback is built once, on the first call made without an installed console, and the
    // choices are applied only then; going back to it with install_console(nullptr) finds it as it
    // was left.
    if (!st.fallback) {
        st.fallback = std::make_unique<Console>(std::make_unique<pc::HeadlessBackend>(),
                                                std::make_unique<pc::VirtualClock>());
        apply_choices(*st.fallback);
    }
    return *st.fallback;
}

void install_console(Console* c) {
    auto& st = state();
    st.current = c;
    // Prompts placed on the previous console would otherwise be run by the next __MENUTO on this
    // one.
    st.prompts.clear();
    if (c) apply_choices(*c);
}

// ---- output

void SETPOS(int row, int col) { app_console().set_pos(row, col); }
void DEVPOS(int row, int col) { app_console().devpos(row, col); }

void DEVOUT(std::string_view text, std::string_view colour) {
    Console& c = app_console();
    c.devout(text, c.attr_of(colour));
}
void DEVOUT(const platform::Value& v, std::string_view colour) { DEVOUT(std::string_view(value_text(v)), colour); }

void DISPOUTAT(int row, int col, std::string_view text, std::string_view colour) {
    Console& c = app_console();
    c.out_at(row, col, text, c.attr_of(colour));
}
void DISPOUTAT(int row, int col, const platform::Value& v, std::string_view colour) {
    DISPOUTAT(row, col, std::string_view(value_text(v)), colour);
}

void QOUT(std::string_view text) { app_console().qout(text); }
void QQOUT(std::string_view text) { app_console().qqout(text); }

std::string value_text(const platform::Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "NIL"; }
        std::string operator()(const std::string& s) const { return s; }
        // The width follows the decimals the value carries: plain "12.50" has its dot at index 2
        // of 5 characters, so 2 decimals and str(13, 2); plain "7" gives str(10, 0).
        std::string operator()(const platform::Decimal& d) const {
            std::string plain = d.to_plain();
            auto dot = plain.find('.');
            int decimals = dot == std::string::npos ? 0 : static_cast<int>(plain.size() - dot - 1);
            return d.str(decimals ? 11 + decimals : 10, decimals);
        }
        std::string operator()(const platform::Date& d) const { return d.dmy(); }
        std::string operator()(bool b) const { return b ? "T" : "F"; }
    };
    return std::visit(Visitor{}, v);
}

// ---- rectangles

void DISPBOX(int top, int left, int bottom, int right, int frame, std::string_view colour) {
    // Only 2 selects the double frame; 0, 1 and any other number draw the single one.
    DISPBOX(top, left, bottom, right, frame == 2 ? pc::kBoxDouble : pc::kBoxSingle, colour);
}
void DISPBOX(int top, int left, int bottom, int right, std::string_view frame, std::string_view colour) {
    Console& c = app_console();
    c.box(top, left, bottom, right, frame, c.attr_of(colour));
}
void SCROLL(int top, int left, int bottom, int right, int rows, int cols) {
    app_console().scroll(top, left, bottom, right, rows, cols);
}
void CLS() { app_console().clear_screen(); }
ScreenImage SAVESCREEN(int top, int left, int bottom, int right) { return app_console().save(top, left, bottom, right); }
void RESTSCREEN(int top, int left, int bottom, int right, const ScreenImage& image) {
    app_console().restore(top, left, bottom, right, image);
}
void RESTSCREEN(const ScreenImage& image) { RESTSCREEN(0, 0, pc::kRows - 1, pc::kCols - 1, image); }

// ---- cursor, colour, sound, batches

int SETCURSOR() { return static_cast<int>(app_console().cursor_shape()); }
int SETCURSOR(int shape) {
    // An out-of-range shape, such as 7 or -1, becomes SC_NORMAL; the number is then cast straight
    // to pc::CursorShape, so the SC_ constants serve as its values.
    if (shape < SC_NONE || shape > SC_SPECIAL2) shape = SC_NORMAL;
    return static_cast<int>(app_console().set_cursor_shape(static_cast<pc::CursorShape>(shape)));
}
int ROW() { return app_console().row(); }
int COL() { return app_console().col(); }
std::string SETCOLOR() { return app_console().colour().to_string(); }
std::string SETCOLOR(std::string_view colour) { return app_console().set_colour(colour); }
bool ISCOLOR() { return app_console().is_colour(); }
void TONE(double frequency, double duration) { app_console().tone(frequency, duration); }
void DISPBEGIN() { app_console().disp_begin(); }
void DISPEND() { app_console().disp_end(); }

// ---- keyboard

int INKEY() { return app_console().inkey(pc::Wait::none()); }
int INKEY(double seconds) { return app_console().inkey(pc::Wait::seconds(seconds)); }
int LASTKEY() { return app_console().lastkey(); }
int NEXTKEY() { return app_console().nextkey(); }
// Unlike INKEY, the key is awaited but left in the buffer, which lets message windows keep
// typed-ahead characters.
int wait_for_key(double seconds) { return app_console().await_key(pc::Wait::seconds(seconds)); }

void __KEYBOARD(std::string_view keys) {
    auto& kb = app_console().keyboard();
    // Clearing first means earlier type-ahead never comes before the stuffed keys; the string form
    // stuffs bytes, the list form puts whole key codes such as function keys.
    kb.clear();
    kb.stuff(keys);
}
void __KEYBOARD(std::initializer_list<int> keys) {
    auto& kb = app_console().keyboard();
    kb.clear();
    for (int k : keys) kb.put(k);
}

HotKeyRoutine SETKEY(int key, HotKeyRoutine routine) { return app_console().keyboard().set_key(key, std::move(routine)); }
HotKeyRoutine SETKEY(int key) { return app_console().keyboard().get_key(key); }

// ---- clock

platform::Date DATE() { return app_console().clock().today(); }
std::string TIME() { return app_console().clock().time_of_day(); }
double SECONDS() { return app_console().clock().seconds(); }

// ---- light-bar menu

void __ATPROMPT(int row, int col, std::string_view prompt, std::string_view message) {
    Console& c = app_console();
    // The prompt is drawn at once in the current colour; the item is only queued, and nothing runs
    // until __MENUTO.
    c.out_at(row, col, prompt);
    state().prompts.push_back({row, col, std::string(prompt), std::string(message)});
}

int __MENUTO(int initial) {
    // Taken out first: a hot key run from inside this menu may place and run a menu of its own.
    std::vector<pc::MenuItem> items = std::move(state().prompts);
    // A moved-from vector is valid but unspecified, so clearing makes the queue certainly empty
    // for prompts placed during the menu.
    state().prompts.clear();
    return pc::menu_to(app_console(), items, initial);
}

// ---- pick-list and editor

int ACHOICE(int top, int left, int bottom, int right, const std::vector<std::string>& items,
            const std::vector<bool>& selectable, AchoiceFunction user, int initial, int window_row) {
    pc::AchoiceOptions opt;
    opt.selectable = selectable;
    opt.user = std::move(user);
    opt.initial = initial;
    opt.window_row = window_row;
    return pc::achoice(app_console(), top, left, bottom, right, items, opt);
}

std::string MEMOEDIT(std::string_view text, int top, int left, int bottom, int right, bool editable) {
    return pc::memoedit(app_console(), text, top, left, bottom, right, editable).text;
}

bool edit_text_file(const std::string& path, int top, int left, int bottom, int right, bool editable) {
    return pc::memoedit_file(app_console(), path, top, left, bottom, right, editable);
}

}  // namespace sklad
