// The bulk price and VAT tools of the stock-card screen: Shift-F2 raise, Alt-F6 VAT change,
// Shift-F6 statutory change, Shift-F7 GTU, Alt-F7 CN and "$" foreign price. Each changes every
// matching card or none: it takes the table lock first, so no other copy is half-way through a
// card meanwhile and a busy table changes nothing.
#include <functional>
#include <vector>

#include "platform/text/basic.h"
#include "data/access.h"
#include "data/engine.h"
#include "data/settings_file.h"
#include "platform/text/cp852.h"
#include "operators/operators.h"
#include "operators/rights.h"
#include "printing/podglad.h"
#include "printing/wydruk.h"
#include "screens/record_form.h"
#include "session/memvar.h"
#include "session/settings.h"
#include "stock/as_form.h"
#include "stock/as_prices.h"
#include "stock/as_rules.h"
#include "stock/as_tools.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/prices.h"

namespace sklad::stock {

using platform::Decimal;

// Shown by each_card when the table lock cannot be taken.
void busy();

namespace {

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// The memvar holds "T" once it is trimmed; anything else, including blank, is no.
bool yes(const char* name) { return platform::text::trim(memvar_text(name)) == "T"; }

// Writes only when the value differs, so an unchanged field is not rewritten.
void put_if_changed(const char* field, const Decimal& value) {
    if (field_number(field) != value) FIELDPUT(field, value);
}

}  // namespace

// Level 1 above the lowest level never survives a bulk write.
bool cap_card_fields() {
    // Returns false, with nothing written, when the table has no level-1 fields or when cap_lowest
    // leaves the prices as they are.
    if (!has("CENAM") || !has("CENA2M")) return false;
    LevelPrices p{field_number("CENA"), field_number("CENA2"), field_number("CENAM"), field_number("CENA2M")};
    if (!cap_lowest(p)) return false;
    FIELDPUT("CENAM", p.cenam);
    FIELDPUT("CENA2M", p.cena2m);
    return true;
}

// Runs `match` and then `change` on each card of the own warehouses, under the table lock. It
// returns how many cards `change` reported as changed, or -1 when the lock was not taken. Each
// counted card is then passed through cap_card_fields. At the end it commits, unlocks, and
// restores the index order and the current record.
long each_card(const std::function<bool()>& match, const std::function<bool()>& change) {
    if (!FIL_LOCK(5.0)) {  // 10 half-second attempts
        busy();
        return -1;
    }
    const long here = RECNO();
    const int order = ORDSETFOCUS(0);
    // Record numbers first: a change of an indexed field would move the card under an index walk.
    std::vector<long> records;
    // Cards of other warehouses never reach `match`. Order 0 walks the records in their natural
    // order.
    DBEVAL([&] { records.push_back(RECNO()); }, [] { return own_warehouse(field_text("MAG")); });
    long changed = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // A progress window appears at cards 0, 200, 400 and so on.
        if (i % 200 == 0)
            _OKNO_("Zmieniam " + std::to_string(i) + " z " + std::to_string(records.size()) + " ...", "...");
        DBGOTO(records[i]);
        // A card that `change` reports as unchanged is neither counted nor capped.
        if (!match() || !change()) continue;
        cap_card_fields();
        ++changed;
    }
    // The writes are committed while the lock is still held.
    DBCOMMIT();
    DBUNLOCK();
    ORDSETFOCUS(order);
    DBGOTO(here);
    return changed;
}

// A negative count means the table was busy, so nothing is shown. A count of 0 still shows
// "Zmienilem 0 pozycji".
void report_changed(long count) {
    if (count >= 0) _OKNO_("Zmienilem " + std::to_string(count) + " pozycji", 2.0);
}

// ---- Shift-F2

