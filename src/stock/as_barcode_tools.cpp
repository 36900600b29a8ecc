// The bar-code keys of the stock-card screen: Ctrl-F2 fills the missing codes, Alt-F2 lists the
// cards without a code and the codes held by more than one card.
#include <map>
#include <vector>

#include "data/access.h"
#include "data/engine.h"
#include "printing/podglad.h"
#include "printing/wydruk.h"
#include "session/data.h"
#include "session/settings.h"
#include "stock/as_barcode.h"
#include "stock/as_form.h"
#include "stock/as_tools.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/lists.h"

namespace sklad::stock {

using platform::Date;

namespace {

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace

std::string age_mark(Date today, Date created) {
    if (created.empty()) return "";
    const long days = today - created;
    return days == 0 ? "***" : days == 1 ? "**" : days == 2 ? "*" : "";
}

int fill_barcodes() {
    if (!has("KOD13") || !OKNO("Wypelnic puste kody kreskowe ?", "N")) return DE_REFRESH;
    const bool letters = J_KOD13ZN == "T";
    bool no_code = false;
    const long count = each_card([] { return blank(field_text("KOD13")); },
                                 [&] {
                                     if (no_code) return false;
                                     if (letters) {
                                         no_code = !new_card_barcode();
                                         return !no_code;
                                     }
                                     // Digits only: a random number, the scale prefixes allowed.
                                     const std::optional<std::string> code = free_random_code(false);
                                     if (!code) {
                                         no_code = true;
                                         return false;
                                     }
                                     std::string stored = *code;
                                     stored.resize(static_cast<std::size_t>(LEN_KOD13), ' ');
                                     FIELDPUT("KOD13", stored);
                                     return true;
                                 });
    if (no_code) no_free_code();
    if (count >= 0) _OKNO_("Zmienilem " + std::to_string(count) + " pozycji", 2.0);
    return DE_REFRESH;
}

int duplicate_barcodes() {
    if (!has("KOD13")) return DE_REFRESH;
    const std::string file = prepare_printout(spool_file());
    if (file.empty() || !INITDRUK(file)) return DE_REFRESH;
    // With "KOD13" in the program title a code may repeat in another warehouse.
    const bool per_warehouse = J_NAZWA.find("KOD13") != std::string::npos;
    QQOUT("POWTARZAJACE SIE KODY KRESKOWE LUB BRAK KODOW               /zdublowane/");
    QOUT("M INDEKS   KOD13         NAZWA                              CENA_B      ILOSC ");
    QOUT(std::string(80, '-'));
    struct Line {
        std::string key, text;
    };
    std::vector<Line> lines;
    const long here = RECNO();
    const int order = ORDSETFOCUS(2);
    const Date today = DATE();
    DBEVAL([&] {
        std::string name = field_text("NAZWA");
        name.resize(34, ' ');
        const std::string kod13 = field_text("KOD13");
        const Date created = has("DATA_INI") ? FD("DATA_INI") : Date();
        lines.push_back({(per_warehouse ? field_text("MAG") : "") + kod13,
                         field_text("MAG") + " " + field_text("INDEKS") + " " + kod13.substr(0, 13) + " " + name +
                             field_number("CENA2").str(10, 2) + field_number("ILOSC").str(11, 3) + " " +
                             created.dmy() + " " + age_mark(today, created)});
    });
    ORDSETFOCUS(order);
    DBGOTO(here);
    std::map<std::string, int> held;
    for (const Line& l : lines) ++held[l.key];
    for (const Line& l : lines) {
        const bool no_code = blank(l.key.substr(per_warehouse ? 1 : 0));
        if (no_code || held[l.key] > 1) QOUT(l.text);
    }
    QOUT("KONIEC");
    CLOSEDRUK();
    READTEXT(file);
    return DE_REFRESH;
}

}  // namespace sklad::stock
