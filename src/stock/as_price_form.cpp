// The price part of the stock-card form: the purchase block, the price table of level 1 and the
// lowest level, the rights that decide what may be typed, and the callbacks that derive net,
// VAT, gross and margin from one another when a field is left. The arithmetic is ui/prices.
#include "data/access.h"
#include "data/engine.h"
#include "operators/rights.h"
#include "platform/text/cp852.h"
#include "session/memvar.h"
#include "session/settings.h"
#include "session/stock_form.h"
#include "stock/as_form.h"
#include "stock/as_prices.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/forms.h"
#include "ui/prices.h"

namespace sklad {

using platform::Decimal;
using platform::Value;

namespace stock {

namespace {

// For example, "CENA" gives "M_CENA", the form variable of that field.
std::string var(std::string_view field) { return "M_" + std::string(field); }

// A missing or non-numeric variable reads as 0.
Decimal memvar_number(const char* name) {
    const std::optional<Value> v = memvar_get(name);
    return v && std::holds_alternative<Decimal>(*v) ? std::get<Decimal>(*v) : Decimal(0);
}

// The rate is read from the VAT code now in the form, so conversions follow a code that was just
// typed.
Decimal rate() { return vat_rate(var_text("PODATEK0")); }
Decimal base() { return MOJMAX(var_number("CENA0"), var_number("CENA_PZ")); }
// The second row is shown only with more than one price level and with both lowest-level fields
// present.
bool lowest_level() { return J_POZIOM > 1 && has("CENAM") && has("CENA2M"); }

void net_to_gross(const char* net, const char* gross) {
    if (has(net) && has(gross)) var_put(gross, from_net(var_number(net), rate()).gross);
}
void gross_to_net(const char* gross, const char* net) {
    if (has(net) && has(gross)) var_put(net, from_gross(var_number(gross), rate()).net);
}

// The lowest level never above level 1.
void cap_levels() {
    if (!has("CENAM") || !has("CENA2M")) return;
    LevelPrices p{var_number("CENA"), var_number("CENA2"), var_number("CENAM"), var_number("CENA2M")};
    // cap_lowest adjusts `p` and tells whether anything changed; only then are the variables
    // rewritten.
    if (!cap_lowest(p)) return;
    var_put("CENAM", p.cenam);
    var_put("CENA2M", p.cena2m);
}

// The margins of the prices now in the form, accepted as the last ones.
void recompute_margins() {
    const Decimal b = base();
    L_MARZA = margin_of(var_number("CENA"), b);
    LX_MARZA = margin_of(var_number("CENAM"), b);
    L_MARZA_UZ = margin_of(var_number("CENA_UZ"), b);
    memvar_new("M_MARZA", L_MARZA);
    memvar_new("MX_MARZA", LX_MARZA);
    memvar_new("M_MARZA_UZ", L_MARZA_UZ);
}

// A margin field over its variable: blank where the picture cannot hold it (a base of 0 gives
// an absurd margin) or, in the price table, outside -10 ... 100.
Get& margin_get(int row, int col, const char* var, const char* picture, bool table, std::function<bool()> valid,
                std::function<bool()> when, std::string_view colour) {
    // For example, a table margin of 150 shows as 0, which the @Z picture leaves blank, and
    // outside the table a margin of 1000 shows blank.
    auto getter = [var, table] {
        const Decimal m = memvar_number(var);
        const bool fits = table ? margin_in_table(m) : (m > Decimal(-100) && m < Decimal(1000));
        return Value(fits ? m : Decimal(0));
    };
    auto setter = [var](const Value& v) { memvar_new(var, v); };
    return __GET(row, col, var, getter, setter, std::string("@Z ") + picture, std::move(valid), std::move(when),
                 colour);
}

// The VAT of a level is not stored: gross less net.
void vat_get(int row, const char* net, const char* gross, std::string_view colour) {
    // For example, net 100.00 and gross 123.00 show a VAT of 23.00. The field is never editable,
    // and its setter discards input.
    auto getter = [net, gross] { return Value(var_number(gross) - var_number(net)); };
    __GET(row, 21, std::string("VAT_") + net, getter, [](const Value&) {}, "9999999.99", {}, [] { return false; },
          colour);
}

// Gives a 51-character rule with `corner` at positions 18 and 33, the columns where each price row
// draws its separators.
std::string frame(const char* corner) {
    std::string f(51, '\xC4');
    f.replace(18, 1, corner);
    f.replace(33, 1, corner);
    return f;
}

}  // namespace

// The lowest level is capped before the margins are computed, so the margins describe the capped
// prices. LM_PODATEK0 lets V_PODATEK0 detect a changed code.
void price_form_start() {
    if (lowest_level()) cap_levels();
    recompute_margins();
    LM_PODATEK0 = var_text("PODATEK0");
}

void purchase_block(std::string_view colour, bool edit) {
    // The VAT code, GTU and purchase prices are typed only in edit mode with right 11; otherwise
    // the VAT code is only displayed.
    const bool r11 = edit && PRAWA(11);
    auto when11 = [r11] { return r11; };
    if (r11) {
        DISPOUTAT(3, 44, "VAT");
        __GET(3, 48, "M_PODATEK0", "@!", V_PODATEK0, {}, colour);
    } else {
        DISPOUTAT(3, 44, "VAT " + var_text("PODATEK0"));
    }
    DISPOUTAT(4, 34, "Gr");
    __GET(4, 37, "M_T_W_O_K", "@!", {}, [edit] { return edit; }, colour);
    if (has("GR_TOW")) {
        DISPOUTAT(5, 34, "GTU");
        __GET(5, 38, "M_GR_TOW", "@!", {}, when11, colour);
    }
    // With J_ODCH "T", CENA0 is a book price with 2 decimals; otherwise it is an average with 4
    // decimals.
    const bool book = J_ODCH == "T";
    DISPOUTAT(4, 0, book ? "Cena ewidencyjna  :" : "Cena sredniowazona:");
    __GET(4, 20, "M_CENA0", book ? "9999999.99" : "9999999.9999", V_CENA_PZ, when11, colour);
    DISPOUTAT(5, 0, "Cena zakupu (PZ)  :");
    __GET(5, 20, "M_CENA_PZ", "9999999.9999", V_CENA_PZ, when11, colour);
    DISPOUTAT(6, 0, "Marza % ");
    // Typing a margin or a minimum price needs both right 11 and right 7.
    const bool prices = r11 && PRAWA(7);
    margin_get(6, 20, "M_MARZA", "999.9", false, V_MARZA, [prices] { return prices; }, colour);
    if (has("CENA_UZ") && (FILE_X("CENA.UZ") || FILE_X("CENA.MIN"))) {
        DISPOUTAT(6, 27, "Cena min.:");
        __GET(6, 38, "M_CENA_UZ", "999999.99", V_CENA_UZ, [prices] { return prices; }, colour);
        margin_get(6, 47, "M_MARZA_UZ", "99.9", false, V_MARZA_UZ, [prices] { return prices; }, colour);
    }
}

void price_table(std::string_view colour, bool edit) {
    // The margin column appears only when purchase prices are shown.
    const bool margins = purchase_shown();
    const bool level1 = edit && PRAWA(7) && PRAWA(11);
    // With J_PZ "T", the net prices cannot be typed; only the gross prices can, and the net prices
    // follow them.
    const bool net_typed = J_PZ != "T";
    DISPOUTAT(7, 0, frame("\xC2"));
    DISPOUTAT(8, 0, " %   Cena netto   \xB3         VAT  \xB3   Cena brutto   ");
    DISPOUTAT(9, 0, frame("\xC5"));
    struct Level {
        int row;
        const char *margin, *net, *gross;
        bool (*v_margin)();
        bool (*v_net)();
        bool (*v_gross)();
        std::function<bool()> may;
    };
    std::vector<Level> levels = {{10, "M_MARZA", "CENA", "CENA2", V_MARZA, V_CENA, V_CENA2, [level1] { return level1; }}};
    if (lowest_level())
        levels.push_back({11, "MX_MARZA", "CENAM", "CENA2M", V_MARZAM, V_CENAM, V_CENA2M, [level1] {
                              // Once the lowest gross price is set, it can be changed further only
                              // with right 9.
                              return level1 && (var_number("CENA2M").is_zero() || PRAWA(9));
                          }});
    for (const Level& l : levels) {
        if (!has(l.net) || !has(l.gross)) continue;
        // The level-1 margin is typed in the purchase block; the table only shows it.
        const bool lowest = l.row == 11;
        if (margins)
            margin_get(l.row, 0, l.margin, "99.9", true, l.v_margin,
                       lowest ? l.may : std::function<bool()>([] { return false; }), colour);
        __GET(l.row, 5, var(l.net), "9999999.99", l.v_net, [may = l.may, net_typed] { return net_typed && may(); },
              colour);
        DISPOUTAT(l.row, 18, "\xB3");
        vat_get(l.row, l.net, l.gross, colour);
        DISPOUTAT(l.row, 33, "\xB3");
        __GET(l.row, 38, var(l.gross), "9999999.99", l.v_gross, l.may, colour);
    }
    if (has("CENA3")) {
        __GET(10, 53, "M_CENA3", "999999.99", V_CENA3, [level1] { return level1; }, colour);
        if (has("WALUTA")) DISPOUTAT(10, 63, var_text("WALUTA"));
    }
}

}  // namespace stock

using namespace stock;

bool V_PODATEK0() {
    // The normalised code is written back into the form. When the code changed, each level keeps
    // its net price and its gross price is recomputed at the new rate.
    const std::string code = normalise_vat_code(var_text("PODATEK0"), vat_code_rules());
    if (code.empty()) return false;  // an empty code cannot be left
    const std::string& stored = code;
    var_put("PODATEK0", stored);
    if (stored != LM_PODATEK0) {
        net_to_gross("CENA", "CENA2");
        if (lowest_level()) net_to_gross("CENAM", "CENA2M");
        LM_PODATEK0 = stored;
    }
    recompute_margins();
    return true;
}

bool V_CENA_PZ() {
    recompute_margins();
    return true;
}

// If the margin is unchanged, leaving the field does not touch the price. Otherwise the net price
// is derived from the margin, then the gross price from the net price.
bool V_MARZA() {
    const Decimal m = memvar_number("M_MARZA");
    if (!margin_changed(m, L_MARZA)) return true;
    var_put("CENA", price_from_margin(base(), m));
    net_to_gross("CENA", "CENA2");
    recompute_margins();
    return true;
}

bool V_CENA() {
    net_to_gross("CENA", "CENA2");
    recompute_margins();
    return true;
}

// A typed gross price gives the net price at the current rate, and the margins follow it.
bool V_CENA2() {
    gross_to_net("CENA2", "CENA");
    recompute_margins();
    return true;
}

// The same flow as V_MARZA for the lowest level, which is then capped by level 1 before the
// margins are taken again.
bool V_MARZAM() {
    const Decimal m = memvar_number("MX_MARZA");
    if (!margin_changed(m, LX_MARZA)) return true;
    var_put("CENAM", price_from_margin(base(), m));
    net_to_gross("CENAM", "CENA2M");
    cap_levels();
    recompute_margins();
    return true;
}

bool V_CENAM() {
    net_to_gross("CENAM", "CENA2M");
    cap_levels();
    recompute_margins();
    return true;
}

bool V_CENA2M() {
    gross_to_net("CENA2M", "CENAM");
    cap_levels();
    recompute_margins();
    return true;
}

bool V_CENA_UZ() {
    // A zero minimum price is replaced by the price at a margin of 1 over the base.
    if (var_number("CENA_UZ").is_zero()) var_put("CENA_UZ", price_from_margin(base(), Decimal(1)));
    recompute_margins();
    return true;
}

bool V_MARZA_UZ() {
    const Decimal m = memvar_number("M_MARZA_UZ");
    if (!margin_changed(m, L_MARZA_UZ)) return true;
    var_put("CENA_UZ", price_from_margin(base(), m));
    recompute_margins();
    return true;
}

bool V_CENA3() { return true; }

}  // namespace sklad
