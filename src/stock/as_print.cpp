// F9, F10, F11 on the stock cards: the stock list with its parameter form.
#include "platform/text/basic.h"
#include "data/access.h"
#include "data/engine.h"
#include "data/settings_file.h"
#include "operators/rights.h"
#include "printing/podglad.h"
#include "printing/wydruk.h"
#include "screens/record_form.h"
#include "session/screens.h"
#include "session/settings.h"
#include "stock/as_form.h"
#include "stock/as_rules.h"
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
// Called before printing unless the mode is "FILTR".
void end_filter();
}

namespace {

// A light-bar choice in a frame; 0 on Esc.
int choose(int row, int col, const std::vector<std::string>& items, int initial) {
    const ScreenImage under = SAVESCREEN();
    DISPBOX(row - 1, col - 1, row + static_cast<int>(items.size()), col + static_cast<int>(items[0].size()), 1,
            "R+/N");
    for (std::size_t i = 0; i < items.size(); ++i) __ATPROMPT(row + static_cast<int>(i), col, items[i]);
    const int chosen = __MENUTO(initial);
    RESTSCREEN(under);
    return chosen;
}

// An empty string also counts as blank.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// These parameters are saved after the choices, so the next print starts with them.
const std::vector<std::string> kParameters = {"J_ASW_NAG1", "J_ASW_NAG2", "J_ASW_NAG3", "J_ASW_POM", "J_ASW_CENA",
                                              "J_ASW_ILO",  "J_ASW_MAG",  "J_ASW_IND",  "J_ASW_NAZ", "J_ASW_VAT",
                                              "J_ASW_GR",   "J_ASW_MAR",  "J_ASW_KOD",  "J_ASW_WMAG", "J_ASW_PMAG",
                                              "J_ASW_PGR",  "J_ASW_CENY"};

// Each value column starts one space after its label, which begins at column 11. For example,
// "Pominac indeks  :" has 17 characters, so its field is at column 29; the header lines without a
// label start at 11.
void parameter_form(std::string_view) {
    struct Row {
        int row;
        const char* label;
        const char* var;
        const char* picture;
    };
    for (const Row& r : {Row{3, "", "J_ASW_NAG1", "@S58"}, Row{4, "", "J_ASW_NAG2", "@S58"},
                         Row{5, "", "J_ASW_NAG3", "@S58"}, Row{6, "Pominac indeks  :", "J_ASW_POM", "@!"},
                         Row{7, "Cena sredniowazona >=", "J_ASW_CENA", "999999999.99"},
                         Row{8, "Ilosc tylko > 0 :", "J_ASW_ILO", "!"}, Row{9, "Nr magazynu     :", "J_ASW_MAG", "!"},
                         Row{10, "Indeks          :", "J_ASW_IND", "@!"}, Row{11, "Poczatek nazwy  :", "J_ASW_NAZ", "@!"},
                         Row{12, "Stawka podatku  :", "J_ASW_VAT", "@!"},
                         Row{13, "Grupa towar/wyrob/opakowanie/koszty :", "J_ASW_GR", "@!"},
                         Row{14, "Drukowac % marzy:", "J_ASW_MAR", "!"},
                         Row{16, "Wybrac magazyny :", "J_ASW_WMAG", "@!"}, Row{17, "Pominac magazyny:", "J_ASW_PMAG", "@!"},
                         Row{18, "Pominac grupy   :", "J_ASW_PGR", "@!"}}) {
        const int col = r.label[0] ? static_cast<int>(std::string_view(r.label).size()) + 12 : 11;
        if (r.label[0]) DISPOUTAT(r.row, 11, r.label);
        __GET(r.row, col, r.var, r.picture);
    }
    DISPOUTAT(8, 48, "T-ilosc > 0, 0-zerowe, 1-ujemne");
    if (has("KOD13")) {
        DISPOUTAT(15, 11, "Drukowac kod kreskwy [T/N]:");
        __GET(15, 39, "J_ASW_KOD", "!");
    }
}

// The card passes the parameters.
bool selected(const std::string& skip) {
    // The tests run in order, and the first one that fails rejects the card.
    const std::string code = field_text("INDEKS");
    if (!skip.empty() && code.rfind(skip, 0) == 0) return false;
    // A J_ASW_CENA of 0 turns the average-price limit off.
    if (J_ASW_CENA > Decimal(0) && field_number("CENA0") < J_ASW_CENA) return false;
    if (!quantity_selected(J_ASW_ILO, shown_quantity())) return false;
    const std::string mag = field_text("MAG");
    // Only the first character of J_ASW_MAG is compared.
    if (!blank(J_ASW_MAG) && mag != J_ASW_MAG.substr(0, 1)) return false;
    if (!blank(J_ASW_IND) && code.rfind(platform::text::trim(J_ASW_IND), 0) != 0) return false;
    if (!blank(J_ASW_NAZ) && field_text("NAZWA").rfind(platform::text::trim(J_ASW_NAZ), 0) != 0) return false;
    if (!blank(J_ASW_VAT) && platform::text::trim(field_text("PODATEK0")) != platform::text::trim(J_ASW_VAT)) return false;
    const std::string group = has("T_W_O_K") ? platform::text::trim(field_text("T_W_O_K")) : "";
    if (!blank(J_ASW_GR) && group != platform::text::trim(J_ASW_GR)) return false;
    // J_ASW_WMAG and J_ASW_PMAG are lists of warehouse letters; "AB" keeps, or drops, warehouses A
    // and B.
    if (!blank(J_ASW_WMAG) && platform::text::trim(J_ASW_WMAG).find(mag.front()) == std::string::npos) return false;
    if (!blank(J_ASW_PMAG) && platform::text::trim(J_ASW_PMAG).find(mag.front()) != std::string::npos) return false;
    // The untrimmed J_ASW_PGR is searched for the group. A card without a group is never dropped
    // here, and group "T" is dropped by "T O".
    if (!blank(J_ASW_PGR) && !group.empty() && J_ASW_PGR.find(group) != std::string::npos) return false;
    return true;
}

}  // namespace

