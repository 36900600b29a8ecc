// Alt-F10 in the settlement list: the contractor's settlements closed to a date with one balance
// entry (ZAMK_ROZRACHUNKOW). It empties the list up to that date, so it asks twice and needs the
// right that deleting entries needs.
#include "contractors/fa_n_list.h"
#include "operators/rights.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace sklad {

bool ZAMK_ROZRACHUNKOW() {
    if (!PRAWA(7)) {
        _OKNO_("Brak praw");
        return true;
    }
    SettlementList& s = settlement_list();
    Date date = period_last_day();
    {
        const ScreenImage screen = SAVESCREEN();
        DISPBOX(14, 20, 16, 59, 2);
        DISPOUTAT(15, 22, "ROZLICZENIE SALDEM DO :");
        __GET(
            15, 46, "DATA_SAL", [&date] { return Value(date); },
            [&date](const Value& v) {
                if (const auto* d = std::get_if<Date>(&v)) date = *d;
            });
        READMODAL();
        RESTSCREEN(screen);
    }
    if (LASTKEY() != K_ENTER || date.empty()) {
        _OKNO_("NIE ROZLICZAM");
        return true;
    }
    if (!OKNO("CZY NA PEWNO ROZLICZYC DO " + date.dmy() + " ?", "N")) {
        _OKNO_("NIE ROZLICZAM");
        return true;
    }
    const ScreenImage screen = SAVESCREEN();
    DISPBOX(14, 24, 16, 55, 2);
    DISPOUTAT(15, 27, "PROSZE CZEKAC - ROZLICZAM");
    const ClosingResult r = close_settlements_to(s.kto, s.odb, date);
    RESTSCREEN(screen);
    if (r.moved.empty())
        _OKNO_("Brak pozycji do " + date.dmy());
    else if (!r.pairing.done && r.pairing.missing > 0)
        _OKNO_("Pozycje rozliczone na innej stacji - nic nie rozliczylem");
    refill_list();
    return true;
}

} // namespace sklad