int raise_prices() {
    if (!PRAWA(1)) {
        _OKNO_("NIE MASZ PRAWA");
        return DE_REFRESH;
    }
    // The supplier comes from the current card. A blank supplier, or a table without ODB, makes
    // every card match.
    const std::string odb = has("ODB") ? field_text("ODB") : "";
    memvar_new("M_PODWYZKA", Decimal(0));
    const MemvarsReleased release{"M_PODWYZKA"};
    const bool ok = form_box(10, 10, 12, 70, {[odb](std::string_view) {
                                 DISPOUTAT(11, 11, "Dostawca: " + odb + "          Podniesc ceny o");
                                 // The get starts one column after the label. The label is 10
                                 // columns for "Dostawca: ", plus the supplier's width, plus 25
                                 // for the rest, with a one-column gap. With an 8-character
                                 // supplier the get sits at column 55, and the "%" goes two
                                 // columns later, past the "99" field.
                                 __GET(11, 11 + 10 + int(odb.size()) + 26, "M_PODWYZKA", "99");
                                 DISPOUTAT(11, 11 + 10 + int(odb.size()) + 28, "%");
                             }});
    const Decimal k = memvar_number("M_PODWYZKA");
    // A zero raise, a cancelled box or a refused administrator password changes nothing.
    if (!ok || k.is_zero() || !administrator_password()) return DE_REFRESH;
    report_changed(each_card([odb] { return blank(odb) || field_text("ODB") == odb; },
                             [k] {
                                 const Decimal net = gross_of(field_number("CENA"), k);  // the same one-step rounding
                                 // A raise that rounds back to the same net price leaves the card
                                 // uncounted.
                                 if (net == field_number("CENA")) return false;
                                 FIELDPUT("CENA", net);
                                 // The gross price is recomputed from the new net price at the
                                 // card's own VAT rate.
                                 put_if_changed("CENA2", gross_of(net, vat_rate(field_text("PODATEK0"))));
                                 return true;
                             }));
    return DE_REFRESH;
}

// ---- the conditions box of Alt-F6, Shift-F7 and Alt-F7

namespace {

// The memvar of each condition, with its width, which is also the width of its get.
const std::vector<std::pair<const char*, std::size_t>> kConditions = {
    {"M_W_PKWIU", 10}, {"M_W_NPKWIU", 10}, {"M_W_MAG", 1}, {"M_W_IND", 8}, {"M_W_GR", 8}, {"M_W_NAZWA", 20}, {"M_W_ATEST", 10}};

void conditions_new() {
    for (const auto& [name, width] : kConditions) memvar_new(name, std::string(width, ' '));
}

// Rows `row` and `row + 1`; with `more` also the name and ATEST conditions on `row + 2`.
void conditions_box(int row, bool more) {
    DISPOUTAT(row, 11, "Warunki: PKWIU:");
    __GET(row, 27, "M_W_PKWIU", "@!");
    DISPOUTAT(row, 38, "~PKWiU");
    __GET(row, 45, "M_W_NPKWIU", "@!");
    DISPOUTAT(row, 56, "Mag:");
    __GET(row, 61, "M_W_MAG", "!");
    DISPOUTAT(row + 1, 11, "Indeks:");
    __GET(row + 1, 19, "M_W_IND", "@!");
    DISPOUTAT(row + 1, 29, "Grupa :");
    __GET(row + 1, 37, "M_W_GR", "@!");
    if (!more) return;
    DISPOUTAT(row + 2, 11, "W nazwie:");
    __GET(row + 2, 21, "M_W_NAZWA", "@!");
    DISPOUTAT(row + 2, 43, "Atest   :");
    __GET(row + 2, 53, "M_W_ATEST", "@!");
}

// The current card meets the conditions typed in the box.
std::function<bool()> conditions_match() {
    const std::string pkwiu = platform::text::trim(memvar_text("M_W_PKWIU")), not_pkwiu = platform::text::trim(memvar_text("M_W_NPKWIU")),
                      mag = memvar_text("M_W_MAG"), pattern = memvar_text("M_W_IND"), group = platform::text::trim(memvar_text("M_W_GR")),
                      name = platform::text::trim(memvar_text("M_W_NAZWA")), atest = platform::text::trim(memvar_text("M_W_ATEST"));
    return [=] {
        const std::string pk = has("PKWIU") ? field_text("PKWIU") : "";
        return (pkwiu.empty() || pk.rfind(pkwiu, 0) == 0) && (not_pkwiu.empty() || pk.rfind(not_pkwiu, 0) != 0) &&
               (blank(mag) || field_text("MAG") == mag) && code_matches(pattern, field_text("INDEKS")) &&
               (group.empty() || (has("T_W_O_K") && platform::text::trim(field_text("T_W_O_K")) == group)) &&
               (name.empty() || field_text("NAZWA").find(name) != std::string::npos) &&
               (atest.empty() || (has("ATEST") && field_text("ATEST").rfind(atest, 0) == 0));
    };
}

// The card's new code with its prices: net kept ("N") or gross kept; the name swapped when asked.
// Counts in `renamed` the cards whose name changed.
bool recode_card(const std::string& code, bool keep_net, bool rename, long& renamed) {
    // A new code rewrites the code and, for each level pair the table has, recomputes one price
    // from the other at the new rate. With `keep_net` the gross price follows the net. Renaming is
    // checked separately, so it also runs when the code stays the same. The result is what
    // each_card counts.
    bool changed = false;
    if (field_text("PODATEK0") != code) {
        FIELDPUT("PODATEK0", code);
        const Decimal r = vat_rate(code);
        for (const auto& [net, gross] : {std::pair{"CENA", "CENA2"}, std::pair{"CENAM", "CENA2M"}}) {
            if (!has(net) || !has(gross)) continue;
            if (keep_net)
                put_if_changed(gross, gross_of(field_number(net), r));
            else
                put_if_changed(net, net_of(field_number(gross), r));
        }
        changed = true;
    }
    if (rename) {
        const std::string name = field_text("NAZWA"), swapped = name_for_new_rate(name);
        if (swapped != name) {
            FIELDPUT("NAZWA", swapped);
            ++renamed;
            changed = true;
        }
    }
    return changed;
}

// A code as the table stores it: numeric codes right-aligned in the rules' width.
std::string written_code(const std::string& typed) {
    // A blank entry gives "", which the callers treat as no code given.
    if (blank(typed)) return "";
    return normalise_vat_code(typed, vat_code_rules());
}

}  // namespace

