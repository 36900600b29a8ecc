// Search (F7) and filter (F6): the operator fills the blank form, and each entry that is not
// blank becomes a condition on the contractors.
#include <functional>

#include "contractors/contractors.h"
#include "contractors/internal.h"
#include "data/engine.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "printing/druk.h"
#include "printing/wydruk.h"
#include "screens/record_form.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/lists.h"

namespace sklad {

namespace {

using Test = std::function<bool()>;

// Reads the form variable M_<field>; a missing or non-text variable counts as blank, and blank
// entries add no condition.
std::string entry(const char* field) {
    const auto v = memvar_get(std::string("M_") + field);
    return v && std::holds_alternative<std::string>(*v) ? platform::text::trim(std::get<std::string>(*v)) : "";
}

// The conditions of the form as filled; none when every entry is blank.
std::vector<Test> conditions() {
    std::vector<Test> tests;
    // The entry may occur anywhere in the field. With any_case both sides go through upper_852, so
    // the notes match regardless of letter case.
    auto contains = [&](const char* f, bool any_case = false) {
        std::string e = entry(f);
        if (FIELDPOS(f) == 0 || e.empty()) return;
        if (any_case) e = platform::text::upper_852(e);
        tests.push_back([f, e, any_case] {
            const std::string v = any_case ? platform::text::upper_852(field_text(f)) : field_text(f);
            return v.find(e) != std::string::npos;
        });
    };
    // Exact match after trimming the field, so an entry "A" does not match a stored "AB".
    auto equal = [&](const char* f) {
        const std::string e = entry(f);
        if (FIELDPOS(f) == 0 || e.empty()) return;
        tests.push_back([f, e] { return platform::text::trim(field_text(f)) == e; });
    };
    for (const char* f : {"ODB", "NODB", "UODB", "KODB", "MODB", "BODB", "NRBO", "MIEJSCE", "MIEJSCE2"}) contains(f);
    contains("NOTES", true);
    for (const char* f : {"NIP_KRAJ", "NIP1", "TRASA", "KOMU", "STOPA", "KIER", "SPZ"}) equal(f);
    // Both sides are reduced with nip_digits, and the stored digits need only contain the entry's
    // digits, so a partial number finds every contractor that has it.
    if (const std::string digits = nip_digits(entry("REGON")); FIELDPOS("REGON") > 0 && !digits.empty())
        tests.push_back([digits] { return nip_digits(field_text("REGON")).find(digits) != std::string::npos; });
    if (FIELDPOS("POZIOM") > 0) {
        const auto level = memvar_get("M_POZIOM");
        // A level of zero or less sets no condition.
        if (level && std::holds_alternative<Decimal>(*level) && std::get<Decimal>(*level) > Decimal(0)) {
            const Decimal wanted = std::get<Decimal>(*level);
            tests.push_back([wanted] { return field_number("POZIOM") == wanted; });
        }
    }
    return tests;
}

// The blank form read with every field open; the conditions, or none after Esc.
std::vector<Test> ask() {
    // The form is cleared first so that nothing from the lit contractor becomes a condition. The
    // search mode is switched off again so later edits of the form behave normally.
    ZO_ZER();
    set_search_form(true);
    form_edit({ZO_ED_KOD, ZO_ED_RESZTA});
    set_search_form(false);
    // Esc yields no conditions, which the callers treat the same as a blank form.
    if (LASTKEY() == K_ESC) return {};
    return conditions();
}

// A record passes only when every condition holds; checking stops at the first one that fails.
Test all_of(std::vector<Test> tests) {
    return [tests = std::move(tests)] {
        for (const Test& t : tests)
            if (!t()) return false;
        return true;
    };
}

}  // namespace

int SZUKAJ_ZO() {
    std::vector<Test> tests = ask();
    if (tests.empty()) return DE_REFRESH;
    // When no record matches, the pointer goes to the top instead of staying past the end.
    if (!__DBLOCATE(all_of(std::move(tests)))) {
        _OKNO_("NIE ZNALAZŁEM"_852);
        DBGOTOP();
    }
    return DE_REFRESH;
}

int FILTR_ZO() {
    std::vector<Test> tests = ask();
    if (tests.empty()) return DE_REFRESH;
    // The filter is cleared before returning to the saved record, so the browse sees every
    // contractor again after the printout.
    const long before = RECNO();
    DBSETFILTER(all_of(std::move(tests)), "FILTR_ZO");
    DBGOTOP();
    if (EOF()) _OKNO_("NIE ZNALAZŁEM"_852);
    else VIEW_DRUK("Druk_Zo", spool_file());
    DBCLEARFILTER();
    DBGOTO(before);
    return DE_REFRESH;
}

}  // namespace sklad
