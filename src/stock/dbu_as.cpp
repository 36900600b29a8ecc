// The stock-card screen: the card-file screen over `as`.
#include <algorithm>

#include "data/access.h"
#include "data/engine.h"
#include "operators/rights.h"
#include "screens/cardfile.h"
#include "session/operator.h"
#include "session/settings.h"
#include "stock/as_form.h"
#include "stock/as_rules.h"
#include "stock/as_tools.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/dialogs.h"

namespace sklad {

using namespace stock;
using platform::Value;

namespace stock {

// Sets no filter when M_NR_MAG is empty or all spaces, or when FILE_X("AS_FILTR.TXT") is false.
// Otherwise a card passes only when the first character of its MAG occurs anywhere in M_NR_MAG.
// For example, with M_NR_MAG "13", cards of warehouse 1 and 3 pass and those of warehouse 2 do
// not.
void default_filter() {
    if (M_NR_MAG.find_first_not_of(' ') == std::string::npos || !FILE_X("AS_FILTR.TXT")) return;
    // The lambda captures its own copy, so later changes to M_NR_MAG do not alter a filter that is
    // already set.
    const std::string mags = M_NR_MAG;
    // The second argument is the filter's text form, passed beside the callable.
    DBSETFILTER([mags] { return mags.find(field_text("MAG").front()) != std::string::npos; },
                "mag $ M_nr_mag");
}

}  // namespace stock

namespace {

// The key still answers DE_REFRESH, so the list is redrawn after the message.
int unavailable() {
    function_unavailable();
    return DE_REFRESH;
}

// Order 1 on the first card of the operator's first warehouse, or of the main warehouse.
void start() {
    ORDSETFOCUS(1);
    // Takes the first non-space character of M_NR_MAG, so "  25" gives "2". When M_NR_MAG is
    // blank, the first character of J_MAG_GLOW is used instead.
    const std::string mag = M_NR_MAG.find_first_not_of(' ') == std::string::npos
                                ? J_MAG_GLOW.substr(0, 1)
                                : M_NR_MAG.substr(M_NR_MAG.find_first_not_of(' '), 1);
    // When no card seeks on that one-character key, the list starts at the top of order 1.
    if (!DBSEEK(mag)) DBGOTOP();
}

CardFile screen() {
    CardFile s;
    s.title = "           KARTOTEKA MAGAZYNOWA                                         F1-pomoc";
    s.keys_line = "F4-Edycja    F5-Dopisanie    F6-Filtr    F7-Szukanie    F8-Kasowanie     F9-Druk";
    s.keys_line_readonly = "                             F6-Filtr    F7-Szukanie                      F9-Druk";
    const bool r9w = has("REZERWA9W");
    // J_I3 "3" gives the quantity three decimals; any other value gives two.
    const std::string quantity = J_I3 == "3" ? "99999999.999" : "999999999.99";
    // columns, pictures and headings are parallel: entry i of each describes the same column.
    // Columns 6 and 7 take their values from s.code and not from their column text.
    s.columns = {"MAG", "INDEKS", "NAZWA", "JM", r9w ? "ILOSC-REZERWA9W" : "ILOSC", "CENA2", "0", "\" \""};
    s.pictures = {"!", "!!!!!!!!", std::string(30, '!'), "!!!", quantity, "9999999999.99", "99999", "X"};
    s.headings = {"M", "Indeks", "Nazwa", "jm", "    Ilosc", "  Cena brutto", "    %", "D"};
    // Sized to the columns so that code[i] belongs to column i; only entries 6 and 7 are set.
    s.code.resize(s.columns.size());
    s.code[6] = [] {
        // When purchase prices are hidden, the margin column shows 0 instead of a computed
        // percent.
        if (!purchase_shown()) return Value(platform::Decimal(0));
        return Value(margin_percent(field_number("CENA"), field_number("CENA0"), field_number("CENA_PZ")));
    };
    s.code[7] = [] {
        return Value(staleness_mark(DATE(), field_number("ILOSC"), FD("DATA_SD"), FD("DATA_PZ")));
    };
    s.fields = as_form_fields();
    s.form = {[](std::string_view c) { AS_ED_KOD(c); }, AS_ED_RESZTA};
    s.read = [] {
        AS_READ();
        show_scanner_mark();
    };
    s.start = start;
    s.default_filter = default_filter;
    s.search = {{9, 0, "", true, {}}, {30, 11, "", false, {}}};
    // With KOD13 present, its order goes in second place, after the first search order and before
    // the 30-wide one.
    if (has("KOD13")) s.search.insert(s.search.begin() + 1, SearchOrder{13, 11, "", false, {}});
    s.search.push_back({8, 11, "Grupa     :", false, {}});
    s.help = key_help;
    s.keys = {
        {K_F2, card_movement, true},
        {K_F3, copy_cards},
        {K_F4, EDIT_AS, true},
        {K_F5, [] { return DOPISZ_AS(false); }, true},
        {K_ALT_F5, [] { return DOPISZ_AS(true); }, true},
        {K_F6, FILTR_AS},
        {K_F7, SZUKAJ_AS},
        {K_F8, delete_card, true},
        {K_CTRL_F8, delete_unused, true},
        {'*', delete_unused, true},
        {K_F9, [] { return AS_WYDRUK(); }},
        {K_F10, [] { return AS_WYDRUK("INWENTARYZACJA"); }},
        {K_F11, [] { return AS_WYDRUK("KLUCZ"); }},
        {K_ALT_L, group_change, true},
        {K_ALT_P, polish_names, true},
        {K_ALT_V, switch_purchase_prices},
        {K_SH_F2, raise_prices, true},
        {K_ALT_F6, change_vat, true},
        {K_SH_F6, statutory_vat, true},
        {K_SH_F7, gtu_change, true},
        {K_ALT_F7, cn_change, true},
        {static_cast<int>('$'), foreign_prices, true},
        {K_CTRL_F2, fill_barcodes, true},
        {K_ALT_F2, duplicate_barcodes},
        {K_CTRL_F9, price_checks},
        {K_ALT_F3, import_prices, true},
        {K_CTRL_F3, barcode_history},
        {K_ALT_F1, switch_scanner, false, false},
    };
    // In scanner mode a typed character starts a code; the screen's own keys ("*", "$") keep theirs.
    for (int k = 32; k < 256; ++k)
        if (std::none_of(s.keys.begin(), s.keys.end(), [k](const CardKey& c) { return c.key == k; }))
            s.keys.push_back({k, [k] { return scanned_code(k); }, true, true, [k] { return scanner_key(k); }});
    // Keys on the help list whose function this version lacks.
    for (int k : {K_ALT_B, K_ALT_G, K_ALT_H, K_ALT_M, K_ALT_Q, K_ALT_Y, K_ALT_W, K_F12, K_CTRL_F12,
                  K_ALT_F12, K_SH_F12, K_ALT_U,
                  static_cast<int>('@'), static_cast<int>('|'), K_CTRL_K})
        s.keys.push_back({k, unavailable});
    // The scanner keys are added only for characters 32–255 that no listed key already takes, so
    // '*' and '$' keep their own actions. Keys added after that loop, such as '@' and '|', reach
    // unavailable.
    return s;
}

}  // namespace

bool DBU_AS(std::string_view /*start*/) {
    SelectedArea keep;
    DBSELECTAREA("AS");
    // When `as` is not open, the screen is not shown at all.
    if (!USED()) return false;
    const CardFile s = screen();
    return card_file(s);
}

}  // namespace sklad
