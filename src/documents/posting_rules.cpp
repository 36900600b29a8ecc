/*
 * Turns plain facts about a document, its kind and its cards into posting values: the average
 * purchase price and its reversal, the prices a receipt leaves on line and card, a line's stock
 * deltas and their undo, the settlement amounts, split payment, the must-post decision, document
 * numbers in remarks, packaging lines and header totals. Every function works only on its
 * arguments and keeps no state, so they can be called in any order. receipt_prices builds on
 * average_price, and settlement_amounts turns its entry amounts into home currency through
 * home_value.
 */
#include "documents/posting_rules.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "contractors/ledger.h"
#include "platform/text/basic.h"
#include "ui/rounding.h"

namespace sklad {

namespace {

// A zero rate means no currency, so it reads as 1 and prices multiplied by it stay as they are.
Decimal rate_of(const Decimal& k) { return k.is_zero() ? Decimal(1) : k; }

// Kind X, whose receipt lines are priced from their own CENA0 rather than from the line price.
bool combined_x(const Kind& kind) { return kind.s_z == 'X'; }

}  // namespace

// Example with positive stock: s=10 at card_cena0=5, a receipt of q=10 at home price p=7 gives
// (10*5+10*7)/20 = 6.
Decimal average_price(const AvgFacts& f) {
    // An opening-balance correction returns c as it is, before the final rounding to 6.
    if (f.bo_correction) return f.c;
    const Decimal k = rate_of(f.k);
    Decimal a;
    if (f.q > Decimal(0)) {
        // Stock not negative before the line: the weighted mean of the old stock at the card price
        // and the new quantity at the line's home price.
        if (f.s >= Decimal(0)) {
            const Decimal in = f.kind_x ? f.c : f.currency ? f.p * k : f.p;
            a = (f.s * f.card_cena0 + f.q * in) / (f.s + f.q);
        } else if (f.s + f.q >= Decimal(0)) {
            // Stock was negative but this receipt lifts it to zero or above, so the old average
            // carries no weight and the line's own price becomes the average, for example s=-5 and
            // q=8.
            a = f.kind_x ? f.c : f.currency ? NEWROUND(f.p * k, 4) : f.p;
        } else {
            // Stock stays negative. The receipt's own price is taken in home currency: a foreign
            // price stored as the average would be a plainly wrong cost.
            a = f.zle_uzgo ? (f.currency ? NEWROUND(f.p * k, 4) : f.p) : f.card_cena0;
        }
    } else if ((f.s + f.q).is_zero()) {
        // A return that brings stock to exactly zero: the line's price (currency rounded to 2)
        // becomes the average, except kind X, which keeps the card's.
        a = f.kind_x ? f.card_cena0 : f.currency ? NEWROUND(f.p * k, 2) : f.p;
    } else {
        // Any other return leaves the card's average as it was.
        a = f.card_cena0;
    }
    return NEWROUND(a, 6);
}

// Example: stock_after=20, card_cena0=6, q=10, price=7 gives before=10 and (20*6-10*7)/10 = 5.
Decimal reverse_average(const Decimal& stock_after, const Decimal& card_cena0, const Decimal& line_average,
                        const Decimal& q, const Decimal& price) {
    const Decimal before = stock_after - q;
    // Returns, receipts that started from empty or negative stock, and cards whose average has
    // moved since the line all keep the card price unchanged.
    if (q <= Decimal(0) || before <= Decimal(0) || card_cena0 != line_average) return card_cena0;
    return NEWROUND((stock_after * card_cena0 - q * price) / before, 6);
}

ReceiptPrices receipt_prices(const Kind& kind, const ReceiptFacts& f) {
    ReceiptPrices r;
    const AvgFacts& a = f.avg;
    const Decimal k = rate_of(a.k);
    // The line price in home currency, rounded to 2, used as the last purchase price and as a
    // fallback card average.
    const Decimal own = a.currency ? NEWROUND(a.p * k, 2) : a.p;
    const bool opening = kind.code_is("BO");
    const bool stock_only_receipt = kind.receives() && kind.stock_only();
    const Decimal avg = average_price(a);

    // These kinds store the line's own CENA0; all other kinds store the new average on the line.
    const bool line_keeps = has(kind, Keyword::Commission) || combined_x(kind) || f.odch ||
                            (stock_only_receipt && !opening);
    r.line_cena0 = line_keeps ? a.c : avg;
    Decimal card = a.card_cena0;
    // With standard prices (odch) the card keeps its average, and a zero card average falls back
    // to the home price or to c.
    if (!f.odch) card = avg;
    if (card.is_zero()) card = a.currency ? own : a.c;
    // Set only when it differs, so nullopt tells the caller to leave the card's value untouched.
    if (card != a.card_cena0) r.card_cena0 = card;

    // The last purchase price moves only on positive quantities, never on returns.
    if (a.q > Decimal(0)) {
        const bool last_price_kind = (kind.purchase() || stock_only_receipt) && !has(kind, Keyword::Price3) &&
                                     kind.rd.find('-') == std::string::npos;
        if (last_price_kind) {
            // An opening balance keeps a last purchase price the card already has.
            if (!(opening && !f.card_cena_pz.is_zero())) r.card_cena_pz = own;
        } else if (!kind.combined() && f.card_cena_pz.is_zero()) {
            r.card_cena_pz = own;
        }
    }
    if (kind.combined() && !has(kind, Keyword::OwnCombinedPrices)) {
        r.card_cena2 = a.p;
        // With a rate from 1 to 23 the net price is the gross divided by 1+rate/100, so p=123 at
        // 23 gives 100.00; any other rate leaves it gross.
        r.card_cena = (f.rate >= Decimal(1) && f.rate <= Decimal(23)) ? NEWROUND(a.p / (Decimal(1) + f.rate / Decimal(100)), 2)
                                                                       : a.p;
    }
    return r;
}

// The issue branch is checked first, so a kind matching both issue and receipt tests is treated as
// an issue.
StockEffect stock_effect(const Kind& kind, const Decimal& q, std::string_view podgrupa, const StockSettings& s) {
    StockEffect e;
    const bool sale_document = kind.is_class("RS") || kind.is_class("KS");
    // Sale documents leave the card alone when J_FVZMIENI is off, when NIP_NASZ.TXT exists, or for
    // service subgroups, and the effect comes back with moves_stock false and zero deltas.
    if (sale_document && (!s.fvzmieni || s.nip_nasz || podgrupa == "W   " || podgrupa == "U   ")) return e;
    const bool issue = kind.issues() || kind.moves() || kind.is_class("KS");
    const bool receipt = kind.receives() || kind.is_class("KZ");
    if (issue) {
        e.moves_stock = true;
        e.d_ilosc = -q;
        e.d_b_r_i = q;
        if (kind.sale()) e.d_b_r_i_sd = q;
        // Order kinds and returns (q not positive) reserve nothing when loaded again.
        if ((kind.issues() || kind.moves()) && q > Decimal(0) && !is_order_kind(kind.rd)) e.reserved_on_load = q;
        if (kind.moves()) {
            e.move = true;
            e.target_d_ilosc = q;
            e.target_d_b_p_i = q;
        }
    } else if (receipt) {
        e.moves_stock = true;
        e.receipt = true;
        e.d_ilosc = q;
        e.d_b_p_i = q;
    }
    return e;
}

// The flags and reserved_on_load are kept as they are; only the deltas change sign.
StockEffect undo(const StockEffect& e) {
    StockEffect u = e;
    u.d_ilosc = -e.d_ilosc;
    u.d_b_p_i = -e.d_b_p_i;
    u.d_b_r_i = -e.d_b_r_i;
    u.d_b_r_i_sd = -e.d_b_r_i_sd;
    u.target_d_ilosc = -e.target_d_ilosc;
    u.target_d_b_p_i = -e.target_d_b_p_i;
    return u;
}

SettlementAmounts settlement_amounts(const Kind& kind, const SettlementFacts& f) {
    SettlementAmounts r;
    // Pro-forma documents and payment methods G and B produce no entry, with write left false and
    // every amount zero.
    if (f.pro_forma || f.spz == 'G' || f.spz == 'B') return r;
    r.write = true;
    if (kind.sale())
        r.v = f.netto + f.vat;
    else if (has(kind, Keyword::Internal) && f.data < Date::from_ymd(2019, 11, 1))
        r.v = f.netto;
    else
        r.v = f.value;
    const bool farmer = has(kind, Keyword::Farmer) && !r.v.is_zero() && !has(kind, Keyword::FarmerOff) && f.farmer_applies;
    // 0.1 per cent of net: netto 1234.56 gives 1.23, or 1 when ROLNIK.RR0 asks for whole units.
    if (farmer) r.deduction = NEWROUND(f.netto * Decimal::val("0.001"), f.rolnik_rr0 ? 0 : 2);

    // Issues, moves and KS debit the contractor by V with the cash as credit; the other branches
    // credit V or its variants.
    const bool debit_side = kind.issues() || kind.moves() || kind.is_class("KS");
    const bool foreign = f.kurs > Decimal(0) && f.kurs != Decimal(1);
    if (debit_side) {
        r.obwn = r.v;
        r.obma = f.cash;
        // Only a foreign sale with a rate table records its rate; otherwise kurs stays 0 and the
        // amounts count as home currency.
        if (foreign && kind.sale() && f.rate_table) r.kurs = f.kurs;
    } else if (farmer) {
        r.obwn = f.cash;
        r.obma = r.v - r.deduction;
    } else if (kind.purchase() && !f.foreign_total.is_zero() && foreign) {
        r.obwn = f.cash;
        r.obma = f.foreign_total;
        r.kurs = f.kurs;
    } else {
        r.obwn = f.cash;
        r.obma = r.v;
    }
    // The contractor moves by exactly what the entry says, in home currency, so the totals and the
    // open entries agree to the grosz whatever the currency.
    r.d_obwn = home_value(r.obwn, r.kurs);
    r.d_obma = home_value(r.obma, r.kurs);
    r.termin = f.data + f.tez;
    r.keep_tresc = f.remarks.starts_with("!!!");
    // Cut to 17 characters and padded with spaces to exactly 17, so "WZ 12" becomes "WZ 12"
    // followed by twelve spaces.
    r.tresc = f.remarks.substr(0, std::min<std::size_t>(17, f.remarks.size()));
    r.tresc.resize(17, ' ');
    return r;
}

bool split_payment(const Kind& kind, const SplitFacts& f) {
    if (!kind.sale() || f.data < Date::from_ymd(2019, 11, 1) || has(kind, Keyword::SplitPaymentOff)) return false;
    // Only payment methods P, H, F and N qualify.
    if (std::string_view("PHFN").find(f.spz) == std::string_view::npos) return false;
    // Example: a gross of 200 qualifies only with MPP.XXX or remarks beginning "MPP "; 15000
    // qualifies on its own.
    return f.gross >= Decimal(15000) || (f.gross > Decimal(0) && (f.mpp_xxx || f.remarks.starts_with("MPP ")));
}

bool must_post(const MustPostFacts& f) {
    // Corrections, opening balances and a next number already taken post without asking, printed
    // or not.
    if (f.correction || f.opening_balance || f.next_number_taken) return true;
    if (f.automat && f.printed && !f.value.is_zero() && !f.pro_forma) return true;
    return f.printed && f.counter_passed;
}

// Example: "WZ 12,15,12" is read from "12,15,12" and gives 12 and 15; "^WZ 7" is read from the
// fifth character and gives 7.
std::vector<long long> document_numbers(std::string_view remarks) {
    std::vector<long long> out;
    std::set<long long> seen;
    const bool marked = !remarks.empty() && (remarks[0] == '\xF1' || remarks[0] == '^');
    std::size_t i = marked ? 4 : 3;
    while (i < remarks.size()) {
        if (!std::isdigit(static_cast<unsigned char>(remarks[i]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < remarks.size() && std::isdigit(static_cast<unsigned char>(remarks[j]))) ++j;
        // A number wider than the field NRD cannot name a document.
        if (j - i <= 8) {
            const long long n = std::stoll(std::string(remarks.substr(i, j - i)));
            if (seen.insert(n).second) out.push_back(n);
        }
        i = j;
    }
    return out;
}

bool packaging_item(std::string_view indeks, std::string_view podatek0, std::string_view item_type,
                    std::string_view j_opa) {
    const std::string code = platform::text::trim(indeks), opa = platform::text::trim(j_opa);
    // An empty J_OPA never matches, so without it only the KAUCJA type marks packaging.
    if (!opa.empty() && code == opa && platform::text::trim(podatek0) == "ZW") return true;
    return item_type.find("KAUCJA") != std::string_view::npos;
}

HeaderTotals line_header_totals(const Kind& kind, const std::vector<HeaderLine>& lines) {
    HeaderTotals t;
    const bool no_vat = kind.combined() && has(kind, Keyword::CombinedWithoutVat);
    for (const HeaderLine& l : lines) {
        // Each line's cost is rounded to 2 before it is summed, and the sums are rounded once more
        // at the end.
        const Decimal cost = NEWROUND(l.q * l.cena0, 2);
        t.wartosc0 += cost;
        if (!no_vat) t.vat += l.podatek;
        // Gross lines add their value less VAT, lines at purchase price add their cost, and all
        // others add their value.
        if (l.nb == 'B')
            t.netto += l.wartosc - l.podatek;
        else if (l.nb == '0')
            t.netto += cost;
        else
            t.netto += l.wartosc;
        if ((kind.sale() || kind.purchase()) && l.packaging) t.opa += l.wartosc;
    }
    // Kind X takes the summed cost as its net, whatever the lines' own values.
    if (combined_x(kind)) t.netto = t.wartosc0;
    t.wartosc0 = NEWROUND(t.wartosc0, 2);
    t.netto = NEWROUND(t.netto, 2);
    t.vat = NEWROUND(t.vat, 2);
    t.opa = NEWROUND(t.opa, 2);
    return t;
}

}  // namespace sklad
