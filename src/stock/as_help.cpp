// The item picker: the framed list over `as` that F1 opens on item fields.
#include "data/access.h"
#include "data/catalogue.h"
#include "data/engine.h"
#include "operators/rights.h"
#include "platform/text/cp852.h"
#include "screens/browse_list.h"
#include "screens/help.h"
#include "session/memvar.h"
#include "session/operator.h"
#include "session/program.h"
#include "session/screens.h"
#include "session/settings.h"
#include "stock/as_barcode.h"
#include "stock/as_form.h"
#include "stock/as_help.h"
#include "stock/as_rules.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"

namespace sklad {

using namespace stock;
using platform::Decimal;
using platform::Value;

namespace stock {

// One context is shared by every picker call; AS_HELP sets and resets its receipt flag on each
// call.
ItemPickerContext& item_picker_context() {
    static ItemPickerContext c;
    return c;
}

namespace {

// The last card picked, where the next picker starts when no line names one.
struct Last {
    // Warehouse and code as stored, which is the key DBSEEK uses in order 1.
    std::string key;
};
Last& last_pick() {
    static Last l;
    return l;
}

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// Issues and moves that are not orders show only what can be issued.
std::function<bool()> issue_filter() {
    const ItemPickerContext& c = item_picker_context();
    // Only issues that are not orders are filtered; every other call shows all the cards.
    if (!c.issue || c.order) return {};
    // Cards in the J_MAG_U or J_MAG_UU warehouses always pass.
    const std::string service = J_MAG_U + J_MAG_UU;
    auto in = [](const std::string& set, const std::string& mag) {
        // A blank warehouse is in no set; only its first character is looked up.
        return !blank(mag) && set.find(mag.front()) != std::string::npos;
    };
    if (!blank(M_NR_MAG)) {
        const std::string mags = M_NR_MAG;
        // When J_DOP_UJEM is anything but "N", the operator's own warehouses show even at zero or
        // negative stock.
        const bool below_zero = J_DOP_UJEM != "N";
        return [=] {
            const std::string mag = field_text("MAG");
            if (in(service, mag)) return true;
            return in(mags, mag) && (below_zero || field_number("ILOSC") > Decimal(0));
        };
    }
    // An unrestricted operator sees cards with stock above zero whose name does not start with #
    // and whose warehouse is not in J_MAG_K.
    const std::string cost = J_MAG_K;
    return [=] {
        const std::string mag = field_text("MAG");
        if (in(service, mag)) return true;
        return field_number("ILOSC") > Decimal(0) && field_text("NAZWA").front() != '#' && !in(cost, mag);
    };
}

}  // namespace

void AS_INIBROWSE(BrowseList& l) {
    const ItemPickerContext& c = item_picker_context();
    Browse& b = *l.browse;
    // The separators are turned into code page 852 for the console.
    b.set_head_sep(std::string("─┬─"_852));
    b.set_col_sep(std::string(" │ "_852));
    b.set_foot_sep(std::string("─┴─"_852));
    b.add_column(TBCOLUMNNEW("D", [] {
        // The first column is staleness_mark's sign from today, the stock and the last sale and
        // receipt dates.
        return Value(staleness_mark(DATE(), field_number("ILOSC"), FD("DATA_SD"), FD("DATA_PZ")));
    }));
    // The group column appears only when as_group_order is positive and the table has T_W_O_K.
    if (as_group_order() > 0 && has("T_W_O_K")) b.add_column(TBCOLUMNNEW("Grupa", "T_W_O_K"));
    b.add_column(TBCOLUMNNEW("M", "MAG"));
    b.add_column(TBCOLUMNNEW("Indeks", "INDEKS"));
    b.add_column(TBCOLUMNNEW("Nazwa", "NAZWA"));
    const std::string quantity = J_I3 == "3" ? "99999999.999" : "999999999.99";
    b.add_column(TBCOLUMNNEW("Ilosc", [] { return Value(shown_quantity()); }, quantity));
    // The average purchase price is shown only on a receipt, and only with right 9.
    if (c.receipt && PRAWA(9)) b.add_column(TBCOLUMNNEW("Cena sredn", "CENA0", "9999999.99"));
    // Gross or net selling price, as the context says.
    if (c.gross) b.add_column(TBCOLUMNNEW("Cena + VAT", "CENA2", "9999999.99"));
    else b.add_column(TBCOLUMNNEW("CENA NETTO", "CENA", "9999999.99"));
}

namespace {

// F6: the cards whose name holds a keyword, in a list of their own.
int keyword_list(BrowseList& l) {
    // Twenty blanks set the input width.
    memvar_new("M_SLOWO", std::string(20, ' '));
    const ScreenImage under = SAVESCREEN();
    SCROLL(24, 0, 24, 79);
    DISPOUTAT(24, 0, "Słowo kluczowe w nazwie:"_852);
    __GET(24, 25, "M_SLOWO", "@!");
    SETCURSOR(SC_NORMAL);
    READMODAL();
    SETCURSOR(SC_NONE);
    RESTSCREEN(under);
    std::string word = std::get<std::string>(*memvar_get("M_SLOWO"));
    memvar_release("M_SLOWO");
    // Trailing and leading blanks are both dropped. The word comes in upper case through @! and is
    // matched against the upper-cased name.
    word.erase(word.find_last_not_of(' ') + 1);
    word.erase(0, std::min(word.size(), word.find_first_not_of(' ')));
    if (LASTKEY() == K_ESC || word.empty()) return BL_REFRESH;
    const std::string previous = DBFILTER();
    // The keyword filter is joined to the issue filter, so the sub-list never shows a card the
    // main list hides.
    const std::function<bool()> base = issue_filter();
    DBSETFILTER([word, base] {
        return (!base || base()) && platform::text::upper_852(field_text("NAZWA")).find(word) != std::string::npos;
    });
    const long here = RECNO();
    DBGOTOP();
    // When nothing matches, the issue filter alone is put back and the pointer returns.
    if (EOF()) {
        _OKNO_("Nie znalazlem");
        DBCLEARFILTER();
        if (base) DBSETFILTER(base);
        DBGOTO(here);
        return BL_REFRESH;
    }
    BrowseList sub = make_browse_list(5, 3, 20, 76);
    AS_INIBROWSE(sub);
    // On a choice the pointer stays on the chosen card, and BL_LEAVE ends the main list with it.
    const bool chosen = browse_loop(sub);
    DBCLEARFILTER();
    if (base) DBSETFILTER(base);
    if (!chosen) DBGOTO(here);
    l.chosen = chosen;
    return chosen ? BL_LEAVE : BL_REFRESH;
}

// F5: a new card between the previous card (order 1) and this one, with a proposed code.
int quick_add() {
    if (EOF()) {
        _OKNO_("Koniec bazy");
        return BL_REFRESH;
    }
    const long here = RECNO();
    // Order 1 runs by warehouse and code; the proposal lies between the previous card's code a and
    // this card's code b.
    const int order = ORDSETFOCUS(1);
    const std::string mag = field_text("MAG"), b = field_text("INDEKS");
    DBSKIP(-1);
    if (BOF()) {
        ORDSETFOCUS(order);
        DBGOTO(here);
        _OKNO_("Poczatek bazy");
        return BL_REFRESH;
    }
    const std::string a = field_text("INDEKS");
    // same tells proposed_code whether the two neighbours share a warehouse.
    const bool same = field_text("MAG") == mag;
    ORDSETFOCUS(order);
    // Order and pointer are restored before the name is read, so the proposed name is this card's.
    DBGOTO(here);
    // The proposal is cut to the width of the code field.
    memvar_new("M_NINDEKS", proposed_code(a, b, same).substr(0, b.size()));
    memvar_new("M_NNAZWA", field_text("NAZWA"));
    if (has("KOD13")) memvar_new("M_NKOD13", std::string(field_text("KOD13").size(), ' '));
    const MemvarsReleased release{"M_NINDEKS", "M_NNAZWA", "M_NKOD13"};
    const ScreenImage under = SAVESCREEN();
    SCROLL(24, 0, 24, 79);
    // A blank code is refused while typing.
    __GET(24, 0, "M_NINDEKS", "@!", [] { return !blank(std::get<std::string>(*memvar_get("M_NINDEKS"))); });
    __GET(24, 9, "M_NNAZWA", "@S30");
    if (has("KOD13")) {
        DISPOUTAT(24, 41, "KOD kreskowy:");
        __GET(24, 55, "M_NKOD13", "@S13");
    }
    SETCURSOR(SC_NORMAL);
    READMODAL();
    SETCURSOR(SC_NONE);
    RESTSCREEN(under);
    if (LASTKEY() == K_ESC) return BL_REFRESH;
    // The typed code is normalised as the stock form does it: leading blanks dropped, upper case,
    // padded.
    const std::string code = as_code(std::get<std::string>(*memvar_get("M_NINDEKS")));
    // When a card with this key exists, it is shown instead of being created twice.
    if (const long there = other_card(mag, code, 0)) {
        _OKNO_("Masz taki indeks");
        DBGOTO(there);
        return BL_REFRESH;
    }
    if (!OKNO("Utworzyc kartoteke ?", "T")) return BL_REFRESH;
    // The template's description, read before the append moves the pointer.
    std::vector<std::pair<std::string, Value>> copied;
    // Only description fields are copied from this card; prices and quantities are not.
    for (const char* f : {"NAZWA1", "JM", "PKWIU", "PODATEK0", "T_W_O_K", "ODB"})
        if (has(f)) copied.emplace_back(f, FIELDGET(f));
    // The key is checked again under the table lock, so two workstations cannot append the same
    // code.
    if (!FIL_LOCK(15)) {
        busy();
        return BL_REFRESH;
    }
    if (const long there = other_card(mag, code, 0)) {  // another copy was quicker
        DBUNLOCK();
        _OKNO_("Masz taki indeks");
        DBGOTO(there);
        return BL_REFRESH;
    }
    if (!ADD_REC(15)) {
        DBUNLOCK();
        busy();
        return BL_REFRESH;
    }
    FIELDPUT("MAG", mag);
    FIELDPUT("INDEKS", code);
    FIELDPUT("NAZWA", *memvar_get("M_NNAZWA"));
    for (const auto& [f, v] : copied) FIELDPUT(f, v);
    // OP is set to 1 where the table has it.
    if (has("OP")) FIELDPUT("OP", Decimal(1));
    if (has("DATA_INI")) FIELDPUT("DATA_INI", DATE());
    if (has("KOD13")) {  // stored as the stock-card form stores a typed code
        const auto typed = memvar_get("M_NKOD13");
        std::string code = scale_label(
            stored_barcode(typed && std::holds_alternative<std::string>(*typed) ? std::get<std::string>(*typed) : "",
                           J_KOD13ZN == "T"),
            J_KOD13W)
            .item_code;
        code.resize(field_text("KOD13").size(), ' ');
        FIELDPUT("KOD13", code);
    }
    // The table lock covers the second check, the append and the writes, up to the commit.
    DBCOMMIT();
    DBUNLOCK();
    return BL_REFRESH;
}

}  // namespace

bool AS_STERUJPRZEGL(BrowseList& l) {
    l.search.orders = {{9, 0, "", true, {}}, {30, 11, "", false, {}}};
    // The KOD13 search entry goes second, and only when the table has the field.
    if (has("KOD13")) l.search.orders.insert(l.search.orders.begin() + 1, SearchOrder{13, 11, "", false, {}});
    l.search.orders.push_back({8, 11, "Grupa     :", false, {}});
    // F5 and F6 are handled here; any other key returns BL_UNKNOWN.
    l.keys = [&l](int key) {
        if (key == K_F5) return quick_add();
        if (key == K_F6) return keyword_list(l);
        return BL_UNKNOWN;
    };
    return browse_loop(l);
}

}  // namespace stock

bool AS_HELP() {
    const int area = SELECT("AS");
    // Without an open AS area the picker does nothing.
    if (area == 0) return false;
    const int before = SELECT();
    DBSELECTAREA(area);
    ItemPickerContext& c = item_picker_context();
    // Help contexts 501 and 513 open the picker as a receipt.
    if (POMOC == 501 || POMOC == 513) c.receipt = true;
    // Gross prices are the default when J_CENA_BRU is "T" and M_K_E is not "E", unless a caller
    // has set gross_set.
    if (!c.gross_set) c.gross = J_CENA_BRU == "T" && M_K_E != "E";
    const std::function<bool()> filter = issue_filter();
    if (filter) DBSETFILTER(filter, "");
    // Where the picker starts: the line's card, the last card picked, the document's warehouse.
    const std::string line = M_MAG.substr(0, 1) + M_INDEKS;
    // The start is sought in order 1 and then shown in the table's own order. A line with
    // warehouse A and code X seeks A+X, then the last pick, then the first card of warehouse A.
    const int order = INDEXORD();
    ORDSETFOCUS(1);
    const bool found = (!blank(M_INDEKS) && DBSEEK(line)) || (!last_pick().key.empty() && DBSEEK(last_pick().key)) ||
                       DBSEEK(M_MAG.substr(0, 1));
    // When nothing matches, the picker starts at the top.
    if (!found) DBGOTOP();
    // An INDEXORD of 0 leaves the table on order 1.
    if (order > 0) ORDSETFOCUS(order);
    BrowseList l = make_browse_list(3, 1, 22, 78);
    AS_INIBROWSE(l);
    const bool chosen = AS_STERUJPRZEGL(l);
    if (filter) DBCLEARFILTER();
    if (chosen && !EOF()) {
        // The picked code goes into GET_DATA and into the variable of the field being read.
        GET_DATA = field_text("INDEKS");
        last_pick().key = field_text("MAG") + field_text("INDEKS");
        const std::string field = READVAR();
        if (!field.empty() && memvar_exists(field)) {
            memvar_put(field, GET_DATA);
            __KEYBOARD({K_ENTER});  // the read moves past the filled field
        }
    }
    // receipt is reset after each call, so the next call decides it again.
    c.receipt = false;
    // On a choice the AS area stays selected with its pointer on the card; otherwise the caller's
    // area comes back.
    if (!chosen) DBSELECTAREA(before);
    return chosen;
}

void AS_REJESTRUJ() {
    // The picker answers F1 in help contexts 1, 13, 20, 501 and 513.
    for (int pomoc : {1, 13, 20, 501, 513}) help_register(pomoc, [] { AS_HELP(); });
}

}  // namespace sklad
