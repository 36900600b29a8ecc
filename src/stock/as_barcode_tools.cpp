// The bar-code keys of the stock-card screen: Ctrl-F2 fills the missing codes, Alt-F2 lists the
// cards without a code and the codes held by more than one card, Ctrl-F3 finds a code in the
// cards of earlier months.
#include <map>
#include <vector>

#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "printing/podglad.h"
#include "printing/wydruk.h"
#include "screens/record_form.h"
#include "session/memvar.h"
#include "session/data.h"
#include "session/settings.h"
#include "stock/as_barcode.h"
#include "stock/as_form.h"
#include "stock/as_tools.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/lists.h"

namespace sklad::stock {

using platform::Date;

namespace {

// True for an empty string as well as for one of blanks only, so an unpadded empty field counts as
// having no code.
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

}  // namespace

// Marks how fresh a card is by whole days from `created` to `today`: 0 days gives "***", 1 gives
// "**", 2 gives "*", and anything else gives "". A card made yesterday gets "**". A card with no
// creation date, or one dated after today, gets no mark.
std::string age_mark(Date today, Date created) {
    if (created.empty()) return "";
    const long days = today - created;
    return days == 0 ? "***" : days == 1 ? "**" : days == 2 ? "*" : "";
}

// Only cards with a blank KOD13 are offered to the change, and each_card holds the table lock
// throughout. A count of -1 means the table was busy, so no count is shown. After a failure the
// count still shows the cards coded before it.
int fill_barcodes() {
    if (!has("KOD13") || !OKNO("Wypelnic puste kody kreskowe ?", "N")) return DE_REFRESH;
    const bool letters = J_KOD13ZN == "T";
    bool no_code = false;
    const long count = each_card([] { return blank(field_text("KOD13")); },
                                 [&] {
                                     // Once one card found no free code, every later card is left
                                     // as it is, though each_card still visits it.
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
                                     // The field is padded with blanks to its width, because
                                     // free_random_code returns the code unpadded.
                                     stored.resize(static_cast<std::size_t>(LEN_KOD13), ' ');
                                     FIELDPUT("KOD13", stored);
                                     return true;
                                 });
    // Shown only after each_card has released the table lock, as no_free_code requires.
    if (no_code) no_free_code();
    if (count >= 0) _OKNO_("Zmienilem " + std::to_string(count) + " pozycji", 2.0);
    return DE_REFRESH;
}

// Collects one line per card in order 2, so equal codes come out next to each other. The original
// order and record are put back before anything is printed. A line is printed when its key has no
// code or when more than one card shares that key; each card sharing a code is printed.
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
    // Every card of the table is read, whatever its warehouse.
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
    // The first pass counts the cards per key. With two cards both keyed "5901" the count is 2, so
    // the second pass prints both.
    std::map<std::string, int> held;
    for (const Line& l : lines) ++held[l.key];
    for (const Line& l : lines) {
        // With per-warehouse keys the first character is the warehouse, so it is skipped before
        // testing for a blank code. Blank codes print even when only one card has one.
        const bool no_code = blank(l.key.substr(per_warehouse ? 1 : 0));
        if (no_code || held[l.key] > 1) QOUT(l.text);
    }
    QOUT("KONIEC");
    CLOSEDRUK();
    READTEXT(file);
    return DE_REFRESH;
}

// ---- Ctrl-F3