// ---- Alt-F6

int change_vat() {
    // Codes are 4 characters wide under one-decimal rules and 2 otherwise. The "from" field starts
    // with the current card's code, padded to that width.
    const std::size_t w = vat_code_rules().one_decimal ? 4 : 2;
    std::string old_code = field_text("PODATEK0");
    old_code.resize(w, ' ');
    memvar_new("M_VAT_Z", old_code);
    memvar_new("M_VAT_NA", std::string(w, ' '));
    memvar_new("M_W_NAZWY", std::string("N"));
    memvar_new("M_W_NB", std::string("N"));
    conditions_new();
    const MemvarsReleased release{"M_VAT_Z",  "M_VAT_NA", "M_W_NAZWY", "M_W_NB",    "M_W_PKWIU", "M_W_NPKWIU",
                                  "M_W_MAG", "M_W_IND",  "M_W_GR",    "M_W_NAZWA", "M_W_ATEST"};
    const bool ok = form_box(8, 10, 14, 70, {[](std::string_view) {
                                 DISPOUTAT(9, 11, "Zamiana podatku VAT z .. na .. %");
                                 __GET(9, 33, "M_VAT_Z", "@!");
                                 __GET(9, 39, "M_VAT_NA", "@!");
                                 conditions_box(10, false);
                                 DISPOUTAT(12, 11, "Zmienic nazwe { -,,;-}      [T/N]:");
                                 __GET(12, 46, "M_W_NAZWY", "!");
                                 DISPOUTAT(13, 11, "Zachowac cene netto/brutto  [N/B]:");
                                 __GET(13, 46, "M_W_NB", "!");
                             }});
    if (!ok) return DE_REFRESH;
    const std::string from = written_code(memvar_text("M_VAT_Z")), to = written_code(memvar_text("M_VAT_NA"));
    const bool rename = yes("M_W_NAZWY"), keep_net = platform::text::trim(memvar_text("M_W_NB")) == "N";
    // Equal codes are accepted only when renaming was asked for; then only the names of the cards
    // with that code change.
    if (from.empty() || to.empty() || (from == to && !rename)) {
        _OKNO_("NIE zmieniam");
        return DE_REFRESH;
    }
    if (!OKNO("Zmienic podatek VAT z " + from + " na " + to + " %", "N")) return DE_REFRESH;
    const std::function<bool()> conditions = conditions_match();
    long renamed = 0;
    // The card's PODATEK0 is compared as stored, which is why both codes pass through written_code
    // first.
    const long count = each_card([&] { return field_text("PODATEK0") == from && conditions(); },
                                 [&] { return recode_card(to, keep_net, rename, renamed); });
    // With renaming, the count shown is the number of renamed cards rather than recoded ones.
    report_changed(count < 0 ? count : rename ? renamed : count);
    return DE_REFRESH;
}

// ---- Shift-F6

