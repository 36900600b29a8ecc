// Editing one line of the entry: a scanned bar code, the line's warehouse, the item (ZNALEZIONY,
// the picker, a free index, the receipt item form), its starting values (USTAL_P), the quantity
// (IS_ILOSC, checked and reserved in one step; Up goes back to the name), the price (IS_CENA) and
// the discount (GET_UPUST); the line is written at the end.
#include <optional>

#include "data/access.h"
#include "data/engine.h"
#include "documents/line_editing.h"
#include "documents/line_rules.h"
#include "documents/lines.h"
#include "documents/receipt_rules.h"
#include "documents/reservations.h"
#include "documents/table_scope.h"
#include "operators/rights.h"
#include "session/data.h"
#include "session/memvar.h"
#include "session/operator.h"
#include "session/program.h"
#include "session/settings.h"
#include "stock/as_barcode.h"
#include "stock/stock.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/forms.h"
#include "ui/prices.h"
#include "ui/rounding.h"

namespace sklad {

using platform::Value;

namespace line_entry {

std::string padded(std::string s, std::size_t n) {
    s.resize(n, ' ');
    return s;
}
bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

Card read_card(const std::string& mag, const std::string& indeks) {
    TableScope as("as", 1);
    Card c;
    if (!DBSEEK(Value(padded(mag, 1) + padded(indeks, 8)))) return c;
    auto num = [](const char* f) { return FIELDPOS(f) ? field_number(f) : Decimal(); };
    auto text = [](const char* f) { return FIELDPOS(f) ? field_text(f) : std::string(); };
    c.found = true;
    c.prices = {num("CENA"), num("CENA2"), num("CENAM"), num("CENA2M"), num("CENA3"), num("CENA0"), num("CENA_PZ")};
    c.ilosc = num("ILOSC");
    c.rezerwa = num("REZERWA");
    c.rezerwa0 = num("REZERWA0");
    c.op = num("OP");
    c.ubytek = num("UBYTEK");
    c.ubytek_min = num("UBYTEK_MIN");
    c.cena_uz = num("CENA_UZ");
    if (FIELDPOS("UBYTEK_D1")) c.ubytek_d1 = FD("UBYTEK_D1");
    if (FIELDPOS("UBYTEK_D2")) c.ubytek_d2 = FD("UBYTEK_D2");
    c.nazwa = text("NAZWA");
    c.jm = text("JM");
    c.podatek0 = text("PODATEK0");
    c.podgrupa = text("PODGRUPA");
    c.gr_tow = text("GR_TOW");
    c.sww = text("SWW");
    return c;
}

}  // namespace line_entry

using namespace line_entry;

namespace {

Kind document_kind() {
    if (std::optional<Kind> k = find_kind(M_RD)) return *k;
    Kind k;
    k.rd = kind_code(M_RD);
    return k;
}

// The rate of a document in a currency (its list prices are divided by it); 0 at home.
Decimal document_rate() {
    const std::string code = ALLTRIM(M_WALUTA);
    if (code.empty() || code == "PLN" || M_KURS <= Decimal()) return Decimal();
    return M_KURS;
}

bool consignment_warehouse(const std::string& mag) {
    const char m = padded(mag, 1)[0];
    return m != ' ' && m != '\xB3' && J_MAG_KOMI.find(m) != std::string::npos;
}
// The first consignment warehouse of the settings, "" when there is none.
std::string first_consignment_warehouse() {
    for (char c : J_MAG_KOMI)
        if (c != ' ' && c != '\xB3') return std::string(1, c);
    return "";
}

bool special_warehouse(const std::string& mag) {
    const std::string m = padded(mag, 1);
    return m == padded(J_MAG_K, 1) || J_MAG_U.find(m) != std::string::npos || J_MAG_UU.find(m) != std::string::npos;
}

bool needs_price(const Kind& k) {
    if (k.receives() || (k.corrects() && k.purchase()) || k.at_purchase_prices()) return false;
    return true;
}

BaseFacts base_facts(const Kind& k) {
    BaseFacts f;
    f.gross = k.gross();
    f.combined = k.combined();
    f.price3 = has(k, Keyword::Price3);
    f.levels = J_POZIOM;
    f.level = M_POZIOM;
    f.rate = document_rate();
    return f;
}

void say_all(const std::vector<std::string>& said, int beeps) {
    for (int i = 0; i < beeps; ++i) TONE(800, 1);
    for (const std::string& s : said) _OKNO_(s);
}

// The information row of the current line: unit, goods group, VAT, what can be issued, the gross
// unit price of sale lines, the package.
void show_line_info(const Editing& e) {
    SCROLL(7, 0, 7, 79);
    if (!e.card.found) return;
    SETPOS(7, 0);
    DEVOUT("JM: " + padded(e.card.jm, 3) + "  GTU " + padded(e.card.gr_tow, 2) + "  VAT " + padded(e.line.podatek0, 2) +
           " %");
    SETPOS(7, 44);
    DEVOUT(available_quantity(e.card.ilosc, e.card.rezerwa, e.card.rezerwa0).str(9, 2));
    if (e.kind.sale() && !e.line.ilosc.is_zero()) {
        const LineValues v = sale_line_values(e.line.ilosc, e.line.cena, vat_rate(e.line.podatek0), e.kind.gross());
        SETPOS(7, 54);
        DEVOUT(NEWROUND(v.brutto / e.line.ilosc, 2).str(9, 2));
    }
    if (e.card.op > Decimal()) {
        SETPOS(7, 65);
        DEVOUT("w opak. " + e.card.op.str(6, 2));
    }
}

}  // namespace

void SAY_P_ZNALEZIONE() {
    Editing e;
    e.kind = document_kind();
    e.line = read_line();
    e.card = read_card(e.line.mag, e.line.indeks);
    show_line_info(e);
}

namespace {

// Whether a receipt line of an existing card is entered quickly: the last purchase price and only
// the quantity, instead of the item form.
bool quick_receipt(const Editing& e) {
    const Kind& k = e.kind;
    const bool candidate = (k.receives() && k.purchase() && e.line.ilosc.is_zero()) || k.code_is("BO") ||
                           (k.stock_only() && k.at_purchase_prices());
    const bool priced = e.card.prices.cena_pz > Decimal() || e.card.prices.cena0 > Decimal();
    const bool asked = k.opis.find("ILOSC") != std::string::npos || k.opis.find('#') != std::string::npos ||
                       M_UWAGI.find("[n]") != std::string::npos || M_UWAGI.find("[N]") != std::string::npos;
    return candidate && priced && asked;
}

// ZNALEZIONY: the item of the typed index, with its refusals; a free index or a new card on receipts.
bool ZNALEZIONY(Editing& e) {
    const Kind& k = e.kind;
    // The consignment rules hold where the settings name a consignment warehouse.
    const bool consignment_rules = KLUCZ == 0 && k.sale() && !first_consignment_warehouse().empty();
    const bool consignment = has(k, Keyword::Consignment);
    if (consignment_rules) {
        // Consignment sales are made from the consignment warehouse, the others never are.
        const std::string target = consignment ? first_consignment_warehouse() : padded(J_MAG_GLOW, 1);
        const bool wrong = consignment != consignment_warehouse(e.line.mag);
        if (wrong && !blank(target) && consignment == consignment_warehouse(target)) {
            if (consignment) _OKNO_("Zmieniam mag z " + e.line.mag + " na " + target);
            e.line.mag = target;
        }
    }
    const std::string typed = ALLTRIM(e.line.indeks);
    if (k.receives() && (typed == "WOLNY" || typed == "-")) {
        const std::optional<std::string> free = free_index(e.line.mag, static_cast<int>(SECONDS()) % 60);
        if (!free) {
            _OKNO_("Problem z indeksem !");
            return false;
        }
        e.line.indeks = padded(*free, 8);
    }
    if (k.moves() && padded(M_ODB, 1) == padded(e.line.mag, 1)) {
        _OKNO_("Z mag " + e.line.mag + " na mag " + e.line.mag + " ?  Nie kombinuj !", 5);
        return false;
    }
    if (!blank(ARC_MAGAZYN) && ARC_MAGAZYN.find(padded(e.line.mag, 1)) == std::string::npos) {
        _OKNO_("To nie jest twoj magazyn");
        return false;
    }
    if (consignment_rules && consignment && !consignment_warehouse(e.line.mag)) {
        _OKNO_("KOMIS ma " + ALLTRIM(first_consignment_warehouse()) + " magazyn");
        return false;
    }
    if (consignment_rules && !consignment && consignment_warehouse(e.line.mag)) {
        _OKNO_(e.line.mag + " - jest magazynem KOMISU");
        return false;
    }
    e.card = read_card(e.line.mag, e.line.indeks);
    const bool purchase_side = k.receives() || (k.corrects() && k.purchase());
    if (!e.card.found) {
        if (purchase_side || is_order_kind(k.rd)) {
            if (!OKNO("CZY DOPISAC DO KARTOTEK: " + e.line.mag + ", " + e.line.indeks + " ?", "T")) return false;
            if (PRAWA1(1)) {
                _OKNO_("Masz przydzielone male prawa");
                return false;
            }
            return AS_EDYCJA(e, false);
        }
        _OKNO_("NIE ZNAM INDEKSU: " + e.line.mag + " " + e.line.indeks);
        return false;
    }
    if (k.sale()) {
        const VatCheck v = sale_vat_check(e.card.podatek0, k.corrects(), M_DATA.empty() ? 0 : M_DATA.year());
        for (int i = 0; i < v.times; ++i) _OKNO_(v.said);
        if (!v.accepted) return false;
    }
    if (purchase_side && !quick_receipt(e)) return AS_EDYCJA(e, true);
    return true;
}

// USTAL_P: the starting values of a line whose item changed.
void USTAL_P(Editing& e, bool same_item) {
    if (same_item) return;
    const Kind& k = e.kind;
    e.line.nazwa = padded(e.card.nazwa, 30);
    e.line.jm = padded(e.card.jm, 3);
    e.line.podatek0 = padded(e.card.podatek0, 2);
    e.line.upust0 = Decimal();
    e.line.price_by_hand = false;
    if (k.receives() || (k.corrects() && k.purchase())) {
        e.line.nb = " ";
        const Decimal last = e.card.prices.cena_pz > Decimal() ? e.card.prices.cena_pz : e.card.prices.cena0;
        if (e.line.cena.is_zero()) e.line.cena = last;
        return;
    }
    e.line.ilosc = Decimal();
    if (k.at_purchase_prices()) {
        e.line.cena = e.card.prices.cena0;
        e.line.nb = " ";
        e.base = e.line.cena;
        return;
    }
    e.line.nb = k.combined() ? "0" : (k.gross() ? "B" : "N");
    e.base = base_price(e.card.prices, base_facts(k));
    e.line.cena = e.base;
    e.line.cena_n = e.base;
}

// IS_ILOSC on a typed quantity: the adjustments, then availability and reservation in one step.
bool IS_ILOSC(Editing& e, Decimal q, const Decimal& before) {
    const Kind& k = e.kind;
    const bool first_entry = before.is_zero();
    if (!first_entry && q < before) {
        if (KLUCZ == 0 && k.sale() && ALLTRIM(M_ODBIORCA).starts_with("WZ")) {
            _OKNO_("2. Blokada kombinacji przy WZ");
            q = before;
        } else if (is_receipt_kind(k.rd)) {
            if (!may_correct_lines()) {
                _OKNO_("2. Blokada kombinacji przy SD");
                return false;
            }
            log_suspicious_change(e.line, before.str(10, 3) + "->" + q.str(10, 3));
        }
    }
    if (q.is_zero()) {
        REZ_ZW();
        return false;
    }
    if (first_entry && loss_deduction && KLUCZ == 0 && k.sale() && !is_order_kind(k.rd))
        q = loss_deducted({q, e.card.jm, e.card.ubytek, e.card.ubytek_min, e.card.ubytek_d1, e.card.ubytek_d2, M_DATA});
    if (J_MOD_OPA == "T" && k.issues() && !k.stock_only()) {
        const QuantityDecision p = package_rounded(q, e.card.op);
        if (!p.said.empty()) _OKNO_(p.said);
        if (!p.accepted) return false;
        q = p.quantity;
    }
    q = line_quantity(q, J_I3 == "3");
    const Taken t = REZ_RE(e.line.mag, e.line.indeks, q, stock_rule(k, e.line.mag, e.card.podgrupa));
    if (!t.done) {
        _OKNO_("Kartoteka " + e.line.mag + " " + e.line.indeks + " zajeta - sprobuj ponownie", 2);
        return false;
    }
    if (!t.decision.said.empty()) say_all({t.decision.said}, t.decision.beeps);
    e.card = read_card(e.line.mag, e.line.indeks);
    e.line.ilosc = t.decision.quantity;
    return t.decision.accepted;
}

// IS_CENA after the price field: floors and refusals of a sale price.
bool IS_CENA(Editing& e) {
    const Kind& k = e.kind;
    const bool home = blank(M_WALUTA);
    if (home && k.sale() && J_MIN_MARZ >= 1 && !is_supervisor()) {
        if (auto floor = minimum_margin_price(e.line.cena, e.card.prices.cena0, e.card.prices.cena_pz, J_MIN_MARZ,
                                              k.gross(), vat_rate(e.line.podatek0))) {
            _OKNO_("Zmieniam cene w Fun_min_C()");
            e.line.cena = *floor;
        }
    }
    if (home && J_POZIOM > 1 && (k.sale() || is_goods_issue_kind(k.rd))) {
        const PriceDecision m =
            minimum_price_check(e.line.cena, k.gross() ? e.card.prices.cena2m : e.card.prices.cenam, PRAWA(1));
        say_all(m.said, m.beeps);
        e.line.cena = m.price;
    }
    const bool zero_ok = J_WIELE_W == "T" || ALLTRIM(e.line.indeks) == ALLTRIM(J_OPA);
    if (!price_allowed(e.line.cena, zero_ok)) {
        REZ_ZW();
        return false;
    }
    if (home && k.sale()) {
        const Decimal net = k.gross() ? net_of(e.line.cena, vat_rate(e.line.podatek0)) : e.line.cena;
        const std::string w =
            price_warning(net, e.card.prices.cena0, e.card.prices.cena_pz, e.card.prices.cenam, special_warehouse(e.line.mag));
        if (!w.empty()) _OKNO_(w, 1);
    }
    e.line.price_by_hand = e.line.cena != e.base;
    return true;
}

bool discount_applies(const Editing& e) {
    const Kind& k = e.kind;
    if (e.line.ilosc.negative() || k.receives() || k.at_purchase_prices()) return false;
    if (k.moves() && !k.combined()) return false;
    if (!(k.sale() || k.stock_only() || (k.combined() && k.issues()))) return false;
    if (ALLTRIM(e.line.indeks) == ALLTRIM(J_OPA)) return false;
    const char first = e.line.nazwa.empty() ? ' ' : e.line.nazwa[0];
    return !(k.sale() && (first == '.' || first == ',' || first == '*'));
}

// GET_UPUST: the percentage of a hand-typed price, or a typed percentage that sets the price.
bool GET_UPUST(Editing& e) {
    if (!discount_applies(e)) return true;
    const char cuv = e.kind.cuv == 'V' ? 'V' : 'U';
    if (e.line.price_by_hand) {
        e.line.upust0 = discount_of_price(e.base, e.line.cena, cuv);
        return true;
    }
    if (J_UPUST == "N" || !PRAWA(11)) return true;
    Decimal p = e.line.upust0;
    __GET(e.row, 64, "UPUST0", [&] { return Value(p); }, [&](const Value& v) { p = std::get<Decimal>(v); }, "99.9");
    READMODAL();
    if (LASTKEY() == K_ESC) return false;
    if (is_receipt_kind(e.kind.rd) && e.kind.gross()) {
        const CappedDiscount c = receipt_discount_cap(p, J_SD_RABAT, PRAWA(1) || PRAWA(17));
        if (!c.said.empty()) _OKNO_(c.said);
        p = c.percent;
    }
    e.line.upust0 = p;
    e.line.cena = price_after_discount(e.base, p, cuv);
    if (!IS_CENA(e)) return false;
    e.line.upust0 = discount_of_price(e.base, e.line.cena, cuv);
    return true;
}

}  // namespace

StockRule stock_rule(const Kind& k, const std::string& mag, const std::string& subgroup) {
    StockRule r;
    const bool issue = k.issues() || k.moves();
    const bool excluded = is_order_kind(k.rd) || has(k, Keyword::ProForma) || has(k, Keyword::Offer);
    const bool from_notes = KLUCZ == 0 && k.sale() && ALLTRIM(M_ODBIORCA).starts_with("WZ");
    r.check = issue && !excluded && !from_notes && !special_warehouse(mag);
    r.reserves = line_reserves(k, Decimal(1), subgroup);  // the quantity is REZ_RE's to judge
    r.allow_negative = J_DOP_UJEM == "T";
    r.warn_negative = J_INF_UJEM != "N";
    return r;
}

VatCheck sale_vat_check(const std::string& code, bool correction, int period_year) {
    const std::string c = padded(code, 2);
    for (const std::string& ok : {J_PTUA, J_PTUB, J_PTUC, J_PTUD, J_PTUE, J_PTUF, J_PTUZ})
        if (padded(ok, 2) == c) return {};
    if (c == "NP") return {};
    const std::string r = ALLTRIM(c);
    const bool old = r == "3" || r == "7" || r == "22";
    if (correction && (old || r == "5" || r == "8" || r == "23")) return {true, "Zla stawka VAT ale puszczam", 2};
    if (old) return period_year >= 2011 ? VatCheck{true, "Zla stawka VAT ale puszczam", 1} : VatCheck{};
    return {false, "Zla stawka podatku VAT " + c, 1};
}

namespace {

bool barcodes_in_use() {
    if (!FILE_X("KOD13.TXT") && UPPER(M_DRUKARKA).find("KOD13") == std::string::npos) return false;
    TableScope as("as");
    return FIELDPOS("KOD13") != 0;
}

// The "KOD " field of a line without an item: a scanned code of the document's warehouse names
// the item, a scale label also its weight. An empty code goes on to the index; false after Esc.
bool scan_code(Editing& e) {
    const bool letters = J_KOD13ZN == "T";
    const std::size_t width = static_cast<std::size_t>(std::max(LEN_KOD13, 1));
    for (;;) {
        std::string kod(width, ' ');
        SETPOS(e.row, 0);
        DEVOUT("KOD ");
        __GET(e.row, 4, "KOD", [&] { return Value(kod); }, [&](const Value& v) { kod = std::get<std::string>(v); },
              letters ? "@!" : std::string(width, '9'));
        READMODAL();
        SETPOS(e.row, 0);
        DEVOUT(std::string(4 + width, ' '));
        if (LASTKEY() == K_ESC) return false;
        const std::string code = stock::stored_barcode(kod, letters);
        if (code.empty()) return true;
        const stock::ScaleLabel label = stock::scale_label(code, J_KOD13W, true);
        std::optional<std::string> found;
        {
            TableScope as("as");
            found = stock::card_with_barcode(label.item_code, padded(M_MAG, 1));
        }
        if (found) {
            e.line.indeks = padded(*found, 8);
            e.label_quantity = label.quantity.value_or(Decimal());
            return true;
        }
        for (int i = 0; i < 3; ++i) TONE(300, 1);
    }
}

// The classification-code question (JEST_SWW of the design; the name is taken by the session
// flag): a sale line at a rate other than 22 and 23 of an item without a classification code
// asks for it; the card keeps it.
void ask_sww(Editing& e) {
    const Kind& k = e.kind;
    if (!k.sale() || M_DATA.empty() || M_DATA < Date::from_ymd(1999, 7, 1)) return;
    if (J_PKWIU != "T" && J_PKWIU != "X" && J_PKWIU != "-") return;
    const std::string rate = ALLTRIM(e.line.podatek0);
    if (rate == "22" || rate == "23" || !blank(e.card.sww) || !e.card.found) return;
    std::string sww(8, ' ');
    const ScreenImage saved = SAVESCREEN(10, 20, 12, 60);
    DISPBOX(10, 20, 12, 60, 1);
    DISPOUTAT(11, 22, "Podaj kod PKWiU (SWW):");
    __GET(11, 45, "SWW", [&] { return Value(sww); }, [&](const Value& v) { sww = std::get<std::string>(v); }, "@!");
    READMODAL();
    RESTSCREEN(10, 20, 12, 60, saved);
    if (LASTKEY() == K_ESC || blank(sww)) return;
    TableScope as("as", 1);
    if (!FIELDPOS("SWW") || !DBSEEK(Value(padded(e.line.mag, 1) + padded(e.line.indeks, 8))) || !REC_LOCK(10)) return;
    FIELDPUT("SWW", sww);
    DBCOMMIT();
    DBUNLOCK();
    e.card.sww = sww;
}

// A name edited on the line goes to a card without a name (any card on a goods receipt), except
// the marked cards of "*+-^#@" for an operator without right 1.
void name_to_card(const Editing& e) {
    if (!blank(e.card.nazwa) && !e.kind.receives()) return;
    const char first = e.card.nazwa.empty() ? ' ' : e.card.nazwa[0];
    if (std::string("*+-^#@").find(first) != std::string::npos && first != ' ' && !PRAWA(1)) return;
    TableScope as("as", 1);
    if (!DBSEEK(Value(padded(e.line.mag, 1) + padded(e.line.indeks, 8))) || !REC_LOCK(10)) return;
    FIELDPUT("NAZWA", padded(e.line.nazwa, 30));
    DBCOMMIT();
    DBUNLOCK();
}

// Net sale lines typed gross (J_CENA_BRU): the field shows the gross price and what is typed is
// taken back to net; an untouched field keeps the net price as it was.
bool gross_typing(const Editing& e) { return J_CENA_BRU == "T" && e.kind.sale() && padded(e.line.nb, 1) == "N"; }

}  // namespace

int DOGET(int row) {
    DBSELECTAREA("dd");
    Editing e;
    e.kind = document_kind();
    e.row = row;
    e.line = read_line();
    const EntryLine before = e.line;
    const bool fresh = blank(before.indeks);
    const bool own_warehouse = J_DOW1_MAG == "N" && !e.kind.moves();
    if (fresh || !own_warehouse) e.line.mag = padded(M_MAG, 1);
    auto abandon = [&] {
        DBSELECTAREA("dd");
        if (fresh) {
            KASUJ_POZYCJE();
        } else {
            // The line stays as it was written, holding again what it held.
            StockRule r = stock_rule(e.kind, before.mag, read_card(before.mag, before.indeks).podgrupa);
            r.check = false;
            REZ_RE(before.mag, before.indeks, before.ilosc, r);
        }
        return K_ESC;
    };

    // A scanned bar code, then the line's own warehouse.
    bool scanned = false;
    if (fresh && barcodes_in_use()) {
        if (!scan_code(e)) return abandon();
        scanned = !blank(e.line.indeks);
    }
    if (own_warehouse) {
        std::string mag = padded(e.line.mag, 1);
        __GET(row, 0, "MAG", [&] { return Value(mag); }, [&](const Value& v) { mag = std::get<std::string>(v); }, "!",
              [&] { return !blank(mag); });
        READMODAL();
        if (LASTKEY() == K_ESC) return abandon();
        e.line.mag = mag;
    }

    // The item.
    for (;;) {
        M_MAG = e.line.mag;
        M_INDEKS = padded(e.line.indeks, 8);
        const bool typed = !scanned;
        if (typed) {
            __GET(row, 4, "M_INDEKS", "@!");
            READMODAL();
            if (LASTKEY() == K_ESC) return abandon();
        }
        scanned = false;
        std::string code = ALLTRIM(UPPER(M_INDEKS));
        // A short typed index opens the picker; a scanned card is taken as it is.
        if (code.empty() ||
            (typed && static_cast<int>(code.size()) <= J_LEN_P && code != "WOLNY" && code != "-")) {
            if (!AS_HELP()) continue;
            code = ALLTRIM(GET_DATA);
        }
        e.line.indeks = padded(code, 8);
        if (ZNALEZIONY(e)) break;
        DBSELECTAREA("dd");
    }
    DBSELECTAREA("dd");
    const bool same_item = !fresh && padded(before.mag, 1) == padded(e.line.mag, 1) && before.indeks == e.line.indeks;
    if (!same_item && !fresh && !REZ_ZW0()) return abandon();
    if (e.line.nazwa.find_first_not_of(' ') == std::string::npos || !same_item) USTAL_P(e, same_item);
    else e.base = base_price(e.card.prices, base_facts(e.kind));
    e.line.earlier_cena = same_item ? before.cena : e.base;
    if (e.label_quantity > Decimal()) e.line.ilosc = e.label_quantity;
    SETPOS(row, 13);
    DEVOUT(padded(e.line.nazwa, 30));
    show_line_info(e);

    // The quantity, reserved as it is accepted; Up goes back to the name.
    const Decimal form_quantity = e.line.ilosc;
    for (;;) {
        M_ILOSC = e.line.ilosc;
        std::string nazwa = padded(e.line.nazwa, 30);
        __GET(row, 13, "NAZWA", [&] { return Value(nazwa); }, [&](const Value& v) { nazwa = std::get<std::string>(v); });
        __GET(row, 44, "M_ILOSC", J_I3 == "3" ? "99999.999" : "999999.99");
        READMODAL(2);
        if (LASTKEY() == K_ESC) return abandon();
        if (!blank(nazwa) && nazwa != padded(e.line.nazwa, 30)) {
            e.line.nazwa = nazwa;
            name_to_card(e);
        }
        const bool accepted = IS_ILOSC(e, M_ILOSC, before.ilosc);
        SETPOS(row, 44);
        DEVOUT(e.line.ilosc.str(9, J_I3 == "3" ? 3 : 2));
        if (accepted) break;
    }
    show_line_info(e);

    // The price, where the kind has one and the operator may type it.
    if (needs_price(e.kind)) {
        if (e.line.cena.is_zero() && e.line.ilosc > Decimal()) e.line.cena = e.base;
        for (;;) {
            const bool editable = PRAWA(11) || e.kind.corrects() || e.base.is_zero();
            if (editable) {
                const bool gross = gross_typing(e);
                const Decimal rate = vat_rate(e.line.podatek0);
                const Decimal shown = gross ? gross_of(e.line.cena, rate) : e.line.cena;
                M_CENA = shown;
                __GET(row, 54, "M_CENA", "999999.99");
                READMODAL();
                if (LASTKEY() == K_ESC) return abandon();
                if (M_CENA != shown) e.line.cena = gross ? net_of(M_CENA, rate) : M_CENA;
            }
            if (IS_CENA(e)) break;
            if (!editable) return abandon();
        }
    } else if (e.kind.receives() && !e.from_form) {
        M_CENA = e.line.cena;
        __GET(row, 54, "M_CENA", "9999.9999", [] { return !M_CENA.negative(); });
        READMODAL();
        if (LASTKEY() == K_ESC) return abandon();
        e.line.cena = M_CENA;
    }
    if (!GET_UPUST(e)) return abandon();
    ask_sww(e);
    if (!e.from_form || e.line.ilosc != form_quantity) e.line.typed_vat.reset();
    if (!REPLACE_D_WITH_P(e.line, e.kind)) return abandon();
    if (fresh && is_receipt_kind(e.kind.rd) && LASTREC() > 190) {
        // A fiscal receipt holds no more lines than the printer takes.
        _OKNO_("KONCZ PARAGON i pisz nastepny !");
        _OKNO_("KONCZ PARAGON i pisz nastepny !");
    }
    return K_ENTER;
}

}  // namespace sklad