int AS_WYDRUK(std::string_view mode) {
    const bool filtered = mode == "FILTR";
    if (!filtered) end_filter();
    if (!form_box(2, 10, 19, 70, {parameter_form})) return DE_REFRESH;
    const std::vector<std::string> bases = {" w cenach zakupu   / sredniowazonych /  ", " w cenach ostatniego zakupu             ",
                                            " w cenach sprzedazy                     ", " w cenach zakupu sr. i cenach sprzedazy "};
    const std::vector<std::string> orders = {" 1) wg. klucza mag + indeks ", " 2) wg. klucza kod kreskowy "};
    // A stored basis from 1 to 4 is preselected; otherwise basis 4 is.
    int basis = choose(10, 20, bases, J_ASW_CENY >= 1 && J_ASW_CENY <= 4 ? J_ASW_CENY : 4);
    if (basis == 0) return DE_REFRESH;
    // Basis 3, sale prices, is the only one that does not need right 9.
    if (basis != 3 && !PRAWA(9)) {
        _OKNO_("Brak praw do cen zakupu", 2.0);
        return DE_REFRESH;
    }
    J_ASW_CENY = basis;
    int order = 1;
    // The order choice is offered only for "KLUCZ" and only when barcodes exist; choice 2 prints
    // in barcode order.
    if (mode == "KLUCZ" && has("KOD13")) {
        order = choose(12, 25, orders, 1);
        if (order == 0) return DE_REFRESH;
    }
    bool zeros = true;
    // The question is asked only when the quantity parameter is blank; otherwise zero stocks are
    // printed unless quantity_selected drops them.
    if (blank(J_ASW_ILO)) zeros = OKNO("CZY DRUKOWAC KARTOTEKI O STANACH 0 ?", "N");
    write_settings_file(kParameters);

    const bool stocktaking = mode == "INWENTARYZACJA";
    const bool margins = J_ASW_MAR == "T" && PRAWA(9);
    const std::string skip = platform::text::trim(J_ASW_POM);
    const std::string file = prepare_printout(spool_file());
    if (file.empty() || !INITDRUK(file)) return DE_REFRESH;
    for (const std::string& h : {J_ASW_NAG1, J_ASW_NAG2, J_ASW_NAG3})
        if (!blank(h)) QOUT(platform::text::trim(h));
    QOUT("Data: " + DATE().dmy());
    QOUT(std::string(96, '-'));
    QOUT("M Indeks   Nazwa                          jm          Ilosc        Cena       Wartosc");
    QOUT(std::string(96, '-'));
    const long here = RECNO();
    const int old_order = ORDSETFOCUS(order == 2 ? 2 : 1);
    Decimal total(0);
    long count = 0;
    for (DBGOTOP(); !EOF(); DBSKIP(1)) {
        if (!selected(skip)) continue;
        const Decimal q = shown_quantity();
        if (!zeros && q.is_zero()) continue;
        // Basis 1 uses CENA0, basis 2 CENA_PZ, and bases 3 and 4 CENA.
        Decimal price = basis == 1 ? field_number("CENA0") : basis == 2 ? field_number("CENA_PZ") : field_number("CENA");
        // Each line's value is rounded before it is added, so the total is a sum of rounded
        // values; for example, 3 × 1.333 gives 4.00.
        const Decimal value = (q * price).round(2);
        total += value;
        ++count;
        std::string line = field_text("MAG") + " " + field_text("INDEKS") + " " + field_text("NAZWA") + " " +
                           field_text("JM") + " ";
        // A stocktaking list leaves dots for the counted quantity and prints no value, and its
        // totals line is skipped.
        line += stocktaking ? std::string("...........  ") + price.str(12, 2) : q.str(12, 3) + " " + price.str(12, 2) +
                                                                             " " + value.str(13, 2);
        if (basis == 4) line += " " + field_number("CENA").str(12, 2);
        if (margins) line += " " + margin_percent(field_number("CENA"), field_number("CENA0"), field_number("CENA_PZ")).str(5, 0);
        if (J_ASW_KOD == "T" && has("KOD13")) line += " " + field_text("KOD13");
        QOUT(line);
    }
    // The order and position that were saved before the loop are restored, so the browse returns
    // to its card.
    ORDSETFOCUS(old_order);
    DBGOTO(here);
    QOUT(std::string(96, '-'));
    if (!stocktaking) QOUT("Razem pozycji: " + std::to_string(count) + "   wartosc: " + total.str(15, 2));
    CLOSEDRUK();
    READTEXT(file);
    return DE_REFRESH;
}

}  // namespace sklad