int statutory_vat() {
    memvar_new("M_W_NAZWY", std::string("N"));
    memvar_new("M_W_NB", std::string("N"));
    const MemvarsReleased release{"M_W_NAZWY", "M_W_NB"};
    const bool ok = form_box(9, 10, 13, 70, {[](std::string_view) {
                                 DISPOUTAT(10, 11, "Zamiana podatku VAT 3->5,7->8,22->23");
                                 DISPOUTAT(11, 11, "Zmienic nazwe { -,,;-}      [T/N]:");
                                 __GET(11, 46, "M_W_NAZWY", "!");
                                 DISPOUTAT(12, 11, "Zachowac cene netto/brutto  [N/B]:");
                                 __GET(12, 46, "M_W_NB", "!");
                             }});
    if (!ok || !OKNO("Zmienic VAT 3->5,7->8,22->23", "N")) return DE_REFRESH;
    const bool rename = yes("M_W_NAZWY"), keep_net = platform::text::trim(memvar_text("M_W_NB")) == "N";
    const VatCodeRules rules = vat_code_rules();
    long renamed = 0;
    // Only the three historical rates move, compared by their numeric value; a code this rule does
    // not know ("13.5", 25) stays as it is.
    each_card([] { return true; },
              [&] {
                  const std::optional<std::string> to = statutory_code(field_text("PODATEK0"), rules);
                  if (to) return recode_card(*to, keep_net, rename, renamed);
                  // Passing the card's own code skips the VAT step in recode_card, so only the
                  // name can change.
                  return rename && recode_card(field_text("PODATEK0"), keep_net, true, renamed);
              });
    return DE_REFRESH;
}

// ---- Shift-F7 and Alt-F7

int code_change(const char* field, const char* prompt, const char* question) {
    // The memvar is "M_W_" plus the field, for example "M_W_GR_TOW", and it is sized to the
    // field's width in the table structure.
    if (!has(field)) return DE_REFRESH;
    const std::string var = std::string("M_W_") + field;
    std::size_t width = 2;
    for (const FieldDef& d : DBSTRUCT())
        if (d.name == field) width = static_cast<std::size_t>(d.width);
    memvar_new(var, std::string(width, ' '));
    conditions_new();
    const MemvarsReleased release{"M_W_GR_TOW", "M_W_KOD_CN", "M_W_PKWIU", "M_W_NPKWIU", "M_W_MAG",
                                  "M_W_IND",    "M_W_GR",     "M_W_NAZWA", "M_W_ATEST"};
    const bool ok = form_box(8, 10, 13, 70, {[&](std::string_view) {
                                 DISPOUTAT(9, 11, prompt);
                                 // The get sits one column past the prompt: "Daj kod GTU:" is 12
                                 // characters, so the get is at column 24.
                                 __GET(9, 11 + int(std::string_view(prompt).size()) + 1, var, "@!");
                                 conditions_box(10, true);
                             }});
    if (!ok || !OKNO(question, "N")) return DE_REFRESH;
    // The code keeps its padding as typed. A blank entry therefore writes blanks, clearing the
    // code on every matching card.
    const std::string code = memvar_text(var.c_str());
    report_changed(each_card(conditions_match(), [&] {
        if (field_text(field) == code) return false;
        FIELDPUT(field, code);
        return true;
    }));
    return DE_REFRESH;
}

int gtu_change() { return code_change("GR_TOW", "Daj kod GTU:", "Zmienic kod GTU ?"); }
int cn_change() { return code_change("KOD_CN", "Daj kod CN:", "Zmienic kod CN ?"); }

// ---- "$"

