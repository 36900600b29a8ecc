/*
 * Builds the table of setting definitions once from SKLAD_SETTINGS. Each entry gets lambdas that
 * read, write and reset its own session variable through Value, using the to_value and from_value
 * overloads below. find_setting searches the table by upper-cased name, and reset_settings runs
 * every entry's reset.
 */
#include "session/settings.h"

#include "platform/text/cp852.h"

namespace sklad {

namespace {

using platform::Value;

Value to_value(const std::string& v) { return v; }
Value to_value(int v) { return Decimal(v); }
Value to_value(const Decimal& v) { return v; }

void from_value(std::string& var, const Value& v) {
    if (auto s = std::get_if<std::string>(&v)) var = *s;
}
// The Decimal is rounded to whole units before to_int, so a fractional value from the file does
// not simply lose its fraction.
void from_value(int& var, const Value& v) {
    if (auto d = std::get_if<Decimal>(&v)) var = static_cast<int>(d->round(0).to_int());
}
void from_value(Decimal& var, const Value& v) {
    if (auto d = std::get_if<Decimal>(&v)) var = *d;
}

}  // namespace

// Only the first two characters decide: "J_DF" is saved, while "JF_KP" fails at name[1] == 'F' and
// is left to the firm record.
bool SettingDef::saved() const { return name[0] == 'J' && name[1] == '_'; }

const std::vector<SettingDef>& setting_list() {
#define SKLAD_SETTING_DEF(T, NAME, TYP, W, D, DEF, PAGE, ROW, PCOL, FCOL, CHECK, WHEN, PROMPT)       \
    SettingDef{#NAME,                                                                                  \
               TYP,                                                                                    \
               W,                                                                                      \
               D,                                                                                      \
               SettingPage::PAGE,                                                                      \
               ROW,                                                                                    \
               PCOL,                                                                                   \
               FCOL,                                                                                   \
               CHECK,                                                                                  \
               WHEN,                                                                                   \
               PROMPT,                                                                                 \
               [] { return to_value(NAME); },                                                          \
               [](const Value& v) { from_value(NAME, v); },                                            \
               [] { NAME = DEF; }},
    // Built on the first call and kept; entries follow the list's order, and find_setting returns
    // the first name that matches.
    static const std::vector<SettingDef> defs = {SKLAD_SETTINGS(SKLAD_SETTING_DEF)};
#undef SKLAD_SETTING_DEF
    return defs;
}

const SettingDef* find_setting(std::string_view name) {
    // The name is upper-cased with the code-page-852 rules so that lower-case input matches, then
    // the table is searched linearly.
    const std::string wanted = platform::text::upper_852(name);
    for (const SettingDef& d : setting_list())
        if (wanted == d.name) return &d;
    return nullptr;
}

void reset_settings() {
    for (const SettingDef& d : setting_list()) d.reset();
}

}  // namespace sklad
