// The adapter's state (the one set of work areas, NETERR), file names, session variables in
// expressions, and opening, closing and selecting areas.
#include "data/engine.h"

#include <memory>

#include "platform/text/basic.h"
#include "session/memvar.h"
#include "ui/console.h"

namespace sklad {

using platform::text::ascii_lower;

namespace table = platform::table;

namespace {

// Session variables reach expressions by name or as M->name / MEMVAR->name. A number takes part
// with the width STR() gives a variable (10 digits and its decimals).
std::optional<table::FieldBinding> memvar_binding(std::string_view alias, std::string_view name) {
    // Only an unqualified name or the M / MEMVAR qualifier can reach a session variable; with any
    // other alias this hook binds nothing.
    if (!(alias.empty() || alias == "M" || alias == "MEMVAR")) return std::nullopt;
    const std::optional<Value> v = memvar_get(name);
    if (!v) return std::nullopt;
    // The binding starts as a zero-width character field, and each branch below sets its type and
    // width.
    FieldDef def{std::string(name), FieldType::Character, 0, 0};
    if (auto* s = std::get_if<std::string>(&*v)) {
        // A text variable's width is fixed at its length when the binding is made. The getter
        // below still reads the current value, but the definition keeps this width.
        def.width = static_cast<int>(s->size());
    } else if (auto* d = std::get_if<Decimal>(&*v)) {
        const std::string plain = d->to_plain();
        const std::size_t dot = plain.find('.');
        def.type = FieldType::Numeric;
        // Decimals are counted from the plain text. For example, 12.5 gives "12.5" with the dot at
        // index 2, so decimals = 4 - 2 - 1 = 1 and the width is 10 + 1 + 1 = 12. A whole 7 has no
        // dot, so it gets 0 decimals and width 10.
        def.decimals = dot == std::string::npos ? 0 : static_cast<int>(plain.size() - dot - 1);
        def.width = 10 + (def.decimals > 0 ? def.decimals + 1 : 0);
    } else if (std::holds_alternative<Date>(*v)) {
        def.type = FieldType::Date;
        def.width = 8;
    } else if (std::holds_alternative<bool>(*v)) {
        def.type = FieldType::Logical;
        def.width = 1;
    } else {
        return std::nullopt;  // nil: as if there were no such variable
    }
    // The getter reads the variable again on each evaluation, so later assignments are seen. A
    // variable that has since gone yields an empty Value.
    return table::FieldBinding{def, [n = std::string(name)]() -> Value {
                                   std::optional<Value> now = memvar_get(n);
                                   if (!now) return Value();
                                   return std::move(*now);
                               }};
}

// Process-wide state behind every engine routine: the single set of work areas and the NETERR
// flag.
struct EngineState {
    std::unique_ptr<table::WorkAreas> areas;
    bool neterr = false;
};

// The areas are created on first use, with the session-variable hook and the date source
// installed. Every later call returns the same set.
EngineState& state() {
    static EngineState s;
    if (!s.areas) {
        s.areas = std::make_unique<table::WorkAreas>();
        s.areas->set_name_hook(memvar_binding);
        s.areas->set_today([] { return DATE(); });
    }
    return s;
}

}  // namespace

table::WorkAreas& workareas() { return *state().areas; }

void reset_workareas() {
    EngineState& s = state();
    // A failure while closing is swallowed, so the reset always completes and the flag is cleared.
    try {
        s.areas->close_all();
    } catch (...) {
        // a fresh start for tests: a write error of the old areas has nobody to go to
    }
    s.areas.reset();
    s.neterr = false;
    // A new set is built at once, so workareas() still has areas to return after a reset.
    state();
}

std::filesystem::path table_file(std::string_view name, std::string_view extension) {
    std::string s(name);
    const std::size_t first = s.find_first_not_of(' ');
    // Leading and trailing spaces are trimmed, and an all-blank name becomes empty.
    s = first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
    for (char& c : s)
        if (c == '\\') c = '/';
    std::filesystem::path p(s);
    // In a full path only the file name is lowered, so directory case is kept; a relative name is
    // lowered whole. For example, "24\01\DOWOD" becomes "24/01/dowod" and then "24/01/dowod.dbf".
    if (p.is_absolute())
        p.replace_filename(ascii_lower(p.filename().string()));
    else
        p = ascii_lower(s);
    // The default extension is added only when the name has none, so "A.NTX" keeps its own
    // extension.
    if (!p.has_extension()) p += std::string(extension);
    return p;
}

std::function<bool()> Condition::in_area(int area) const {
    // Code given directly takes precedence over text. Text is compiled on each call in the given
    // area, so alias->field and session variables resolve against that area.
    if (code_) return code_;
    if (text_.empty()) return nullptr;
    return workareas().condition(text_, area);
}

// ---- opening, closing, selecting ------------------------------------------------------------

bool DBUSEAREA(bool new_area, std::string_view file, std::string_view alias, bool shared, bool read_only) {
    table::WorkAreas& w = workareas();
    // The flag is cleared before each attempt, so an earlier refusal is not reported for this
    // open.
    state().neterr = false;
    if (new_area) w.select(0);
    // read_only takes precedence over shared; with neither, the table is opened exclusively.
    const table::OpenMode mode = read_only ? table::OpenMode::ReadOnly : shared ? table::OpenMode::Shared : table::OpenMode::Exclusive;
    try {
        w.open(table_file(file), alias, mode);
    } catch (const table::OpenConflict&) {
        state().neterr = true;
        return false;
    }
    return true;
}

bool NETERR() { return state().neterr; }
void NETERR(bool value) { state().neterr = value; }

void DBCLOSEAREA() { workareas().close(); }
void DBCLOSEALL() { workareas().close_all(); }
void DBSELECTAREA(int area) { workareas().select(area); }
void DBSELECTAREA(std::string_view alias) { workareas().select(alias); }
int SELECT() { return workareas().current(); }
int SELECT(std::string_view alias) { return workareas().area_of(alias); }
std::string ALIAS(int area) { return workareas().alias(area); }
bool USED() { return workareas().used(); }

}  // namespace sklad
