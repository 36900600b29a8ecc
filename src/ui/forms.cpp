/*
 * Keeps the program-wide entry-form state in one static FormState: a pending form that collects
 * the fields __GET makes, and a stack of forms being read. READMODAL moves the pending form onto
 * the stack for its read and leaves a fresh pending form behind. A hot key that builds and reads
 * its own form inside the wait therefore works on separate lists. READKILL, CLEAR_GETS and
 * GETACTIVE act only on the innermost running read.
 */
#include "ui/forms.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/console/form.h"
#include "platform/console/picture.h"
#include "session/memvar.h"
#include "ui/console.h"

namespace sklad {

namespace {

namespace pc = platform::console;

struct FormState {
    std::unique_ptr<pc::Form> pending;  // the fields __GET adds
    Console* console = nullptr;         // the console `pending` was made for
    std::vector<pc::Form*> running;     // reads in progress; a hot key may start one inside another
};

FormState& state() {
    static FormState s;
    return s;
}

pc::Form& pending() {
    auto& st = state();
    Console& c = app_console();
    // When the application console changes, the pending form is rebuilt for the new one, and the
    // fields made for the old console are dropped.
    if (!st.pending || st.console != &c) {
        st.pending = std::make_unique<pc::Form>(c);
        st.console = &c;
    }
    return *st.pending;
}

}  // namespace

void DEVOUTPICT(const platform::Value& v, std::string_view picture, std::string_view colour) {
    DEVOUT(std::string_view(pc::format_value(v, picture)), colour);
}

Get& __GET(int row, int col, std::string_view var, std::string_view picture, std::function<bool()> valid,
           std::function<bool()> when, std::string_view colour) {
    std::string name = pc::to_upper(var);
    // The variable is checked when the field is made, so a wrong name fails here and not in the
    // middle of a read.
    if (!memvar_exists(name)) throw std::logic_error("entry field over a variable that does not exist: " + name);
    return __GET(
        row, col, name,
        [name] {
            const std::optional<platform::Value> v = memvar_get(name);
            // A variable that has gone away by read time reads as an empty Value.
            return v ? *v : platform::Value{};
        },
        [name](const platform::Value& v) { memvar_put(name, v); }, picture, std::move(valid), std::move(when), colour);
}

Get& __GET(int row, int col, std::string_view name, Get::Getter getter, Get::Setter setter, std::string_view picture,
           std::function<bool()> valid, std::function<bool()> when, std::string_view colour) {
    Get g(row, col, pc::to_upper(name), std::move(getter), std::move(setter), std::string(picture),
          colour.empty() ? SETCOLOR() : std::string(colour));
    g.valid = std::move(valid);
    g.when = std::move(when);
    return pending().add(std::move(g));
}

bool READMODAL(int start) {
    auto& st = state();
    // The read owns its fields; fields created meanwhile (by a hot key's own form) start a new list.
    auto form = std::make_unique<pc::Form>(std::move(pending()));
    st.pending = std::make_unique<pc::Form>(app_console());
    // Pushed so that nested calls see this read as the innermost one.
    st.running.push_back(form.get());
    // The cursor shows where typing goes for as long as the read waits, and hides again after.
    struct Pop {
        std::vector<pc::Form*>& running;
        int cursor;
        // Runs on a normal return and when read throws, so the stack stays balanced and the cursor
        // shape is restored.
        ~Pop() {
            running.pop_back();
            SETCURSOR(cursor);
        }
    } pop{st.running, SETCURSOR(app_console().settings().insert ? SC_INSERT : SC_NORMAL)};
    return form->read(start).updated;
}

bool READKILL() {
    auto& st = state();
    return !st.running.empty() && st.running.back()->killed();
}

bool READKILL(bool kill) {
    auto& st = state();
    // The answer is taken before the kill, so the caller learns whether the read had already been
    // asked to end.
    bool before = READKILL();
    if (kill && !st.running.empty()) st.running.back()->kill();
    return before;
}

void CLEAR_GETS() {
    auto& st = state();
    if (!st.running.empty()) st.running.back()->clear();
    // The pending list is emptied even when no read is running.
    pending().clear();
}

std::string READVAR() {
    Get* g = GETACTIVE();
    return g ? g->name : "";
}

Get* GETACTIVE() {
    auto& st = state();
    return st.running.empty() ? nullptr : st.running.back()->active();
}

}  // namespace sklad
