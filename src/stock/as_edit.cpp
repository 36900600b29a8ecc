// F4 and F5 on the stock cards: editing a card, adding one, alone or from the current card.
#include "data/access.h"
#include "data/engine.h"
#include "operators/rights.h"
#include "screens/record_form.h"
#include "session/operator.h"
#include "session/screens.h"
#include "session/settings.h"
#include "stock/as_form.h"
#include "stock/as_rules.h"
#include "stock/as_tools.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/lists.h"

namespace sklad {

using namespace stock;
using platform::Date;
using platform::Decimal;

namespace stock {

// The record of the card with `mag` + `code` in order 1 (another than `self`), 0 when none. The
// pointer and the order are given back.
long other_card(const std::string& mag, const std::string& code, long self) {
    const long here = RECNO();
    const int order = ORDSETFOCUS(1);
    long found = 0;
    if (DBSEEK(mag + code)) {
        while (!EOF() && field_text("MAG") == mag && field_text("INDEKS") == code) {
            if (RECNO() != self) {
                found = RECNO();
                break;
            }
            DBSKIP(1);
        }
    }
    ORDSETFOCUS(order);
    DBGOTO(here);
    return found;
}

// A filter the operator chose ends with F4, F5, F7, F8 and F9.
void end_filter() {
    if (!FILTRUJ) return;
    FILTRUJ = false;
    DBCLEARFILTER();
    default_filter();
}

void busy() { _OKNO_("Kartoteka zajeta przez inne stanowisko - sprobuj za chwile", 3.0); }

}  // namespace stock

namespace {

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

void warn_prices() {
    const std::string w = price_warning(field_number("CENA"), field_number("CENA0"), field_number("CENA_PZ"));
    if (w.empty()) return;
    if (w == "TO BEDZIE STRATA") TONE(800, 1);
    _OKNO_(w, 3.0);
}

// Writes the form to the card whose key changed, under the table lock: nobody may take the new
// key meanwhile. False (nothing written) when the key is taken, the card is in use or reserved.
bool write_new_key(const std::string& old_mag, const std::string& old_code) {
    if (!own_warehouse(old_mag == " " ? var_text("MAG") : old_mag) || !own_warehouse(var_text("MAG"))) {
        _OKNO_("To nie jest twoj magazyn");
        return false;
    }
    if (!FIL_LOCK(30)) {
        busy();
        return false;
    }
    const long self = RECNO();
    if (other_card(var_text("MAG"), var_text("INDEKS"), self) != 0) {
        DBUNLOCK();
        TONE(800, 1);
        _OKNO_("MASZ JUZ TAKI INDEKS", 3.0);
        var_put("MAG", old_mag);
        var_put("INDEKS", old_code);
        return false;
    }
    const bool blank_card = blank(old_mag) || blank(old_code);
    if (!blank_card && (card_in_use() || card_reserved())) {  // posted or reserved meanwhile
        DBUNLOCK();
        _OKNO_("NIE MASZ PRAWA");
        return false;
    }
    if (has("OFERTA")) var_put("OFERTA", std::string("."));
    return as_write_locked();
}

}  // namespace

int EDIT_AS() {
    end_filter();
    if (EOF()) return DE_REFRESH;
    AS_READ();
    const std::string old_mag = var_text("MAG"), old_code = var_text("INDEKS");
    if (!blank(old_mag) && !own_warehouse(old_mag)) {
        _OKNO_("Baw sie czyms innym");
        return DE_REFRESH;
    }
    const bool blank_card = blank(old_mag) || blank(old_code);
    if (blank_card || !card_in_use()) {
        form_edit({[](std::string_view c) { AS_ED_KOD(c); }});
        if (LASTKEY() == K_ESC) return DE_REFRESH;
        if (blank(var_text("MAG")) || blank(var_text("INDEKS"))) {
            var_put("MAG", old_mag);
            var_put("INDEKS", old_code);
            return DE_REFRESH;
        }
        var_put("INDEKS", as_code(var_text("INDEKS")));
    }
    const bool key_changed = var_text("MAG") != old_mag || var_text("INDEKS") != old_code;
    if (key_changed) {
        if (!blank_card && card_reserved()) {
            _OKNO_("NIE MASZ PRAWA");
            return DE_REFRESH;
        }
        if (other_card(var_text("MAG"), var_text("INDEKS"), RECNO()) != 0) {
            TONE(800, 1);
            _OKNO_("MASZ JUZ TAKI INDEKS", 3.0);
            return DE_REFRESH;
        }
    }
    if (PRAWA(7) || PRAWA(8)) form_edit({AS_ED_RESZTA});
    const bool written = key_changed ? write_new_key(old_mag, old_code) : AS_REP();
    if (written) warn_prices();
    return DE_REFRESH;
}

int DOPISZ_AS(bool from_template) {
    end_filter();
    if (!EOF() && (blank(field_text("MAG")) || blank(field_text("INDEKS")))) return EDIT_AS();
    const long back = RECNO();
    if (from_template && !EOF()) {
        AS_READ();
        // The new card takes the template's description and prices, none of its movements.
        for (const std::string& f : as_form_fields()) {
            const bool movement = f.rfind("N_", 0) == 0 || f.rfind("B_", 0) == 0 || f.rfind("REZERWA", 0) == 0 ||
                                  f == "ILOSC" || f == "ILOSC_PZ" || f == "ILOSC_SD" || f == "TEZ_PZ";
            if (movement) var_put(f, Decimal(0));
            if (f == "DATA_PZ" || f == "DATA_SD" || f == "DATA_BO" || f == "DATA_ZB") var_put(f, Date());
            if (f == "RD_PZ" || f == "NRD_PZ") var_put(f, std::string(var_text(f).size(), ' '));
        }
        var_put("MAG", std::string(" "));
        var_put("INDEKS", std::string(var_text("INDEKS").size(), ' '));
        var_put("DATA_INI", DATE());
    } else {
        AS_ZER();
    }
    form_edit({[](std::string_view c) { AS_ED_KOD(c); }});
    if (LASTKEY() == K_ESC || blank(var_text("MAG")) || blank(var_text("INDEKS"))) return DE_REFRESH;
    const std::string mag = var_text("MAG");
    const std::string code = as_code(var_text("INDEKS"));
    var_put("INDEKS", code);
    if (!own_warehouse(mag)) {
        _OKNO_("Baw sie czyms innym");
        return DE_REFRESH;
    }
    if (const long there = other_card(mag, code, 0)) {
        DBGOTO(there);
        return DE_REFRESH;
    }
    std::string korekta = "KOREKTA";
    korekta.resize(code.size(), ' ');
    if (mag == "U" && code == korekta) {
        std::string name = "KOREKTA.TXT";
        name.resize(var_text("NAZWA").size(), ' ');
        var_put("NAZWA", name);
        var_put("JM", std::string("---"));
        var_put("PODATEK0", std::string("23").substr(0, var_text("PODATEK0").size()));
    } else {
        form_edit({AS_ED_RESZTA});
    }
    if (blank(var_text("NAZWA"))) {
        DBGOTO(back);
        return DE_REFRESH;
    }
    // The key is checked again under the table lock, and the card appended under it.
    if (!FIL_LOCK(15)) {
        busy();
        DBGOTO(back);
        return DE_REFRESH;
    }
    if (const long there = other_card(mag, code, 0)) {
        DBUNLOCK();
        DBGOTO(there);
        _OKNO_("MASZ JUZ TAKI INDEKS", 3.0);
        return DE_REFRESH;
    }
    if (!ADD_REC(15)) {
        DBUNLOCK();
        busy();
        DBGOTO(back);
        return DE_REFRESH;
    }
    as_write_locked();
    warn_prices();
    return DE_REFRESH;
}

}  // namespace sklad