int foreign_prices() {
    if (!has("CENA3")) return DE_REFRESH;
    memvar_new("M_KURS", Decimal(0));
    memvar_new("M_WALUTA", J_WAL);
    memvar_new("M_W_MARZA", Decimal(0));
    memvar_new("M_W_RABAT", Decimal(0));
    const MemvarsReleased release{"M_KURS", "M_WALUTA", "M_W_MARZA", "M_W_RABAT"};
    const bool ok = form_box(9, 10, 12, 70, {[](std::string_view) {
                                 DISPOUTAT(10, 11, "Przeliczyc ceny3 po kursie:");
                                 __GET(10, 39, "M_KURS", "99999.999999");
                                 DISPOUTAT(10, 53, "Kod waluty:");
                                 __GET(10, 65, "M_WALUTA", "@!");
                                 DISPOUTAT(11, 11, std::string("             przyjąć marżę:"_852));
                                 __GET(11, 39, "M_W_MARZA", "999.99");
                                 DISPOUTAT(11, 47, "     rabat:");
                                 __GET(11, 59, "M_W_RABAT", "99.99");
                             }});
    if (!ok) return DE_REFRESH;
    const Decimal rate = memvar_number("M_KURS"), markup = memvar_number("M_W_MARZA"), discount = memvar_number("M_W_RABAT");
    // The price is divided by the rate: a rate of 0 or below would make nonsense of every card.
    if (rate <= Decimal(0)) {
        _OKNO_("Kurs musi byc wiekszy od zera", 2.0);
        return DE_REFRESH;
    }
    if (!OKNO("Przeliczyc cene3 po kursie " + platform::text::trim(rate.str(12, 6)) + " ?", "N")) return DE_REFRESH;
    const std::string currency = memvar_text("M_WALUTA");
    // Cards whose net price is zero or below are skipped.
    report_changed(each_card([] { return field_number("CENA") > Decimal(0); },
                             [&] {
                                 Decimal base = field_number("CENA");
                                 // A discount takes precedence over a markup. Net 200 with a 10
                                 // discount gives a base of 180. With a markup instead, the base
                                 // is the larger of CENA0 and CENA_PZ, raised: 50 and 40 with a 20
                                 // markup give 60. With neither, the base is the net price.
                                 if (!discount.is_zero())
                                     base = base * (Decimal(1) - discount / Decimal(100));
                                 else if (!markup.is_zero())
                                     base = MOJMAX(field_number("CENA0"), field_number("CENA_PZ")) *
                                            (Decimal(1) + markup / Decimal(100));
                                 const Decimal price = *foreign_price(base, rate);
                                 // A card counts only when its foreign price or its currency
                                 // actually changes.
                                 const bool same = field_number("CENA3") == price &&
                                                   (!has("WALUTA") || field_text("WALUTA") == currency);
                                 if (same) return false;
                                 FIELDPUT("CENA3", price);
                                 if (has("WALUTA")) FIELDPUT("WALUTA", currency);
                                 return true;
                             }));
    // The currency typed becomes the new default and is written to the settings file, whatever
    // each_card returned.
    J_WAL = currency;
    write_settings_file({"J_WAL"});
    return DE_REFRESH;
}

// ---- Ctrl-F9: the cards whose prices need a look, on the print output (nothing is changed)

bool price_check_matches(int choice, const Decimal& cena, const Decimal& cena0, const Decimal& cena_pz) {
    // Choice 1 picks a zero net price. Choice 2 picks a net price below the larger of CENA0 and
    // CENA_PZ: 10 against 8 and 12 is listed. Choice 3 picks a zero CENA0. Any other choice
    // matches nothing.
    switch (choice) {
        case 1: return cena.is_zero();
        case 2: return cena < std::max(cena0, cena_pz);
        case 3: return cena0.is_zero();
        default: return false;
    }
}

int price_checks() {
    const ScreenImage under = SAVESCREEN();
    DISPBOX(15, 30, 20, 72, 1, "R+/N");
    DISPOUTAT(16, 31, "Filtr kartotek magazynowych");
    __ATPROMPT(17, 31, "   1. cena = 0");
    __ATPROMPT(18, 31, "   2. cena < MAX(cena0,cena_PZ)");
    __ATPROMPT(19, 31, "   3. cena0= 0  (cena_sr=0)");
    // The screen under the menu is restored before anything is printed. Escape, or any choice
    // outside 1 to 3, ends without output.
    const int choice = __MENUTO(1);
    RESTSCREEN(under);
    if (choice < 1 || choice > 3) return DE_REFRESH;
    const std::string file = prepare_printout(spool_file());
    if (file.empty() || !INITDRUK(file)) return DE_REFRESH;
    static const char* const kTitles[] = {"cena = 0", "cena < MAX(cena0,cena_PZ)", "cena0= 0  (cena_sr=0)"};
    QQOUT(std::string("KARTOTEKI MAGAZYNOWE: ") + kTitles[choice - 1]);
    QOUT("M Indeks   Nazwa                                  Cena0      Cena_PZ         Cena");
    QOUT(std::string(80, '-'));
    const long here = RECNO();
    // Walks the table in its current index order and prints only own-warehouse cards; afterwards
    // only the record is restored.
    DBEVAL(
        [] {
            std::string name = field_text("NAZWA");
            name.resize(30, ' ');
            QOUT(field_text("MAG") + " " + field_text("INDEKS") + " " + name + field_number("CENA0").str(13, 4) +
                 field_number("CENA_PZ").str(13, 4) + field_number("CENA").str(13, 2));
        },
        [choice] {
            return own_warehouse(field_text("MAG")) &&
                   price_check_matches(choice, field_number("CENA"), field_number("CENA0"), field_number("CENA_PZ"));
        });
    DBGOTO(here);
    QOUT("KONIEC");
    CLOSEDRUK();
    READTEXT(file);
    return DE_REFRESH;
}

}  // namespace sklad::stock
