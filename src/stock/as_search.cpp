// F7 and F6 on the stock cards: search and filter by the short form.
#include "data/access.h"
#include "data/engine.h"
#include "platform/text/cp852.h"
#include "screens/record_form.h"
#include "session/operator.h"
#include "session/screens.h"
#include "stock/as_form.h"
#include "stock/as_tools.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/lists.h"

namespace sklad {

using namespace stock;
using platform::Decimal;

namespace stock {

void end_filter();

namespace {

// Trims both ends and upper-cases in code page 852, so entries compare case-insensitively; an
// all-blank entry becomes empty.
std::string trimmed_upper(std::string s) {
    s.erase(0, std::min(s.size(), s.find_first_not_of(' ')));
    s.erase(s.find_last_not_of(' ') + 1);
    return platform::text::upper_852(s);
}

// The conditions of the short form: every non-blank entry is one.
struct Conditions {
    // Each test reads the current record when called, so one Conditions is evaluated afresh on
    // every record the table moves to.
    std::vector<std::function<bool()>> tests;
    bool empty() const { return tests.empty(); }
    bool operator()() const {
        for (const auto& t : tests)
            if (!t()) return false;
        return true;
    }
};

Conditions conditions(bool filter) {
    Conditions c;
    const std::string mags = trimmed_upper(var_text("MAG"));
    if (!mags.empty())
        c.tests.push_back([mags] { return mags.find(field_text("MAG").front()) != std::string::npos; });
    for (const char* f : {"INDEKS", "NAZWA", "JM", "PKWIU", "T_W_O_K", "PODGRUPA"}) {
        const std::string entry = trimmed_upper(var_text(f));
        // A field the table lacks adds no test, even when typed.
        if (entry.empty() || !has(f)) continue;
        const std::string field = f;
        c.tests.push_back([entry, field] {
            // A substring anywhere in the field matches.
            return platform::text::upper_852(field_text(field)).find(entry) != std::string::npos;
        });
    }
    if (has("GR_TOW") && !trimmed_upper(var_text("GR_TOW")).empty()) {
        const std::string gtu = var_text("GR_TOW");
        // Compared as stored, blanks included, not as a substring.
        c.tests.push_back([gtu] { return field_text("GR_TOW") == gtu; });
    }
    if (filter) {
        if (has("ODB") && !trimmed_upper(var_text("ODB")).empty()) {
            const std::string odb = var_text("ODB");
            c.tests.push_back([odb] { return field_text("ODB") == odb; });
        }
        const Decimal cost = var_number("CENA0");
        // A zero cost entry adds no test.
        if (cost > Decimal(0)) c.tests.push_back([cost] { return field_number("CENA0") >= cost; });
    }
    return c;
}

// The short form, blank; false on Esc.
bool read_short_form(bool filter) {
    AS_ZER();
    // Widened after the reset so several warehouse letters fit.
    var_put("MAG", std::string(10, ' '));  // several warehouses may be typed
    std::vector<FormRoutine> form = {[](std::string_view c) { AS_ED_KOD(c, true); }, AS_ED0_RESZTA};
    if (filter)
        form.push_back([](std::string_view c) {
            if (has("ODB")) {
                DISPOUTAT(6, 0, "Kod dostawcy      :");
                __GET(6, 20, "M_ODB", "@!", {}, {}, c);
            }
            DISPOUTAT(7, 0, "Cena sredn. >=    :");
            __GET(7, 20, "M_CENA0", "9999999.99", {}, {}, c);
        });
    CLEAR_GETS();
    SCROLL(0, 0, 13, 79);
    form_edit(form);
    // Esc anywhere in the form means nothing is searched or filtered.
    return LASTKEY() != K_ESC;
}

}  // namespace

}  // namespace stock

int SZUKAJ_AS() {
    end_filter();
    if (!read_short_form(false)) return DE_REFRESH;
    const Conditions c = conditions(false);
    // An all-blank form does nothing, leaving the record and filter as end_filter left them.
    if (c.empty()) return DE_REFRESH;
    const long here = RECNO();
    DBGOTOP();
    while (!EOF() && !c()) DBSKIP(1);
    if (EOF()) {
        _OKNO_("NIE ZNALAZŁEM"_852, 2.0);
        DBGOTOP();
        // Not found: back to the top, or to the previous record when the top is already at the
        // end.
        if (EOF()) DBGOTO(here);
    }
    return DE_REFRESH;
}

int FILTR_AS() {
    end_filter();
    if (!read_short_form(true)) return DE_REFRESH;
    const Conditions c = conditions(true);
    if (c.empty()) return DE_REFRESH;
    // The operator's warehouses restrict the filter only with AS_FILTR.TXT present, and stay in it
    // so a typed filter cannot widen past them.
    const std::string restricted = M_NR_MAG.find_first_not_of(' ') != std::string::npos && FILE_X("AS_FILTR.TXT")
                                       ? M_NR_MAG
                                       : std::string();
    DBSETFILTER([c, restricted] {
        return (restricted.empty() || restricted.find(field_text("MAG").front()) != std::string::npos) && c();
    });
    DBGOTOP();
    // No card matches: the typed filter is dropped and the operator's default one restored.
    if (EOF()) {
        _OKNO_("NIE ZNALAZŁEM"_852, 2.0);
        DBCLEARFILTER();
        default_filter();
        DBGOTOP();
        return DE_REFRESH;
    }
    // With FILTR.TXT the filter stays on the list and DE_ABORT leaves the screen; otherwise the
    // matches are printed and the filter dropped.
    if (FILE_X("FILTR.TXT")) {
        FILTRUJ = true;  // the list shows the matching cards until F4, F5, F7, F8 or F9
        return DE_ABORT;
    }
    AS_WYDRUK("FILTR");
    DBCLEARFILTER();
    default_filter();
    DBGOTOP();
    return DE_REFRESH;
}

}  // namespace sklad