namespace {

// The period folder of a month ("YY\MM").
std::string month_folder(int year, int month) {
    // Year 2024, month 3 gives "24\03".
    char folder[32];
    std::snprintf(folder, sizeof folder, "%02d\\%02d", year % 100, month);
    return folder;
}

// Pads with blanks, or cuts, to exactly `width` characters.
std::string sized(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

// The cards of one month's table holding `code`, as lines of the list; the table is only read.
void month_lines(const std::string& folder, const std::string& code) {
    const std::string path = folder + "\\as";
    if (!table_exists(path)) return;
    // The list shows the month as "MM.YY": folder "24\03" becomes "03.24".
    const std::string month = folder.substr(3, 2) + "." + folder.substr(0, 2);
    SelectedArea keep;
    DBSELECTAREA(0);
    try {
        // A table that cannot be opened is reported as busy ("zajety") on the list, and the search
        // goes on with the next month.
        if (!DBUSEAREA(false, path, "as_month", true, true)) {
            QOUT(month + "  " + folder + "\\as.dbf zajety");
            return;
        }
        // A field that an older month's table lacks prints as blank or zero, so older table
        // layouts still list.
        auto text = [](const char* f) { return FIELDPOS(f) > 0 ? field_text(f) : std::string(); };
        auto number = [](const char* f) { return FIELDPOS(f) > 0 ? field_number(f) : platform::Decimal(0); };
        // A card matches when its KOD13, with trailing blanks removed, equals `code` exactly. A
        // blank KOD13 never matches.
        DBEVAL(
            [&] {
                QOUT(month + "  " + text("MAG") + " " + sized(text("INDEKS"), 8) + "  " + sized(text("NAZWA"), 30) +
                     " " + sized(text("JM"), 3) + " " + sized(text("PODATEK0"), 4) + number("CENA").str(9, 2) +
                     number("CENA2").str(10, 2) + "   " + sized(text("ODB"), 8) + number("CENA_PZ").str(10, 2) +
                     "  " + text("PRODUCENT"));
            },
            [&] { return FIELDPOS("KOD13") > 0 && field_text("KOD13").find_last_not_of(' ') != std::string::npos &&
                         field_text("KOD13").substr(0, field_text("KOD13").find_last_not_of(' ') + 1) == code; });
        DBCLOSEAREA();
    } catch (const std::exception& e) {
        // The month's table is closed only while it is still the selected area. The month is then
        // listed as damaged ("uszkodzony") and the search goes on.
        if (USED() && ALIAS() == "AS_MONTH") DBCLOSEAREA();
        table_failure("", e);
        QOUT(month + "  " + folder + "\\as.dbf uszkodzony");
    }
}

}  // namespace

// The date range defaults to a fixed start and to the last day of the month before today's: the
// first of this month minus one day.
int barcode_history() {
    if (!has("KOD13")) return DE_REFRESH;
    const Date today = DATE();
    const Date last = Date::from_ymd(today.year(), today.month(), 1) - 1;
    memvar_new("M_SZKOD", std::string(static_cast<std::size_t>(LEN_KOD13), ' '));
    memvar_new("M_SZOD", Date::from_ymd(2015, 1, 1));
    memvar_new("M_SZDO", last);
    const MemvarsReleased release{"M_SZKOD", "M_SZOD", "M_SZDO"};
    const bool ok = form_box(14, 10, 19, 70, {[](std::string_view) {
                                 DISPOUTAT(15, 12, "Szukanie towaru o podanym kodzie kreskowym");
                                 DISPOUTAT(16, 12, "Podaj kod kreskowy:");
                                 __GET(16, 32, "M_SZKOD", J_KOD13ZN == "T" ? "@!" : "");
                                 DISPOUTAT(17, 12, "Podaj zakres dat");
                                 DISPOUTAT(18, 12, "   od dnia:");
                                 __GET(18, 24, "M_SZOD", "");
                                 DISPOUTAT(18, 36, "do dnia:");
                                 __GET(18, 45, "M_SZDO", "");
                             }});
    const auto typed = memvar_get("M_SZKOD");
    // The typed code is put in stored form, then reduced to the item part of a scale label. A
    // scanned in-store label therefore searches for the item's own code. Outside document entry,
    // only the prefixes "27" and the "28" in-store prefix are cut.
    const std::string code = scale_label(
        stored_barcode(typed && std::holds_alternative<std::string>(*typed) ? std::get<std::string>(*typed) : "",
                       J_KOD13ZN == "T"),
        J_KOD13W)
        .item_code;
    const auto from = memvar_get("M_SZOD"), to = memvar_get("M_SZDO");
    // A cancelled box, an empty code or a field that does not hold a date ends without any output.
    if (!ok || code.empty() || !from || !to || !std::holds_alternative<Date>(*from) || !std::holds_alternative<Date>(*to))
        return DE_REFRESH;
    const Date first = std::get<Date>(*from), end = std::get<Date>(*to);
    // An empty date or a range that runs backwards also ends without output.
    if (first.empty() || end.empty() || end < first) return DE_REFRESH;
    const std::string file = prepare_printout(spool_file());
    if (file.empty() || !INITDRUK(file)) return DE_REFRESH;
    QQOUT("Szukanie towaru o podanym kodzie kreskowym " + code);
    QOUT("mies.  M indeks    Nazwa                          jm  VAT   cena_N    cena_B   dostawca   cena_pz  producent");
    QOUT(std::string(108, '-'));
    // Months are compared as y*12+m, so a range from month 11 of one year to month 2 of the next
    // visits 11, 12, 1 and 2. A month without a table is skipped silently.
    for (int y = first.year(), m = first.month(); y * 12 + m <= end.year() * 12 + end.month(); m == 12 ? (++y, m = 1) : ++m)
        month_lines(month_folder(y, m), code);
    QOUT("KONIEC");
    CLOSEDRUK();
    READTEXT(file);
    return DE_REFRESH;
}

}  // namespace sklad::stock
