// The receipt item form (AS_EDYCJA) over the upper screen: the card's names and VAT, the line's
// quantity and purchase price (or its net value), the purchase VAT and discount, the margin and the
// selling prices, each field recomputing the ones that follow from it. A new card is appended when
// the form is accepted; an existing card takes the names and selling prices, or, with stock at
// another purchase price and no average prices, a new card is made for the new price.
#include <optional>

#include "data/access.h"
#include "data/engine.h"
#include "documents/line_editing.h"
#include "documents/receipt_rules.h"
#include "documents/table_scope.h"
#include "session/program.h"
#include "session/settings.h"
#include "stock/as_barcode.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/forms.h"
#include "ui/prices.h"
#include "ui/rounding.h"

namespace sklad::line_entry {

using platform::Value;

namespace {

// What the form edits.
struct ItemForm {
    bool existing = false, currency = false;
    std::string nazwa, jm, vat, sww;
    Decimal quantity, purchase, value, purchase_vat, discount, margin, net, gross, agreed;
    Decimal foreign, rate;   // a purchase in a currency: its price and rate
    Decimal last_margin;     // the margin as last shown: leaving it unchanged never reprices
    bool discount_taken = false;
    Decimal previous_net;    // the card's selling price before the form
    Decimal last_purchase;   // the card's last purchase price
};

Decimal rate_of(const ItemForm& f) { return vat_rate(f.vat); }

// A field recomputed from another is shown again in bright white.
void put(int row, int col, const Decimal& v, const char* picture) {
    SETPOS(row, col);
    DEVOUTPICT(Value(v), picture, "W+");
}

void show_purchase(ItemForm& f) {
    const PurchaseValue v = purchase_value(f.quantity, f.purchase, rate_of(f));
    f.value = v.value;
    f.purchase_vat = v.vat;
    f.margin = f.last_margin = receipt_margin(f.net, f.purchase);
    put(9, 20, f.purchase, "99999.999999");
    put(9, 54, f.value, "9999999.99");
    put(10, 20, f.purchase_vat, "999999.99");
    put(11, 20, f.margin, "99999.9");
}

void show_selling(ItemForm& f) {
    f.margin = f.last_margin = receipt_margin(f.net, f.purchase);
    put(11, 20, f.margin, "99999.9");
    put(12, 20, f.net, "9999999.99");
    put(12, 54, f.gross, "9999999.99");
}

// A purchase price above the agreed one is refused; a rise over the last receipt is told.
bool purchase_acceptable(ItemForm& f) {
    if (f.purchase.negative()) return false;
    if (above_agreed(f.purchase, f.agreed)) {
        _OKNO_("Cena uzgodniona=" + f.agreed.str(10, 2));
        return false;
    }
    if (f.existing) {
        if (const std::optional<Decimal> rise = purchase_rise(f.last_purchase, f.purchase))
            _OKNO_("Wzrost ceny zakupu " + f.last_purchase.str(10, 4) + " -> " + f.purchase.str(10, 4) + " o " +
                   rise->str(6, 1) + " %");
    }
    show_purchase(f);
    return true;
}

void fields(ItemForm& f) {
    auto text = [](std::string& s) {
        return std::pair<Get::Getter, Get::Setter>{[&s] { return Value(s); },
                                                   [&s](const Value& v) { s = std::get<std::string>(v); }};
    };
    auto number = [](Decimal& d) {
        return std::pair<Get::Getter, Get::Setter>{[&d] { return Value(d); },
                                                   [&d](const Value& v) { d = std::get<Decimal>(v); }};
    };
    DISPOUTAT(4, 3, "Nazwa          :");
    auto [gn, sn] = text(f.nazwa);
    __GET(4, 20, "NAZWA", gn, sn, "@!", [&f] { return !blank(f.nazwa); });
    DISPOUTAT(5, 3, "JM             :");
    auto [gj, sj] = text(f.jm);
    __GET(5, 20, "JM", gj, sj, "@!", [&f] { return !blank(f.jm); });
    DISPOUTAT(5, 40, "VAT     :");
    auto [gv, sv] = text(f.vat);
    __GET(5, 54, "PODATEK0", gv, sv, "@!", [&f] {
        const std::string code = normalise_vat_code(f.vat, {});
        if (code.empty()) return false;
        f.vat = code;
        const NetVatGross p = from_net(f.net, rate_of(f));
        f.gross = p.gross;
        show_purchase(f);
        show_selling(f);
        return true;
    });
    DISPOUTAT(6, 3, "SWW            :");
    auto [gs, ss] = text(f.sww);
    __GET(6, 20, "SWW", gs, ss, "@!");
    DISPOUTAT(7, 3, "Ilosc          :");
    auto [gq, sq] = number(f.quantity);
    __GET(7, 20, "ILOSC", gq, sq, "999999.999", [&f] {
        if (f.quantity.negative()) return false;
        show_purchase(f);
        return true;
    });
    if (f.currency) {
        DISPOUTAT(8, 3, "$:             :");
        auto [gf, sf] = number(f.foreign);
        __GET(8, 20, "DOLAR_I", gf, sf, "99999.9999", [&f] {
            if (!f.foreign.is_zero() && !f.rate.is_zero()) f.purchase = NEWROUND(f.foreign * f.rate, 6);
            return purchase_acceptable(f);
        });
        DISPOUTAT(8, 40, "kurs    :");
        auto [gr, sr] = number(f.rate);
        __GET(8, 54, "KURS", gr, sr, "999.9999", [&f] {
            if (!f.foreign.is_zero() && !f.rate.is_zero()) f.purchase = NEWROUND(f.foreign * f.rate, 6);
            return purchase_acceptable(f);
        });
    }
    DISPOUTAT(9, 3, "Cena zakupu(PZ):");
    auto [gp, sp] = number(f.purchase);
    __GET(9, 20, "CENA_PZ", gp, sp, "99999.999999", [&f] { return purchase_acceptable(f); });
    DISPOUTAT(9, 40, "Wartosc :");
    auto [gw, sw] = number(f.value);
    __GET(9, 54, "WARTOSC", gw, sw, "9999999.99", [&f] {
        const PurchaseValue now = purchase_value(f.quantity, f.purchase, rate_of(f));
        if (f.value == now.value) return true;
        // A typed value sets the price; without a quantity there is nothing to divide it by.
        const std::optional<Decimal> p = purchase_price_of_value(f.value, f.quantity);
        if (!p) return false;
        f.purchase = *p;
        return purchase_acceptable(f);
    });
    DISPOUTAT(10, 3, "VAT zakupu     :");
    auto [gt, st] = number(f.purchase_vat);
    __GET(10, 20, "PODATEK", gt, st, "999999.99", [&f] {
        const PurchaseValue now = purchase_value(f.quantity, f.purchase, rate_of(f));
        const std::optional<Decimal> other = vat_to_propose(f.purchase_vat, now.vat, rate_of(f));
        if (!other) return true;
        if (rate_of(f).is_zero() || OKNO("Zmienic VAT na " + ALLTRIM(other->str(10, 2)) + " ?", "T"))
            f.purchase_vat = *other;
        put(10, 20, f.purchase_vat, "999999.99");
        return true;
    });
    DISPOUTAT(10, 40, "Upust % :");
    auto [gd, sd] = number(f.discount);
    __GET(10, 54, "UPUST", gd, sd, "99.9", [&f] {
        if (f.discount.is_zero() || f.discount_taken) return true;
        f.purchase = discounted_purchase(f.purchase, f.discount);
        f.discount_taken = true;
        return purchase_acceptable(f);
    });
    DISPOUTAT(11, 3, "Marza %        :");
    auto [gm, sm] = number(f.margin);
    __GET(11, 20, "MARZA", gm, sm, "99999.9", [&f] {
        if (f.margin.str(10, 1) == f.last_margin.str(10, 1)) return true;
        f.net = NEWROUND(f.purchase * (Decimal(1) + f.margin / Decimal(100)), 2);
        f.gross = from_net(f.net, rate_of(f)).gross;
        show_selling(f);
        return true;
    });
    DISPOUTAT(12, 3, "Cena netto     :");
    auto [gc, sc] = number(f.net);
    __GET(12, 20, "CENA", gc, sc, "9999999.99", [&f] {
        f.gross = from_net(f.net, rate_of(f)).gross;
        show_selling(f);
        return true;
    });
    DISPOUTAT(12, 40, "Cena brutto:");
    auto [gb, sb] = number(f.gross);
    __GET(12, 54, "CENA2", gb, sb, "9999999.99", [&f] {
        f.net = from_gross(f.gross, rate_of(f)).net;
        show_selling(f);
        return true;
    });
}

// With no average prices, a card with stock that would take another purchase price is not
// changed: the receipt goes to a new card of the same name, the same first seven characters and
// the next free last one.
std::optional<std::string> card_for_new_price(const std::string& mag, const std::string& indeks) {
    TableScope as("as", 1);
    const std::string stem = padded(indeks, 8).substr(0, 7);
    const std::string letters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (char c : letters) {
        const std::string code = stem + c;
        if (code == padded(indeks, 8)) continue;
        if (!DBSEEK(Value(padded(mag, 1) + code))) return code;
    }
    return std::nullopt;
}

bool append_card(const Editing& e, const ItemForm& f, const std::string& indeks) {
    TableScope as("as", 1);
    if (!FIL_LOCK(10)) return false;
    bool ok = true;
    if (!DBSEEK(Value(padded(e.line.mag, 1) + padded(indeks, 8)))) {
        ok = ADD_REC(10);
        if (ok) {
            FIELDPUT("MAG", padded(e.line.mag, 1));
            FIELDPUT("INDEKS", padded(indeks, 8));
            FIELDPUT("NAZWA", padded(f.nazwa, 30));
            FIELDPUT("JM", padded(f.jm, 3));
            FIELDPUT("PODATEK0", f.vat);
            FIELDPUT("CENA0", f.purchase);
            FIELDPUT("CENA_PZ", f.purchase);
            FIELDPUT("CENA", f.net);
            FIELDPUT("CENA2", f.gross);
            if (FIELDPOS("SWW")) FIELDPUT("SWW", f.sww);
            if (FIELDPOS("DATA_INI")) FIELDPUT("DATA_INI", M_DATA);
            DBCOMMIT();
        }
    }
    DBUNLOCK();
    if (ok && FIELDPOS("KOD13")) ZROB_KOD13(e.line.mag, indeks);
    return ok;
}

// An existing card takes the names, the VAT code and the selling prices; its purchase prices move
// only when the document is posted.
bool update_card(const Editing& e, const ItemForm& f) {
    TableScope as("as", 1);
    if (!DBSEEK(Value(padded(e.line.mag, 1) + padded(e.line.indeks, 8)))) return false;
    if (!REC_LOCK(10)) return false;
    FIELDPUT("NAZWA", padded(f.nazwa, 30));
    FIELDPUT("JM", padded(f.jm, 3));
    FIELDPUT("PODATEK0", f.vat);
    FIELDPUT("CENA", f.net);
    FIELDPUT("CENA2", f.gross);
    if (FIELDPOS("SWW")) FIELDPUT("SWW", f.sww);
    DBCOMMIT();
    DBUNLOCK();
    return true;
}

}  // namespace

bool AS_EDYCJA(Editing& e, bool existing) {
    ItemForm f;
    f.existing = existing && e.card.found;
    f.currency = !blank(M_WALUTA) && M_KURS > Decimal();
    f.rate = M_KURS;
    f.nazwa = f.existing ? padded(e.card.nazwa, 30) : padded("", 30);
    f.jm = f.existing ? padded(e.card.jm, 3) : std::string("SZT");
    f.vat = f.existing && !blank(e.card.podatek0) ? e.card.podatek0 : std::string("23");
    f.sww = padded(e.card.sww, 8);
    f.quantity = e.line.ilosc;
    f.last_purchase = e.card.prices.cena_pz > Decimal() ? e.card.prices.cena_pz : e.card.prices.cena0;
    f.purchase = e.line.cena.is_zero() ? f.last_purchase : e.line.cena;
    f.net = f.previous_net = e.card.prices.cena;
    f.gross = e.card.prices.cena2;
    f.agreed = e.card.cena_uz;
    if (f.currency) f.foreign = NEWROUND(f.purchase / f.rate, 4);
    const PurchaseValue v = purchase_value(f.quantity, f.purchase, rate_of(f));
    f.value = v.value;
    f.purchase_vat = v.vat;
    f.margin = f.last_margin = receipt_margin(f.net, f.purchase);

    const ScreenImage saved = SAVESCREEN(2, 1, 14, 78);
    DISPBOX(2, 1, 14, 78, 2);
    SCROLL(3, 2, 13, 77);  // the frame alone would leave the header and the lines showing through
    DISPOUTAT(2, 35, f.existing ? " STARY " : " NOWY ");
    fields(f);
    READMODAL();
    const bool esc = LASTKEY() == K_ESC;
    RESTSCREEN(2, 1, 14, 78, saved);
    if (esc) return false;

    const bool special = !blank(M_WALUTA);
    if (!special)
        for (const std::string& w : receipt_warnings(f.net, f.previous_net, f.purchase)) _OKNO_(w);
    if (!OKNO("CZY DANE SA POPRAWNE ?", "T")) return false;

    std::string indeks = e.line.indeks;
    if (f.existing && J_CENA_SR == "N" && e.card.ilosc > Decimal() && f.purchase != f.last_purchase) {
        const std::optional<std::string> other = card_for_new_price(e.line.mag, e.line.indeks);
        if (!other) {
            _OKNO_("Problem z indeksem !");
            return false;
        }
        indeks = *other;
        f.existing = false;
    }
    if (f.existing ? !update_card(e, f) : !append_card(e, f, indeks)) {
        _OKNO_("Kartoteka " + e.line.mag + " " + ALLTRIM(indeks) + " zajeta - sprobuj ponownie", 2);
        return false;
    }
    e.line.indeks = padded(indeks, 8);
    e.card = read_card(e.line.mag, e.line.indeks);
    e.line.nazwa = padded(f.nazwa, 30);
    e.line.jm = padded(f.jm, 3);
    e.line.podatek0 = f.vat;
    e.line.ilosc = f.quantity;
    e.line.cena = f.purchase;
    e.line.typed_vat = f.purchase_vat;
    e.line.dolar_i = f.foreign;
    e.from_form = true;
    return true;
}

}  // namespace sklad::line_entry
