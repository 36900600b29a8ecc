// Shift-F2 and F6 of purchase documents.
#include "documents/purchase_prices.h"

#include "documents/discounts.h"
#include "documents/totals.h"
#include "session/program.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace sklad {

// Viewing (KLUCZ 1) returns 0 without the box. Both figures start at zero, the screen is restored
// before any price is set, and the count is shown for two seconds.
int selling_prices_box() {
    if (KLUCZ == 1) return 0;
    Decimal markup, minimum;
    const platform::console::ScreenImage under = SAVESCREEN(12, 29, 16, 60);
    DISPBOX(12, 29, 16, 60, 2, "W+/B");
    DISPOUTAT(13, 31, "Jaki ustalasz narzut %", "W+/B");
    DISPOUTAT(15, 31, "               min.1 %", "W+/B");
    __GET(13, 54, "narzut", [&] { return Value(markup); }, [&](const Value& v) { markup = std::get<Decimal>(v); },
          "999.9", {}, {}, "W+/B");
    __GET(15, 54, "minimum", [&] { return Value(minimum); }, [&](const Value& v) { minimum = std::get<Decimal>(v); },
          "999.9", {}, {}, "W+/B");
    READMODAL();
    const bool go = LASTKEY() == K_ENTER;
    RESTSCREEN(12, 29, 16, 60, under);
    if (!go) return 0;
    const int changed = set_selling_prices(markup, minimum);
    _OKNO_("Zmienilem " + std::to_string(changed) + " pozycji", 2.0);
    return changed;
}

// While viewing, M_RESZTA is only shown for two seconds. Otherwise it is edited in place, and
// JAKA_WARTOSC runs after the screen is restored in both cases.
void ED_RESZTY() {
    const platform::console::ScreenImage under = SAVESCREEN(20, 0, 22, 79);
    DISPBOX(20, 50, 22, 79, 1, "W+/N");
    DISPOUTAT(21, 52, "Roznice groszowe", "W+/N");
    if (KLUCZ == 1) {
        DISPOUTAT(21, 69, M_RESZTA.str(11, 2), "W+/N");
        INKEY(2.0);
    } else {
        __GET(21, 69, "M_RESZTA", "99999999.99", {}, {}, "W+/N");
        READMODAL();
    }
    RESTSCREEN(20, 0, 22, 79, under);
    JAKA_WARTOSC();
}

}  // namespace sklad
