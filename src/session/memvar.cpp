/*
 * Keeps one registry that maps a case-folded name to a slot, plus a list of reset routines. A slot
 * either points at a typed global or holds a Value created at run time. register_memvar fills
 * pointer slots and appends their resets. memvar_get reads any slot through Reader, and memvar_put
 * and memvar_new write through Writer. memvar_release and RESET_SESSION drop only the run-time
 * slots, so typed globals stay registered for the whole run.
 */
#include "session/memvar.h"

#include <map>
#include <variant>
#include <vector>

namespace sklad {

namespace {

using Slot = std::variant<std::string*, Decimal*, Date*, bool*, int*, long long*, Value>;

// Only ASCII a–z are raised and every other byte passes unchanged, so "m_nr" and "M_NR" share one
// slot but accented letters in other cases do not.
std::string key(std::string_view name) {
    std::string k(name);
    for (char& c : k)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
}

// A function-local static is built on its first call, so SESSION_VAR initialisers in any
// translation unit can register before main whatever the order of static initialisation; resets()
// works the same way.
std::map<std::string, Slot>& registry() {
    static std::map<std::string, Slot> vars;
    return vars;
}

std::vector<ResetRoutine>& resets() {
    static std::vector<ResetRoutine> routines;
    return routines;
}

// A name registered twice overwrites the earlier slot, yet its reset is still appended, so both
// routines run on RESET_SESSION.
template <class T>
bool add(std::string_view name, T* var, ResetRoutine reset) {
    registry()[key(name)] = var;
    resets().push_back(reset);
    return true;
}

// int and long long slots come out as Decimal, so callers never see integer alternatives: ESC, for
// example, reads as Decimal 27.
struct Reader {
    Value operator()(std::string* p) const { return *p; }
    Value operator()(Decimal* p) const { return *p; }
    Value operator()(Date* p) const { return *p; }
    Value operator()(bool* p) const { return *p; }
    Value operator()(int* p) const { return Decimal(*p); }
    Value operator()(long long* p) const { return Decimal(*p); }
    Value operator()(const Value& v) const { return v; }
};

// Assigns only when the Value holds exactly the pointer's type; integer globals take a Decimal
// through to_int, and the int overload then narrows that result.
struct Writer {
    const Value& v;
    template <class T>
    bool set(T* p) const {
        if (auto x = std::get_if<T>(&v)) return *p = *x, true;
        return false;
    }
    bool operator()(std::string* p) const { return set(p); }
    bool operator()(Decimal* p) const { return set(p); }
    bool operator()(Date* p) const { return set(p); }
    bool operator()(bool* p) const { return set(p); }
    bool operator()(int* p) const {
        if (auto x = std::get_if<Decimal>(&v)) return *p = static_cast<int>(x->to_int()), true;
        return false;
    }
    bool operator()(long long* p) const {
        if (auto x = std::get_if<Decimal>(&v)) return *p = x->to_int(), true;
        return false;
    }
    bool operator()(Value&) const { return false; }  // handled by the caller
};

}  // namespace

bool register_memvar(std::string_view name, std::string* var, ResetRoutine reset) {
    return add(name, var, reset);
}
bool register_memvar(std::string_view name, Decimal* var, ResetRoutine reset) {
    return add(name, var, reset);
}
bool register_memvar(std::string_view name, Date* var, ResetRoutine reset) {
    return add(name, var, reset);
}
bool register_memvar(std::string_view name, bool* var, ResetRoutine reset) {
    return add(name, var, reset);
}
bool register_memvar(std::string_view name, int* var, ResetRoutine reset) {
    return add(name, var, reset);
}
bool register_memvar(std::string_view name, long long* var, ResetRoutine reset) {
    return add(name, var, reset);
}

std::optional<Value> memvar_get(std::string_view name) {
    auto it = registry().find(key(name));
    if (it == registry().end()) return std::nullopt;
    return std::visit(Reader{}, it->second);
}

std::string memvar_text(std::string_view name) {
    const auto v = memvar_get(name);
    // A variable holding a number gives "" here, not its digits.
    return v && std::holds_alternative<std::string>(*v) ? std::get<std::string>(*v) : std::string();
}

Decimal memvar_number(std::string_view name) {
    const auto v = memvar_get(name);
    return v && std::holds_alternative<Decimal>(*v) ? std::get<Decimal>(*v) : Decimal();
}

// A run-time slot takes a value of any type; a typed global goes through Writer, which refuses a
// mismatched type.
bool memvar_put(std::string_view name, const Value& v) {
    auto it = registry().find(key(name));
    if (it == registry().end()) return false;
    if (auto dyn = std::get_if<Value>(&it->second)) {
        *dyn = v;
        return true;
    }
    return std::visit(Writer{v}, it->second);
}

// On a typed global the Writer's result is ignored, so memvar_new("M_NR", Decimal(5)) silently
// leaves the string M_NR unchanged; otherwise the run-time slot is created or overwritten.
void memvar_new(std::string_view name, const Value& v) {
    auto it = registry().find(key(name));
    if (it != registry().end() && !std::holds_alternative<Value>(it->second)) {
        std::visit(Writer{v}, it->second);
        return;
    }
    registry()[key(name)] = v;
}

void memvar_release(std::string_view name) {
    auto it = registry().find(key(name));
    // On a typed global this does nothing, so a screen's release list cannot unregister one.
    if (it != registry().end() && std::holds_alternative<Value>(it->second)) registry().erase(it);
}

bool memvar_exists(std::string_view name) { return registry().count(key(name)) > 0; }

bool register_session_state(ResetRoutine reset) {
    resets().push_back(reset);
    return true;
}

// Run-time slots are erased first, then every reset runs in registration order.
void RESET_SESSION() {
    std::erase_if(registry(), [](const auto& entry) { return std::holds_alternative<Value>(entry.second); });
    for (ResetRoutine reset : resets()) reset();
}

}  // namespace sklad
