// The stock card's form: the card into the M_ variables and back, and the routines that draw
// and read its fields.
#include <map>

#include "data/access.h"
#include "data/engine.h"
#include "operators/rights.h"
#include "platform/text/cp852.h"
#include "session/memvar.h"
#include "session/operator.h"
#include "session/screens.h"
#include "session/settings.h"
#include "stock/as_barcode.h"
#include "stock/as_form.h"
#include "stock/as_rules.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/forms.h"
#include "screens/record_form.h"

namespace sklad {

using platform::Date;
using platform::Decimal;
using platform::Value;

namespace stock {

namespace {

// What AS_READ put into the variables: the card and the values shown. AS_REP writes only the
// fields whose variables differ, so another copy's posting meanwhile survives the edit.
struct Shown {
    // recno ties the snapshot to one record; on any other record every variable is treated as
    // changed.
    long recno = 0;
    // Maps field names, without the M_ prefix, to the values shown on the form.
    std::map<std::string, Value> values;
};

// One snapshot is shared by AS_READ, AS_ZER and as_write_locked; reading or blanking a card
// replaces it.
Shown& shown() {
    static Shown s;
    return s;
}

// The candidate fields in form order; as_form_fields keeps only those the open table has.
const std::vector<std::string> kAllFields = {
    "MAG",     "INDEKS",   "NAZWA",    "NAZWA1",  "JM",       "SWW",      "PKWIU",    "PODATEK0", "T_W_O_K",
    "PODGRUPA", "GR_TOW",  "ATEST",    "PRODUCENT", "KRAJ",   "NR_SERII", "CENA0",    "CENA_PZ",  "CENA",
    "CENA2",   "CENAM",    "CENA2M",   "CENA3",   "CENA_UZ",  "UPUST0",   "N_BO_I",   "N_P_I",    "N_R_I",
    "B_BO_I",  "B_P_I",    "B_R_I",    "B_R_I_SD", "ILOSC",   "REZERWA",  "REZERWA0", "REZERWA9", "REZERWA9W",
    "S_Z_PZ",  "DATA_PZ",  "RD_PZ",    "NRD_PZ",  "TEZ_PZ",   "ILOSC_PZ", "DATA_SD",  "ILOSC_SD", "ODB",
    "TEZ",     "PMIN",     "PMAX",     "PZAM",    "DATA_INI", "DATA_BO",  "DATA_ZB",  "KOD13",    "OFERTA"};

// A field's variable is its name with M_ in front: NAZWA becomes M_NAZWA.
std::string var(std::string_view field) { return "M_" + std::string(field); }

}  // namespace

bool has(std::string_view field) { return FIELDPOS(field) > 0; }

// A variable of another type reads as an empty string, just as a missing one does.
std::string var_text(std::string_view field) {
    const std::optional<Value> v = memvar_get(var(field));
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return "";
}

Decimal var_number(std::string_view field) {
    const std::optional<Value> v = memvar_get(var(field));
    if (v && std::holds_alternative<Decimal>(*v)) return std::get<Decimal>(*v);
    return Decimal(0);
}

void var_put(std::string_view field, const Value& v) { memvar_put(var(field), v); }

// The picture follows the field's width. Width 10 with 2 decimals gives 7 nines, a point and 2
// nines; a field not found in the structure uses 10 and 2, and a decimals argument of 0 or more
// overrides the field's own.
std::string number_picture(std::string_view field, int decimals) {
    int width = 10, dec = 2;
    for (const FieldDef& d : DBSTRUCT())
        if (d.name == field) width = d.width, dec = d.decimals;
    if (decimals >= 0) dec = decimals;
    // There is always at least one whole digit: width 3 with 2 decimals still gives "9.99".
    const int whole = std::max(1, width - (dec > 0 ? dec + 1 : 0));
    return std::string(static_cast<std::size_t>(whole), '9') + (dec > 0 ? "." + std::string(std::size_t(dec), '9') : "");
}

bool purchase_shown() { return PRAWA(9) && show_purchase_prices; }

bool own_warehouse(std::string_view mag) {
    // A blank warehouse list means the operator is not restricted.
    if (M_NR_MAG.find_first_not_of(' ') == std::string::npos) return true;
    // Only mag's first character is looked up. With the list "AB" the operator works on "A" and
    // "B", and never on an empty or blank warehouse.
    return !mag.empty() && mag != " " && M_NR_MAG.find(mag.front()) != std::string::npos;
}

bool card_in_use() {
    // Fields the table lacks are skipped, so the answer rests only on the fields the table has.
    for (const char* f : {"B_BO_I", "B_P_I", "B_R_I", "ILOSC"})
        if (has(f) && !field_number(f).is_zero()) return true;
    return false;
}

bool card_reserved() {
    for (const char* f : {"REZERWA", "REZERWA0", "REZERWA9"})
        if (has(f) && !field_number(f).is_zero()) return true;
    return false;
}

Decimal shown_quantity() {
    Decimal q = field_number("ILOSC");
    if (has("REZERWA9W")) q -= field_number("REZERWA9W");
    return q;
}

std::string as_code(std::string_view code) {
    std::string c(code);
    // Leading blanks are dropped; an all-blank code becomes empty (find gives npos, capped by min)
    // before it is padded again.
    c.erase(0, std::min(c.size(), c.find_first_not_of(' ')));
    c = platform::text::upper_852(c);
    // Width 8 is used when INDEKS is not in the structure, and a longer code is cut to the width.
    int width = 8;
    for (const FieldDef& d : DBSTRUCT())
        if (d.name == "INDEKS") width = d.width;
    c.resize(static_cast<std::size_t>(width), ' ');
    return c;
}

bool as_write_locked() {
    Shown& s = shown();
    // Unchanged values are skipped only when the snapshot is of this same record; after AS_ZER, or
    // on another record, every variable is written.
    const bool same = s.recno == RECNO();
    // A blank VAT rate takes J_VAT.
    if (var_text("PODATEK0").find_first_not_of(' ') == std::string::npos) var_put("PODATEK0", J_VAT);
    if (has("T_W_O_K")) {
        std::string g = var_text("T_W_O_K");
        const std::size_t w = g.size();
        // The group is left-aligned within its own width: " A1" becomes "A1 ".
        g.erase(0, std::min(g.size(), g.find_first_not_of(' ')));
        g.resize(w, ' ');
        var_put("T_W_O_K", g);
    }
    if (has("DATA_INI")) {
        const std::optional<Value> d = memvar_get("M_DATA_INI");
        const bool empty = !d || !std::holds_alternative<Date>(*d) || std::get<Date>(*d).empty();
        // Today's date is put in only when both the variable and the stored creation date are
        // empty.
        if (empty && FD("DATA_INI").empty()) var_put("DATA_INI", DATE());
    }
    for (const std::string& f : as_form_fields()) {
        const std::optional<Value> now = memvar_get(var(f));
        if (!now) continue;
        auto was = s.values.find(f);
        if (same && was != s.values.end() && was->second == *now) continue;  // not the operator's change
        // When name_is_guarded holds for the stored name, NAZWA is written only for an operator
        // with right 1.
        if (f == "NAZWA" && name_is_guarded(field_text("NAZWA")) && !PRAWA(1)) continue;
        FIELDPUT(f, *now);
        // The snapshot takes each written value, so a second write of the same form without a new
        // read writes only the later changes.
        s.values[f] = *now;
    }
    s.recno = RECNO();
    DBCOMMIT();
    DBUNLOCK();
    // ZROB_KOD13 gets the key as stored, after the write and the unlock.
    ZROB_KOD13(field_text("MAG"), field_text("INDEKS"));
    // The result is always true; every refusal happens in the callers before this.
    return true;
}

}  // namespace stock

using namespace stock;

const std::vector<std::string>& as_form_fields() {
    // One static vector is rebuilt on each call, so any reference kept from an earlier call sees
    // the newest list.
    static std::vector<std::string> present;
    present.clear();
    for (const std::string& f : kAllFields)
        if (has(f)) present.push_back(f);
    return present;
}

void AS_READ() {
    // The snapshot is taken from the variables form_read filled, so it matches what the form
    // shows.
    form_read(as_form_fields());
    Shown& s = shown();
    s.recno = RECNO();
    s.values.clear();
    for (const std::string& f : as_form_fields())
        if (const std::optional<Value> v = memvar_get(var(f))) s.values[f] = *v;
    // The price part starts from the card just read, so it must follow the read.
    price_form_start();
}

void AS_ZER() {
    form_blank(as_form_fields());
    // A blank form has no snapshot, so the next write treats every field as changed.
    shown() = Shown{};
    var_put("PODATEK0", J_VAT);
    var_put("S_Z_PZ", std::string("Z"));
    price_form_start();
}

bool AS_REP() {
    const std::string stored = field_text("MAG");
    // A blank stored warehouse may be taken over by anyone, but the warehouse typed must be the
    // operator's own.
    if (!(stored == " " || own_warehouse(stored)) || !own_warehouse(var_text("MAG"))) {
        _OKNO_("To nie jest twoj magazyn");
        return false;
    }
    if (!REC_LOCK(30)) return false;  // the lock reads the card again
    return as_write_locked();
}

void AS_ED_KOD(std::string_view colour, bool no_check) {
    DISPOUTAT(0, 0, "Magazyn           :");
    std::function<bool()> valid;
    // When checks are on, a warehouse of "0" is refused.
    if (!no_check) valid = [] { return var_text("MAG") != "0"; };
    // Unchecked, the warehouse takes @!; checked, the "!" picture makes it a single upper-case
    // character.
    __GET(0, 20, "M_MAG", no_check ? "@!" : "!", valid, {}, colour);
    DISPOUTAT(0, 30, "Indeks :");
    __GET(0, 39, "M_INDEKS", "@!", {}, {}, colour);
}

namespace {

// A WHEN block that always fails, so a field is shown but can never be entered.
auto never() {
    return [] { return false; };
}

// The right-hand panel: year and period quantities, stock, supplier, barcode, maker.
void quantity_panel(std::string_view colour) {
    // Three decimals when J_I3 is "3", otherwise two; both pictures are 13 characters wide.
    const std::string pic = J_I3 == "3" ? "999999999.999" : "9999999999.99";
    struct Row {
        int row;
        const char* label;
        const char* field;
    };
    for (const Row& r : {Row{0, "BO roku   :  ", "N_BO_I"}, Row{1, "Przyjeto  : +", "N_P_I"},
                         Row{2, " Wydano    : -", "N_R_I"}, Row{4, "BO okresu :  ", "B_BO_I"},
                         Row{5, "Przyjeto  : +", "B_P_I"}, Row{6, " Wydano    : -", "B_R_I"},
                         Row{8, "Na stanie :  ", "ILOSC"}}) {
        if (!has(r.field)) continue;
        DISPOUTAT(r.row, 52, r.label);
        // Each value starts 14 columns after its label, at column 66.
        __GET(r.row, 52 + 14, var(r.field), pic, {}, never(), colour);
    }
    DISPOUTAT(3, 52, std::string(27, '-'));
    DISPOUTAT(7, 52, std::string(27, '-'));
    const bool edit = PRAWA(7) || PRAWA(8);
    // Supplier, barcode and maker can be entered only with right 7 or 8.
    auto when = [edit] { return edit; };
    if (has("ODB")) {
        DISPOUTAT(9, 52, "Dostawca  :");
        __GET(9, 64, "M_ODB", "@!", {}, when, colour);
    }
    if (has("KOD13")) {
        DISPOUTAT(11, 53, "Kod13     : ");
        // A typed code is stored as the number it is (digits only) and a scale label cut to the item.
        auto valid = [] {
            // The result is padded back to the variable's width so the GET keeps its length, and
            // the field is always accepted.
            std::string code = scale_label(stored_barcode(var_text("KOD13"), J_KOD13ZN == "T"), J_KOD13W).item_code;
            code.resize(var_text("KOD13").size(), ' ');
            var_put("KOD13", code);
            return true;
        };
        // @S15 scrolls the code through a 15-column window.
        __GET(11, 65, "M_KOD13", "@S15", valid, when, colour);
    }
    if (has("PRODUCENT")) {
        DISPOUTAT(12, 53, "Producent :");
        __GET(12, 65, "M_PRODUCENT", "@S14", {}, when, colour);
    }
}

}  // namespace

void AS_ED_RESZTA(std::string_view colour) {
    const bool edit = PRAWA(7) || PRAWA(8);
    auto when = [edit] { return edit; };
    DISPOUTAT(1, 0, "Nazwa             :");
    __GET(1, 20, "M_NAZWA", "", {}, when, colour);
    // NAZWA1 has no label and takes row 2 from column 0 in a 50-column scrolling window.
    if (has("NAZWA1")) __GET(2, 0, "M_NAZWA1", "@S50", {}, when, colour);
    DISPOUTAT(3, 0, "Jednostka miary   :");
    __GET(3, 20, "M_JM", "", {}, when, colour);
    DISPOUTAT(3, 25, "PKWiU:");
    __GET(3, 32, "M_PKWIU", "", {}, when, colour);
    if (purchase_shown()) purchase_block(colour, edit);
    price_table(colour, edit);
    if (has("DATA_INI")) {
        DISPOUTAT(12, 0, "Data zalozenia    :");
        __GET(12, 20, "M_DATA_INI", "", {}, when, colour);
    }
    // The last receipt and the last retail sale.
    std::string last = var_text("S_Z_PZ") + " ";
    // Without a date value the line shows no date.
    if (const std::optional<Value> d = memvar_get("M_DATA_PZ"); d && std::holds_alternative<Date>(*d))
        last += std::get<Date>(*d).dmy();
    // Quantities are printed 12 wide with 3 decimals.
    last += " " + var_text("RD_PZ") + "-" + var_text("NRD_PZ") + " " + var_number("ILOSC_PZ").str(12, 3);
    DISPOUTAT(13, 0, "Ostatni PZ: " + last);
    DISPOUTAT(13, 56, var_number("ILOSC_SD").str(12, 3) + " SD");
    quantity_panel(colour);
}

// A variant of the form in which name, unit, PKWiU and group are always enterable and upper-cased,
// with no rights check.
void AS_ED0_RESZTA(std::string_view colour) {
    DISPOUTAT(1, 0, "Nazwa             :");
    __GET(1, 20, "M_NAZWA", "@!", {}, {}, colour);
    DISPOUTAT(3, 0, "Jednostka miary   :");
    __GET(3, 20, "M_JM", "@!", {}, {}, colour);
    DISPOUTAT(3, 25, "PKWiU:");
    __GET(3, 32, "M_PKWIU", "@!", {}, {}, colour);
    DISPOUTAT(4, 0, "Grupa             :");
    __GET(4, 20, "M_T_W_O_K", "@!", {}, {}, colour);
    if (has("PODGRUPA")) {
        DISPOUTAT(4, 30, "Podgrupa:");
        __GET(4, 40, "M_PODGRUPA", "@!", {}, {}, colour);
    }
    if (has("GR_TOW")) {
        DISPOUTAT(5, 0, "GTU               :");
        __GET(5, 20, "M_GR_TOW", "@!", {}, {}, colour);
    }
}

}  // namespace sklad
