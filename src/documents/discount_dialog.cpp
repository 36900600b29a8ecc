// DOW_RABAT, GR_RABAT and GR_MARZA.
#include "documents/discount_dialog.h"

#include <algorithm>
#include <string>

#include "data/engine.h"
#include "documents/dd_rows.h"
#include "documents/discounts.h"
#include "documents/table_scope.h"
#include "documents/totals.h"
#include "operators/rights.h"
#include "platform/text/basic.h"
#include "session/program.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/forms.h"
#include "ui/prices.h"
#include "ui/rounding.h"

namespace sklad {

namespace {

using platform::text::trim;
using totals::CardPrices;
using totals::DdLine;

// Percentages are whole numbers and are divided by this.
const Decimal kHundred(100);
// The colour of the dialog box and of its labels.
constexpr const char* kWindow = "N/W";

void add(Figures& f, const Decimal& net, const Decimal& vat, const Decimal& gross) {
    f.net += net;
    f.vat += vat;
    f.gross += gross;
}

// Component by component: the margin is the document less the purchase, and the discount is the
// list less the document.
Figures minus(const Figures& a, const Figures& b) { return {a.net - b.net, a.vat - b.vat, a.gross - b.gross}; }

// Export kinds priced from CENA3 sum their list from CENA3 with no VAT, and the dialog hides their
// margin row.
bool priced_from_cena3(const Kind& k) { return has(k, Keyword::Export) && has(k, Keyword::Price3); }

// Why the dialog does not open for this document; "" when it does.
std::string refusal(const Kind& k) {
    // The checks run in order and the first match gives the message. The second check repeats
    // margin_scheme in discounts.cpp, so the dialog refuses exactly where ZROB_RABAT would return
    // false.
    if (has(k, Keyword::Export) && !(M_KURS.is_zero() || M_KURS == Decimal(1))) return "EXPORT - F2 wylaczone";
    if (has(k, Keyword::MarginInvoice) && k.gross() && totals::cards_have("CENA3")) return "F2 wylaczone";
    if (k.sale() && (trim(M_SPZ) == "." || trim(M_SPZ) == ":")) return "F2 wylaczone";
    return "";
}

bool purchase_shown() { return PRAWA_9 && ((PRAWA(11) && !PRAWA1(1)) || PRAWA(9)); }

std::string amount(const Decimal& d) { return d.str(11, 2); }
std::string percent(const Decimal& d) { return d.str(5, 1); }

// Net, VAT and gross sit at columns 21, 35 and 49, under the headings painted at 27, 43 and 54.
// The label always takes the window colour; only the figures take `colour`.
void paint_row(int row, const char* label, const Figures& f, std::string_view colour = kWindow) {
    DISPOUTAT(row, 7, label, kWindow);
    DISPOUTAT(row, 21, amount(f.net), colour);
    DISPOUTAT(row, 35, amount(f.vat), colour);
    DISPOUTAT(row, 49, amount(f.gross), colour);
}

// Rows 11 to 20 are cleared first, so a repaint after a change leaves no stale figures. The margin
// and discount percentages are painted at column 64, the same cells the dialog's GETs edit on rows
// 15 and 20. With a single line, dd is scanned to show that line's store and index.
void paint(const DiscountFigures& f, const Kind& k, long recno) {
    SCROLL(11, 6, 20, 72);
    if (recno != 0) {
        for (const DdLine& l : totals::dd_lines())
            if (l.recno == recno) DISPOUTAT(11, 7, "1 pozycja  " + l.mag + " " + l.indeks, kWindow);
    }
    DISPOUTAT(12, 27, "Netto", kWindow);
    DISPOUTAT(12, 43, "VAT", kWindow);
    DISPOUTAT(12, 54, "Brutto", kWindow);
    const bool margin = purchase_shown() && !priced_from_cena3(k);
    if (margin) {
        paint_row(13, "Zakup", f.purchase);
        // A negative net margin is painted in a different colour from the rest of the window.
        const std::string colour = f.margin.net.negative() ? "N*/W" : kWindow;
        DISPOUTAT(15, 7, "Marza", kWindow);
        DISPOUTAT(15, 21, amount(f.margin.net), colour);
        DISPOUTAT(15, 64, percent(f.margin_pct), colour);
        DISPOUTAT(15, 70, "%", kWindow);
    } else if (!priced_from_cena3(k)) {
        DISPOUTAT(15, 7, "Marza", kWindow);
        DISPOUTAT(15, 64, "ALT_V  ", "R/W");
    }
    paint_row(17, "Razem", f.document);
    paint_row(20, "Rabat", f.discount);
    DISPOUTAT(20, 64, percent(f.discount_pct), kWindow);
    DISPOUTAT(20, 70, "%", kWindow);
}

}  // namespace

// Each line adds to three sums: purchase, list and document. Margin and discount are then taken as
// differences of those sums. For example, with no price levels, J_RABAT_AS not "N", a net line of
// quantity 2 at price 10.00, a card CENA of 12.50 and rate 1: list net 25.00, document net 20.00,
// discount net 5.00, discount_pct 20.0.
DiscountFigures discount_figures(long recno) {
    const Kind k = totals::document_kind();
    const bool rabat_as = J_RABAT_AS != "N";
    // A rate of 0 or below counts as 1, so lines priced in the home currency keep their value.
    const Decimal exchange = M_KURS > Decimal(0) ? M_KURS : Decimal(1);
    DiscountFigures f;
    bool all_net = true;
    for (const DdLine& l : totals::dd_lines()) {
        if (recno != 0 && l.recno != recno) continue;
        const std::optional<CardPrices> card = totals::find_card(l.mag, l.indeks);
        // A line without a card still adds to every sum, using its own code and prices.
        if (!card) f.card_missing = true;
        // List and purchase take the card's VAT code when there is a card; the document sum below
        // always uses the line's own code, so the two rates can differ.
        const Decimal card_rate = vat_rate(card ? card->code : l.code);
        const Decimal q = l.quantity;

        // The purchase uses the larger of the two purchase prices on the line, CENA0 and CENA_PZ.
        const NetVatGross bought = from_net(NEWROUND(q * std::max(l.cena0, l.cena_pz), 2), card_rate);
        add(f.purchase, bought.net, bought.vat, bought.gross);

        // Gross lines take their list price from the card's gross list price when CENA2 is
        // positive. The VAT is then taken out of the gross amount, not added to a net one.
        if (l.nb == "B") {
            all_net = false;
            Decimal list = card && card->cena2 > Decimal(0) ? totals::gross_list(*card) : l.price;
            if (M_KURS > Decimal(0)) list = list * M_KURS;
            const Decimal gross = NEWROUND(q * list, 2), vat = vat_extracted(gross, card_rate);
            add(f.list, gross - vat, vat, gross);
        } else if (card && priced_from_cena3(k)) {
            // CENA3 carries no VAT: net and gross are the same.
            const Decimal net = NEWROUND(q * card->cena3, 2);
            add(f.list, net, Decimal(), net);
        } else {
            const Decimal list = card && rabat_as && card->cena > Decimal(0) ? totals::net_list(*card) : l.price;
            const NetVatGross a = from_net(NEWROUND(q * list, 2), card_rate);
            add(f.list, a.net, a.vat, a.gross);
        }

        const Decimal rate = vat_rate(l.code);
        // Combined kinds hold gross prices, and the net is backed out. For example, quantity 1 at
        // 123.00 with rate 23 gives net 100.00 and VAT 23.00; a zero rate makes net equal to
        // gross.
        if (k.combined()) {
            const Decimal gross = NEWROUND(q * l.price, 2);
            const Decimal net = rate.is_zero() ? gross : NEWROUND(gross / (Decimal(1) + rate / kHundred), 2);
            add(f.document, net, gross - net, gross);
        } else if (l.nb == "B") {
            // Gross lines keep the VAT already stored in PODATEK rather than working it out again.
            const Decimal gross = NEWROUND(q * l.price * exchange, 2);
            add(f.document, gross - l.vat, l.vat, gross);
        } else {
            const NetVatGross a = from_net(NEWROUND(q * l.price * exchange, 2), rate);
            add(f.document, a.net, a.vat, a.gross);
        }
    }
    f.margin = minus(f.document, f.purchase);
    f.discount = minus(f.list, f.document);
    // The guard keeps a zero denominator from failing; with no purchase value the margin
    // percentage simply comes out very large.
    const Decimal guard = *Decimal::parse("0.000001");
    f.margin_pct = NEWROUND(f.margin.net / (f.purchase.net + guard) * kHundred, 1);
    // The discount percentage is taken on net values when every line is net or the gross list is
    // not positive, and on gross values otherwise.
    f.discount_pct = all_net || f.list.gross <= Decimal(0)
                         ? NEWROUND(f.discount.net / (f.list.net + guard) * kHundred, 1)
                         : NEWROUND(f.discount.gross / (f.list.gross + guard) * kHundred, 1);
    return f;
}

bool DOW_RABAT(bool view, long recno) {
    const Kind k = totals::document_kind();
    if (const std::string why = refusal(k); !why.empty()) {
        _OKNO_(why, 2.0);
        return false;
    }
    // Purchase kinds get the figures as a preview only.
    const bool viewing = view || KLUCZ == 1 || k.purchase();
    bool missing = false;
    // A stale minimum above the list price would hold every discount; the cards are put right
    // first, but never from a document that is only viewed.
    for (const DdLine& l : totals::dd_lines()) {
        // Each card whose minimum price is above its list price has its minimum cleared before any
        // figures are taken. A card that cannot be locked keeps its minimum.
        if (recno != 0 && l.recno != recno) continue;
        std::optional<CardPrices> card = totals::find_card(l.mag, l.indeks);
        if (!card) missing = true;
        else if (!viewing && card->cenam > card->cena) totals::clear_card_minimum(*card);
    }
    // Missing cards are reported once, after the whole pass.
    if (missing) _OKNO_("Sprawdz ceny !!!", 2.0);

    // The screen under the box is saved here and restored on both paths before the dialog returns.
    const platform::console::ScreenImage under = SAVESCREEN(10, 5, 21, 73);
    DISPBOX(10, 5, 21, 73, 2, kWindow);
    SCROLL(11, 6, 20, 72);
    DiscountFigures f = discount_figures(recno);
    paint(f, k, recno);
    bool applied = false;
    if (viewing) {
        INKEY(0);
    } else {
        // Empty store and prefix: the changes reach the whole document, or only record `recno`
        // when it is set.
        const LineScope scope{"", "", recno};
        // The fields edit these copies. The figures in `f` stay as they were painted, so each
        // check compares the new entry with the last figures.
        Decimal level(M_POZIOM), margin = f.margin_pct, discount = f.discount_pct;
        // After each change the figures are summed again and repainted, and the edit copies pick
        // up the new percentages. `applied` makes the document totals be recomputed on exit.
        auto refresh = [&] {
            applied = true;
            f = discount_figures(recno);
            paint(f, k, recno);
            margin = f.margin_pct;
            discount = f.discount_pct;
        };
        // The level field is offered only for the whole document, with price levels on, right 11
        // and a kind that is not priced from CENA3. The entry is held to 1..10 and applied only
        // when it differs from M_POZIOM.
        if (J_POZIOM > 1 && recno == 0 && PRAWA(11) && !has(k, Keyword::Price3)) {
            DISPOUTAT(11, 62, " poziom=", kWindow);
            __GET(11, 70, "poziom", [&] { return Value(level); }, [&](const Value& v) { level = std::get<Decimal>(v); }, "99",
                  [&] {
                      level = std::clamp(level, Decimal(1), Decimal(10));
                      if (level != Decimal(M_POZIOM)) {
                          ZROB_POZIOM(static_cast<int>(level.to_int()));
                          refresh();
                      }
                      return true;
                  },
                  {}, kWindow);
        }
        if (PRAWA(11) && !PRAWA1(1) && PRAWA_9 && !priced_from_cena3(k))
            __GET(15, 64, "marza", [&] { return Value(margin); }, [&](const Value& v) { margin = std::get<Decimal>(v); },
                  "999.9",
                  [&] {
                      // The comparison is made as one-decimal text, so pressing Enter on an
                      // unchanged 12.3 applies nothing, even if the stored percentage has more
                      // digits.
                      if (margin.to_string(1) != f.margin_pct.to_string(1)) {
                          ZROB_MARZE(margin, scope);
                          refresh();
                      }
                      return true;
                  },
                  {}, kWindow);
        const bool discount_editable = !(k.combined() && has(k, Keyword::Price3));
        __GET(20, 64, "rabat", [&] { return Value(discount); }, [&](const Value& v) { discount = std::get<Decimal>(v); },
              "999.9",
              [&] {
                  // An entry of 0 is always applied, even when the figure already reads 0.0, so
                  // every line in scope is priced again from its list price.
                  if (discount.is_zero() || discount.to_string(1) != f.discount_pct.to_string(1)) {
                      ZROB_RABAT(discount, scope);
                      refresh();
                  }
                  return true;
              },
              [discount_editable] { return discount_editable; }, kWindow);
        READMODAL();
    }
    RESTSCREEN(10, 5, 21, 73, under);
    M_RESZTA_P = Decimal();
    // JAKA_WARTOSC runs only if one of the fields actually changed lines.
    if (applied) JAKA_WARTOSC();
    return true;
}

namespace {

// The group is taken from the current record of dd without moving it: its store and the first two
// characters of its index. There is no form while the document is only viewed, when dd is not open
// or when dd is at its end.
bool group_form(int row, bool markup) {
    if (SELECT("dd") == 0 || KLUCZ == 1) return false;
    std::string mag, group;
    {
        TableScope dd("dd");
        if (EOF()) return false;
        mag = field_text("MAG");
        group = field_text("INDEKS").substr(0, 2);
    }
    Decimal pct;
    const platform::console::ScreenImage under = SAVESCREEN(row, 0, row, 79);
    SCROLL(row, 0, row, 79);
    const std::string colour = markup ? "G+/N" : "W+/N";
    DISPOUTAT(row, 0, mag, colour);
    DISPOUTAT(row, 20, markup ? "*****  MARZA GRUPY  ******" : "*****  RABAT GRUPY  ******", colour);
    __GET(row, 4, "grupa", [&] { return Value(group); }, [&](const Value& v) { group = std::get<std::string>(v); }, "!!",
          {}, {}, colour);
    __GET(row, 64, "procent", [&] { return Value(pct); }, [&](const Value& v) { pct = std::get<Decimal>(v); }, "99.9",
          {}, {}, colour);
    READMODAL();
    // READMODAL is left by Esc or by accepting the form; only Esc cancels. The row is restored
    // either way.
    const bool go = LASTKEY() != K_ESC;
    RESTSCREEN(row, 0, row, 79, under);
    if (!go) return false;
    const LineScope scope{mag, trim(group), 0};
    // The document totals are recomputed even when the change was refused.
    const bool done = markup ? ZROB_MARZE(pct, scope) : ZROB_RABAT(pct, scope);
    JAKA_WARTOSC();
    return done;
}

}  // namespace

// GR_RABAT and GR_MARZA are the same one-row form, for a discount or for a markup.
bool GR_RABAT(int row) { return group_form(row, false); }
bool GR_MARZA(int row) { return group_form(row, true); }

}  // namespace sklad
