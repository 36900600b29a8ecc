#pragma once
// Session variables by name. The program's session variables are ordinary typed C++ globals,
// declared once with SESSION_VAR; each also registers under its name, so that expressions typed
// as text (filters, list columns), the settings file and screens that create variables at run time
// ("M_" + field name) reach them by name. Names are case-insensitive.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace sklad {

using platform::Date;
using platform::Decimal;
using platform::Value;

// Registers a typed global under `name` with the routine that gives it its starting value again;
// returns true so it can initialise a static.
using ResetRoutine = void (*)();
bool register_memvar(std::string_view name, std::string* var, ResetRoutine reset);
bool register_memvar(std::string_view name, Decimal* var, ResetRoutine reset);
bool register_memvar(std::string_view name, Date* var, ResetRoutine reset);
bool register_memvar(std::string_view name, bool* var, ResetRoutine reset);
bool register_memvar(std::string_view name, int* var, ResetRoutine reset);
bool register_memvar(std::string_view name, long long* var, ResetRoutine reset);
// Session state that has no name of its own (a saved screen) gives its reset the same way.
bool register_session_state(ResetRoutine reset);

// Value of a variable (typed global or one created at run time); nullopt when there is none.
std::optional<Value> memvar_get(std::string_view name);
// The text or the number a variable holds; "" or 0 when there is none or it holds another type.
std::string memvar_text(std::string_view name);
Decimal memvar_number(std::string_view name);
// Assigns an existing variable, converting numbers to the global's type; false when there is none
// or the type does not fit (text into a number...).
bool memvar_put(std::string_view name, const Value& v);
// Creates (or resets) a run-time variable; a typed global of the same name is assigned instead.
void memvar_new(std::string_view name, const Value& v);
// Drops a run-time variable; typed globals stay.
void memvar_release(std::string_view name);
bool memvar_exists(std::string_view name);

// A screen's own run-time variables, dropped when the screen's scope ends however it ends.
class MemvarsReleased {
public:
    MemvarsReleased(std::initializer_list<const char*> names) : names_(names) {}
    ~MemvarsReleased() {
        for (const char* name : names_) memvar_release(name);
    }
    MemvarsReleased(const MemvarsReleased&) = delete;
    MemvarsReleased& operator=(const MemvarsReleased&) = delete;

private:
    std::vector<const char*> names_;
};

// Puts every session variable back to its starting value and drops the variables created at
// run time: the session as a fresh start has it.
void RESET_SESSION();

}  // namespace sklad

// Declares a session variable with its starting value, in a header of session/, once.
#define SESSION_VAR(type, name, init)                                                        \
    inline type name = init;                                                                 \
    inline const bool name##_registered_ = ::sklad::register_memvar(#name, &name, [] { name = init; })
