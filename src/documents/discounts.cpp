// ZROB_RABAT, ZROB_MARZE, ZROB_POZIOM and the selling prices of a purchase, over `dd`.
#include "documents/discounts.h"

#include <algorithm>

#include "data/access.h"
#include "data/engine.h"
#include "documents/currency.h"
#include "documents/dd_rows.h"
#include "documents/discount_rules.h"
#include "documents/table_scope.h"
#include "operators/rights.h"
#include "platform/text/basic.h"
#include "session/operator.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/prices.h"
#include "ui/rounding.h"

namespace sklad {

namespace {

using platform::text::trim;
using platform::text::trim_right;
using totals::CardPrices;
using totals::DdLine;

const Decimal kHundred(100);

bool in_scope(const DdLine& l, const LineScope& s) {
    // A record number wins over any group. In a group, the line must match the store and begin
    // with the prefix, with the prefix's trailing spaces ignored.
    if (s.recno != 0) return l.recno == s.recno;
    if (!s.group()) return true;
    return l.mag == s.mag && l.indeks.starts_with(trim_right(s.prefix));
}

bool name_begins_with(const DdLine& l, std::string_view chars) {
    // A line with an empty name never matches.
    return !l.name.empty() && chars.find(l.name[0]) != std::string_view::npos;
}

// Gross margin-scheme invoices price from CENA3: discounts and markups would break the margin VAT.
bool margin_scheme(const Kind& k) {
    return has(k, Keyword::MarginInvoice) && k.gross() && totals::cards_have("CENA3");
}

bool quantity_break_kept(const DdLine& l, const Kind& k) {
    // Lines marked T in CENNIK keep their price on RS-class, WZ and WT kinds.
    return l.cennik == "T" && (k.is_class("RS") || k.code_is("WZ") || k.code_is("WT"));
}

Decimal raised_to_minimum_markup(const Kind& k, const DdLine& l, const Decimal& price, bool gross) {
    // Only sales in the home currency are raised, and not when M_NR is "9". The floor only ever
    // raises the price, never lowers it.
    if (!k.sale() || !totals::home_currency() || trim(M_NR) == "9") return price;
    const std::optional<Decimal> floor =
        minimum_markup_floor(J_MIN_MARZ, l.cena0, l.cena_pz, gross, vat_rate(l.code));
    return floor && price < *floor ? *floor : price;
}

void net_amounts(DdLine& l) {
    const NetVatGross a = net_line(l.quantity, l.price, vat_rate(l.code));
    l.value = a.net;
    l.vat = a.vat;
    l.gross = a.gross;
}

void gross_amounts(DdLine& l) {
    const NetVatGross a = gross_line(l.quantity, l.price, vat_rate(l.code));
    l.value = a.net;
    l.vat = a.vat;
    l.gross = a.gross;
}

// Combined kinds: X carries the VAT of the cost, Y the VAT inside the gross.
void combined_amounts(DdLine& l, const Kind& k) {
    const Decimal rate = vat_rate(l.code);
    // Example: quantity 2, price 50.00, CENA0 30.00, rate 23. Under X, value and gross are 100.00
    // and VAT is 13.80 (23% of the cost). Otherwise gross is 100.00, value 81.30 and VAT 18.70.
    if (k.s_z == 'X') {
        l.value = l.gross = NEWROUND(l.quantity * l.price, 2);
        l.vat = (NEWROUND(l.quantity * l.cena0, 2) * rate / kHundred).round(2);
    } else {
        l.gross = NEWROUND(l.quantity * l.price, 2);
        l.value = NEWROUND(l.gross / (Decimal(1) + rate / kHundred), 2);
        l.vat = l.gross - l.value;
    }
}

void mark_price_list(DdLine& l, const Kind& k, const Decimal& p) {
    // Only sale lines with a positive quantity are marked: blank after a discount of 0, R after
    // any other.
    if (k.sale() && l.quantity > Decimal(0)) l.cennik = p.is_zero() ? " " : "R";
}

// The settings are read once per ZROB_RABAT call and shared by all its lines; sd_max is the limit
// from J_SD_RABAT.
struct Discount {
    const Kind& k;
    bool rabat_as;
    bool no_customer;
    Decimal sd_max;
};

// Prices the line in place and may clear the card's minimum first. Combined, gross and net kinds
// each take their own branch. The stored percentage and the price-list mark follow for every
// branch that does not return early.
void discount_line(DdLine& l, CardPrices& card, Decimal p, const Discount& d) {
    const Kind& k = d.k;
    // Without price levels, any card minimum is cleared before pricing. If the lock fails, the
    // card keeps its minimum and it still binds below.
    if (J_POZIOM <= 1 && (card.cenam > Decimal(0) || card.cena2m > Decimal(0))) totals::clear_card_minimum(card);
    if (!PRAWA(11) && d.no_customer && p > d.sd_max) p = d.sd_max;
    // When list prices do not come from the card, the price starts from the line's stored CENA_N
    // or CENA_B. A second discount therefore starts from the same base rather than from the
    // already discounted price.
    if (!d.rabat_as) {
        if (l.nb == "B" && l.cena_b > Decimal(0)) l.price = l.cena_b;
        if (l.nb != "B" && l.cena_n > Decimal(0)) l.price = l.cena_n;
    }
    // Lines whose names begin with one of these characters take no positive discount in the gross
    // and net branches.
    const bool special = name_begins_with(l, "*+-^#@");
    Decimal list;
    if (k.combined()) {
        l.code = card.code;
        list = has(k, Keyword::Price3) && card.cena3 > Decimal(0) ? card.cena3
               : !d.rabat_as && l.cena_n > Decimal(0)              ? l.cena_n
                                                                   : totals::gross_list(card);
        l.price = NEWROUND(list * (Decimal(1) - p / kHundred), 2);
        combined_amounts(l, k);
    } else if (l.nb == "B") {
        // A zero quantity would divide by zero at the per-unit price below, so such gross lines
        // are left untouched.
        if (l.quantity.is_zero()) return;
        const Decimal rate = vat_rate(l.code), vat = Decimal(1) + rate / kHundred;
        list = d.rabat_as && card.cena2 > Decimal(0) ? totals::gross_list(card) : l.price;
        Decimal amount = l.quantity * list * (Decimal(1) - (special && p > Decimal(0) ? Decimal() : p) / kHundred);
        // Operators with PRAWA1(1) are held, on positive quantities, to at least the card's gross
        // minimum times the quantity.
        if (PRAWA1(1) && l.quantity > Decimal(0) && !special && card.cena2m < card.cena2)
            amount = std::max(amount, l.quantity * card.cena2m);
        Decimal price = NEWROUND(amount / l.quantity, 2);
        // The net equivalent, at four decimals, is checked against CENAM. Below it, the price
        // becomes the gross minimum, or the gross list price when the minimum is above the list.
        if (d.rabat_as && (price / vat).round(4) < card.cenam) {
            price = card.cenam <= card.cena    ? card.cena2m
                    : card.cena > Decimal(0) ? (card.cena * vat).round(2)
                                               : card.cena2m;
        }
        l.price = raised_to_minimum_markup(k, l, price, true);
        gross_amounts(l);
        l.cena_n = card.cena2 > Decimal(0) ? ladder_price(card.cena2, card.cena2m, J_POZIOM, k.poziom) : l.price;
    } else {
        // Net lines are skipped when the card has no net price under card pricing, or when the
        // line's index is J_OPA.
        if ((d.rabat_as && card.cena.is_zero()) || trim(l.indeks) == trim(J_OPA)) return;
        list = d.rabat_as ? totals::net_list(card) : l.price;
        Decimal price = NEWROUND(list * (Decimal(1) - (special && p > Decimal(0) ? Decimal() : p) / kHundred), 2);
        const bool priced = card.cena0 > Decimal(0) || card.cena_pz > Decimal(0) || card.cenam > Decimal(0);
        if (d.rabat_as && priced && price < card.cenam) {
            // Example without levels: CENA 10.00, CENAM 12.00 and a discounted 9.00 give 10.00,
            // the lower of the two.
            if (J_POZIOM <= 1) price = card.cenam > card.cena ? card.cena : card.cenam;
            else if (M_POZIOM > 1) price = totals::net_list(card);
            else price = card.cenam;
        }
        // Export kinds priced from CENA3 take their price from CENA3 in place of everything above.
        if (has(k, Keyword::Price3) && has(k, Keyword::Export) && !l.quantity.is_zero())
            price = NEWROUND(card.cena3 * (Decimal(1) - p / kHundred), 2);
        // When M_WAL is KC, the price is rounded to whole units.
        if (trim(M_WAL) == "KC") price = NEWROUND(price, 0);
        l.price = raised_to_minimum_markup(k, l, price, false);
        net_amounts(l);
        if (d.rabat_as || l.cena_n.is_zero()) l.cena_n = totals::net_list(card);
    }
    // Combined kinds and kinds that move stock keep UPUST0 unchanged.
    if (!k.combined() && !k.moves()) {
        Decimal pct = l.upust0;
        if (l.nb != "B") pct = line_discount(list, l.price, k.cuv);
        else if ((!d.rabat_as || (k.is_class("RS") && k.gross())) && k.cuv == 'U')
            pct = gross_line_discount(totals::gross_list(card), l.price);
        // Sale and WZ lines priced from the line itself measure their percentage against CENA_N.
        if (!d.rabat_as && (k.sale() || k.code_is("WZ")) && l.cena_n > Decimal(0)) pct = line_discount(l.cena_n, l.price, 'U');
        l.upust0 = stored_percentage(pct);
    }
    mark_price_list(l, k, p);
}

}  // namespace

bool ZROB_RABAT(Decimal p, const LineScope& scope) {
    // Each refusal returns false with no line touched; otherwise the result is true even if no
    // line changed.
    if (KLUCZ == 1) return false;
    const Kind k = totals::document_kind();
    if (margin_scheme(k)) return false;
    if (M_KURS > Decimal(0) && FILE_X("EXPORT.F2")) return false;
    if (scope.group() && M_ODBIORCA.starts_with("WZ ")) return false;
    const Discount d{k, J_RABAT_AS != "N", trim(M_ODB).empty(), Decimal::val(J_SD_RABAT)};
    // On SD kinds, operators without right 1 and with no customer are held to the limit here as
    // well.
    if (k.code_is("SD") && !PRAWA(1) && d.no_customer && p > d.sd_max) p = d.sd_max;
    // `l` is a copy; each line is written back as soon as it is priced.
    for (DdLine l : totals::dd_lines()) {
        if (!in_scope(l, scope) || quantity_break_kept(l, k)) continue;
        // Except on WT kinds, names beginning with '.', ',' or '*' are left out entirely.
        if (!k.code_is("WT") && name_begins_with(l, ".,*")) continue;
        std::optional<CardPrices> card = totals::find_card(l.mag, l.indeks);
        if (!card) continue;  // the line keeps its own values; the dialog says "Sprawdz ceny !!!"
        discount_line(l, *card, p, d);
        totals::write_dd_line(l);
    }
    return true;
}

bool ZROB_MARZE(Decimal m, const LineScope& scope) {
    if (KLUCZ == 1) return false;
    const Kind k = totals::document_kind();
    if (margin_scheme(k)) return false;
    // Example: with J_MIN_MARZ 10, a markup of 5 is raised to 10, except when M_NR is "9".
    if (J_MIN_MARZ >= 1 && J_MIN_MARZ <= 200 && trim(M_NR) != "9" && m < Decimal(J_MIN_MARZ)) m = Decimal(J_MIN_MARZ);
    const bool rabat_as = J_RABAT_AS != "N";
    for (DdLine l : totals::dd_lines()) {
        if (!in_scope(l, scope) || (l.cennik == "T" && k.is_class("RS"))) continue;
        const std::optional<CardPrices> card = totals::find_card(l.mag, l.indeks);
        if (!card) continue;
        const Decimal cost = std::max(l.cena0, l.cena_pz);
        const Decimal rate = vat_rate(l.code);
        // Example: cost 8.00 with markup 25 gives net 10.00.
        const Decimal net = NEWROUND(cost * (Decimal(1) + m / kHundred), 2);
        if (k.combined()) {
            // Gross per unit is taken back from the rounded net and VAT totals; with quantity 0 it
            // is simply the net.
            l.price = l.quantity.is_zero() ? net
                                           : NEWROUND((NEWROUND(l.quantity * net, 2) +
                                                       NEWROUND(l.quantity * net * rate / kHundred, 2)) /
                                                          l.quantity,
                                                      2);
            combined_amounts(l, k);
        } else if (l.nb == "B" || l.nb == "0") {
            if (l.quantity.is_zero()) continue;
            Decimal price = NEWROUND(net * (Decimal(1) + rate / kHundred), 2);
            // The price is never set below the card's gross minimum.
            price = std::max(price, card->cena2m);
            l.price = raised_to_minimum_markup(k, l, price, true);
            gross_amounts(l);
            l.cena_n = card->cena2 > Decimal(0) ? card->cena2 : l.price;
            l.upust0 = stored_percentage(gross_line_discount(card->cena2, l.price));
        } else {
            Decimal price = net;
            // On RS kinds with price levels, the price is held to at least a card minimum that
            // lies below the list price.
            if (k.is_class("RS") && J_POZIOM > 1 && !name_begins_with(l, "*+-^#@") && card->cenam > Decimal(0) &&
                card->cenam < card->cena)
                price = std::max(price, card->cenam);
            l.price = raised_to_minimum_markup(k, l, price, false);
            net_amounts(l);
            if (rabat_as || l.cena_n.is_zero()) l.cena_n = totals::net_list(*card);
            if (!k.moves()) l.upust0 = stored_percentage(line_discount(totals::net_list(*card), l.price, k.cuv));
        }
        mark_price_list(l, k, m);
        totals::write_dd_line(l);
    }
    return true;
}

bool ZROB_POZIOM(int level) {
    // The level is held to 1..10, then a discount of 0 prices every line again from its list price
    // at that level.
    M_POZIOM = std::clamp(level, 1, 10);
    return ZROB_RABAT(Decimal());
}

void apply_customer_discounts() {
    const Kind k = totals::document_kind();
    // Only new WZ or WT documents that are not corrections get these discounts.
    if (KLUCZ != 0 || !(k.code_is("WZ") || k.code_is("WT")) || M_ODBIORCA.starts_with("KOREKTA")) return;
    // The currency is set before the discounts, which read M_KURS and M_WAL.
    currency_for_new_document();
    // A discount of 0 would bring every line back to its list price and undo the ones before.
    if (!M_RABAT.is_zero()) ZROB_RABAT(M_RABAT, LineScope{"1", "1", 0});
    if (!M_RABAT2.is_zero()) ZROB_RABAT(M_RABAT2, LineScope{"1", "2", 0});
    if (!M_RABAT3.is_zero()) ZROB_RABAT(M_RABAT3);
}

// Returns how many lines set their card's prices. A line without a card, failing
// sets_selling_prices or with a card that will not lock is skipped, and both the card and the line
// stay as they were.
int set_selling_prices(Decimal markup, Decimal minimum) {
    if (KLUCZ == 1 || SELECT("as") == 0) return 0;
    int changed = 0;
    for (DdLine l : totals::dd_lines()) {
        const std::optional<CardPrices> card = totals::find_card(l.mag, l.indeks);
        if (!card || !sets_selling_prices(l.price, card->cena0)) continue;
        const SellingPrices s = selling_prices(l.price, markup, minimum, vat_rate(card->code));
        {
            TableScope as("as");
            DBGOTO(card->recno);
            // The continue leaves the block, so the TableScope closes before the next line.
            if (!REC_LOCK(1)) continue;
            FIELDPUT("CENA", s.cena);
            FIELDPUT("CENA2", s.cena2);
            FIELDPUT("CENAM", s.cenam);
            if (FIELDPOS("CENA2M") > 0) FIELDPUT("CENA2M", s.cena2m);
            DBCOMMIT();
            DBUNLOCK();
        }
        ++changed;
        // The line keeps the effective markup as its UPUST0.
        l.upust0 = s.upust0;
        totals::write_dd_line(l);
    }
    return changed;
}

}  // namespace sklad
