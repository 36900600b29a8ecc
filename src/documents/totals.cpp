// JAKA_WARTOSC and DD_VAT over the entry table `dd`.
#include "documents/totals.h"

#include <array>

#include "data/access.h"
#include "data/engine.h"
#include "data/kinds.h"
#include "documents/dd_rows.h"
#include "documents/table_scope.h"
#include "operators/operators.h"
#include "printing/druk.h"
#include "printing/wydruk.h"
#include "platform/text/basic.h"
#include "session/program.h"
#include "session/settings.h"
#include "session/data.h"
#include "session/operator.h"
#include "ui/console.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/prices.h"
#include "ui/rounding.h"

namespace sklad {

namespace {

using platform::text::trim;
using totals::CardPrices;
using totals::DdLine;
using totals::document_kind;
using totals::find_card;
using totals::home_currency;

bool has_text(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A receipt kind sent to an attached fiscal printer (J_DF names what goes to it).
bool fiscal_receipt(const Kind& k) {
    // The kind qualifies only when J_DF holds something and the kind has a code; then either
    // is_receipt_kind or a substring match of the trimmed code in J_DF decides, so a code that is
    // part of a longer listed code also matches.
    const std::string code = trim(k.rd);
    if (trim(J_DF).empty() || code.empty()) return false;
    return is_receipt_kind(k.rd) || has_text(J_DF, code);
}

// Both remark fields are searched.
bool remarks_have(std::string_view text) { return has_text(M_ODBIORCA, text) || has_text(M_ODBIORC1, text); }

void recompute(DdLine& l, bool gross) {
    const Decimal rate = vat_rate(l.code);
    if (gross) {
        // Gross mode: the net value and the gross are both quantity times price rounded to grosze
        // (3 × 12.30 gives 36.90 for both), and the VAT is taken out of that gross by
        // vat_difference.
        l.gross = l.value = NEWROUND(l.quantity * l.price, 2);
        l.vat = vat_difference(l.gross, rate);
    } else {
        const NetVatGross a = net_line(l.quantity, l.price, rate);
        l.value = a.net;
        l.vat = a.vat;
        l.gross = a.gross;
    }
}

// The line's code is left as the caller set it; only the amounts change, with the gross equal to
// the value.
void without_vat(DdLine& l) {
    l.value = NEWROUND(l.quantity * l.price, 2);
    l.vat = Decimal();
    l.gross = l.value;
}

// "VAT=[xx]" with a rate that is not a positive number is taken out of the kind's description
// (the kind record locked); a busy record keeps it and the lines keep their rates.
void drop_bad_forced_rate(const Kind& k) {
    // Nothing happens unless the slow table is open and the kind has a record; TableScope then
    // gives the table its order and record back and reselects the previous area.
    if (SELECT("slow") == 0 || k.recno == 0) return;
    TableScope slow("slow");
    DBGOTO(k.recno);
    // A busy record keeps the bad rate in the description; it is met again at the next total.
    if (!REC_LOCK(1)) return;
    std::string opis = field_text("OPIS");
    const std::size_t at = opis.find("VAT=[");
    if (at != std::string::npos) {
        // Removes at most eight characters from "VAT=[", the length of "VAT=[xx]", cut short at
        // the end of the text.
        opis.erase(at, std::min<std::size_t>(8, opis.size() - at));
        FIELDPUT("OPIS", opis);
        DBCOMMIT();
    }
    DBUNLOCK();
}

// Only a code whose rate is above zero is used; any other is dropped from the description and the
// lines keep their own rates.
std::optional<std::string> usable_forced_rate(const Kind& k) {
    const std::optional<std::string> code = forced_vat_code(k.opis);
    if (!code) return std::nullopt;
    if (vat_rate(*code) > Decimal(0)) return code;
    drop_bad_forced_rate(k);
    return std::nullopt;
}

// Large digits of the total (rows 4 to 6, columns 0 to 29) for the cash desk.
void large_total(const Decimal& total) {
    // The area is cleared first, so a zero or negative total leaves it blank.
    SCROLL(4, 0, 6, 29);
    if (total <= Decimal(0)) return;
    static const std::array<const char*, 3> digits = {" _     _  _     _  _  _  _  _ ", "| |  | _| _||_||_ |_   ||_||_|",
                                                      "|_|  ||_  _|  | _||_|  ||_| _|"};
    const std::string text = total.to_string(2);
    std::array<std::string, 3> rows;
    // Each digit takes three columns of each of the three rows, found at offset (digit × 3) in its
    // row; the point takes one column, with its mark on the bottom row. Other characters, such as
    // a minus sign, are skipped.
    for (char c : text) {
        for (int r = 0; r < 3; ++r) {
            if (c == '.') rows[r] += r == 2 ? "." : " ";
            else if (c >= '0' && c <= '9') rows[r] += std::string(digits[r] + (c - '0') * 3, 3);
        }
    }
    // Rows are cut to 30 columns to fit columns 0 to 29; "123.45" needs 16.
    for (int r = 0; r < 3; ++r) DISPOUTAT(4 + r, 0, rows[r].substr(0, 30), "W+");
}

// Figures summed over the lines for the status row: whole packages, weight, and the value at the
// card's list price.
struct Extras {
    Decimal packages, weight, gross_list;
};

void show(const Kind& k, const Decimal& total, const Extras& x) {
    SCROLL(23, 0, 23, 79);
    if (x.packages > Decimal(0)) DISPOUTAT(23, 0, "OPA: " + x.packages.to_plain(), "W+");
    if (x.weight > Decimal(0)) DISPOUTAT(23, 18, "WAGA: " + x.weight.to_string(3), "W+");
    // Kinds with GrossListTotal show the list-price gross labelled "Brutto" in place of the
    // document total.
    if (has(k, Keyword::GrossListTotal)) {
        DISPOUTAT(23, 67, "Brutto", "W+");
        DISPOUTAT(23, 70, x.gross_list.str(10, 2), "W+");
    } else {
        DISPOUTAT(23, 67, total.str(13, 2), "W+");
    }
    // The large digits appear only while entering (KLUCZ 0) an RS kind with M_SPZ "G" or
    // J_NOWE_STA "T".
    if (KLUCZ == 0 && k.is_class("RS") && (trim(M_SPZ) == "G" || J_NOWE_STA == "T")) large_total(total);
    DISPOUTAT(2, 30, M_DATA.dmy());
}

}  // namespace

// Later assignments override earlier ones: credit_check clears the class rules, code 111 can
// switch the rule back on unless in gross mode, and NoPerRate or "-GROSZ" in the remarks, checked
// last, always switch it off.
bool per_rate_rule(int code, bool credit_check) {
    const Kind k = document_kind();
    bool on = false;
    if (KLUCZ != 1) {
        if (k.is_class("RS") && M_NB == "N" && !fiscal_receipt(k)) on = true;
        if (k.is_class("KS") && M_NB == "N") {
            bool all_positive = true;
            // KS kinds qualify only when no line has a zero or negative quantity; an empty entry
            // counts as all positive.
            for (const DdLine& l : totals::dd_lines())
                if (l.quantity <= Decimal(0)) all_positive = false;
            if (all_positive) on = true;
        }
        if (k.is_class("RDU")) on = true;
        if (k.sale() && home_currency() && !has(k, Keyword::Export)) on = true;
    }
    if (credit_check) on = false;
    if (code == kTotalsAdjust && M_NB != "B") on = true;
    if (M_ODBIORCA.starts_with("KOREKTA") && M_NB == "N" && k.is_class("KS") && k.code_is("F")) on = true;
    if (has(k, Keyword::NoPerRate) || remarks_have("-GROSZ")) on = false;
    return on;
}

DocumentTotals entry_totals(int code, bool credit_check) {
    const Kind k = document_kind();
    const bool viewing = KLUCZ == 1;
    const bool receipt = k.code_is("SD") || is_receipt_kind(k.rd);
    // The rounding differences are reset for sales and receipts before they are read into
    // rules.rounding below.
    if (k.sale() || receipt) {
        M_RESZTA = Decimal();
        M_RESZTA_P = Decimal();
    }
    bool per_rate = per_rate_rule(code, credit_check);
    const bool correction_remarks = !viewing && k.is_class("KS") && M_ODBIORCA.starts_with("KOREKTA ");
    const bool domestic = !viewing && k.sale() && home_currency() && !has(k, Keyword::Export);
    const bool margin_invoice = has(k, Keyword::MarginInvoice) && k.gross();
    const bool reverse_charge = has(k, Keyword::ReverseCharge) && M_DATA < Date::from_ymd(2019, 11, 1);
    const bool zero_rate = is_export_kind(k.rd) || (k.is_class("RS") && has(k, Keyword::Export) && !receipt) ||
                           (k.code_is("WZ") && k.is_class("RDU") && has_text(M_ODBIORCA, "EXPORT"));
    const std::optional<std::string> forced = usable_forced_rate(k);
    const bool refund_at_cost = k.is_class("PDC") && has(k, Keyword::AtPurchasePrice);
    const bool packages = J_MOD_OPA == "T" && (k.sale() || k.code_is("WZ"));

    // The lines are normalised on a copy; each line is compared with its state before the loop
    // body and written back only when changed and not viewing.
    std::vector<DdLine> entry = totals::dd_lines();
    Extras extras;
    // The steps run in this order and later ones overwrite earlier codes, so a forced rate beats
    // an exemption, and pricing at cost beats both.
    for (DdLine& l : entry) {
        const DdLine before = l;
        const std::optional<CardPrices> card = find_card(l.mag, l.indeks);
        if (correction_remarks) {
            l.nb = M_NB;
            recompute(l, M_NB == "B");
            if (!has(k, Keyword::NoPerRate)) per_rate = true;
        }
        // A domestic sale takes the card's code when the line has " 0" but the card has another,
        // or when both rates are positive but differ and the quantity is positive: a line at 8
        // whose card says 23 becomes 23 and is recomputed in its own price mode.
        if (domestic && card && !k.corrects()) {
            const Decimal mine = vat_rate(l.code), item = vat_rate(card->code);
            const bool zero_but_item_not = l.code == " 0" && card->code != " 0";
            const bool other_positive = mine > Decimal(0) && item > Decimal(0) && mine != item && l.quantity > Decimal(0);
            if (zero_but_item_not || other_positive) {
                l.code = card->code;
                recompute(l, l.nb == "B");
            }
        }
        if (margin_invoice && card && card->cena3 > Decimal(0)) {
            const Decimal rate = vat_rate(card->code);
            l.cena0 = card->cena3;
            l.code = card->code;
            // VAT on the margin: price 123, cena3 100, rate 23, quantity 1 gives a net margin of
            // 23 / 1.23 = 18.70 and VAT 4.30; the value and gross are not recomputed here.
            const Decimal margin =
                ((l.price - l.cena0) / (Decimal(1) + rate / Decimal(100)) * l.quantity).round(2);
            l.vat = NEWROUND(margin * rate / Decimal(100), 2);
            per_rate = false;
        }
        // A card counts as marked when its PKWiU contains "MPP" or its type or SWW contains
        // "HURT".
        const bool marked = card && (has_text(card->pkwiu, "MPP") || has_text(card->type, "HURT") ||
                                     has_text(card->sww, "HURT"));
        if (zero_rate || (reverse_charge && marked)) {
            // "NP" is kept when the line or its card carries it; every other code becomes " 0".
            l.code = (l.code == "NP" || (card && card->code == "NP")) ? "NP" : " 0";
            without_vat(l);
        }
        if (has(k, Keyword::Exempt)) {
            l.code = (l.code == "NP" || (card && card->code == "NP")) ? "NP" : "ZW";
            l.vat = Decimal();
            l.gross = l.value;
        }
        if (forced) {
            l.code = *forced;
            l.nb = M_NB;
            recompute(l, M_NB == "B");
        }
        if (refund_at_cost) {
            if (card && l.quantity < Decimal(0)) l.cena0 = card->cena0;
            l.price = l.cena0;
            without_vat(l);
        }
        if (card && trim(l.kod13).empty() && !trim(card->kod13).empty()) l.kod13 = card->kod13;
        // A zero quantity zeroes all three amounts, whatever the steps above set.
        if (l.quantity.is_zero()) l.value = l.vat = l.gross = Decimal();
        // Receipts always carry quantity times price, rounded, as gross.
        if (receipt) {
            const Decimal gross = NEWROUND(l.quantity * l.price, 2);
            if (l.gross != gross) l.gross = gross;
        }
        l.value = l.value.round(2);
        l.vat = l.vat.round(2);
        l.gross = l.gross.round(2);
        if (!viewing && l != before) totals::write_dd_line(l);
        if (packages && card && l.quantity > Decimal(0) && card->op > Decimal(0))
            extras.packages += Decimal((l.quantity * Decimal(100) / (card->op * Decimal(100))).to_int());
        if (card && l.quantity > Decimal(0)) extras.weight += card->weight * l.quantity;
        // Unlike packages and weight, the list-price gross also counts returned (negative)
        // quantities.
        if (card) extras.gross_list += NEWROUND(l.quantity * card->cena2, 2);
    }

    std::vector<TotalsLine> lines;
    lines.reserve(entry.size());
    // Built in the entry's order, so the indexes in t.adjusted point into `entry`.
    for (const DdLine& l : entry) lines.push_back({l.quantity, l.code, l.nb == "B", l.value, l.vat, l.gross});
    TotalsRules rules;
    rules.mode = price_mode(M_NB);
    rules.per_rate = per_rate;
    // Line VAT is moved only under the per-rate rule and only for codes 111 and 999.
    rules.adjust = per_rate && (code == kTotalsAdjust || code == kTotalsClose);
    rules.issue = k.issues();
    rules.purchase = k.purchase();
    rules.rounding = M_RESZTA + M_RESZTA_P;
    DocumentTotals t = document_totals(lines, rules);
    if (!viewing) {
        // For each adjusted index, the VAT and gross held in `lines` are copied into the entry
        // line and written.
        for (std::size_t i : t.adjusted) {
            entry[i].vat = lines[i].vat;
            entry[i].gross = lines[i].gross;
            totals::write_dd_line(entry[i]);
        }
    }
    if (code != kTotalsQuiet) show(k, t.total, extras);
    // M0_WARTOSC takes the total while entering, or when closing with 999 even in viewing.
    if (KLUCZ == 0 || code == kTotalsClose) M0_WARTOSC = t.total;
    return t;
}

Decimal JAKA_WARTOSC(int code, bool credit_check) { return entry_totals(code, credit_check).total; }

void totals_into_header() {
    const DocumentTotals t = entry_totals();
    M_WARTOSC = t.total;
    M_PODATEK = t.vat;
}

namespace {

// Codes are compared exactly, leading blank included, so " 8" is accepted and "8" is not.
bool accepted_code(const std::string& code) {
    for (const char* c : {"23", " 8", " 5", " 0", "ZW", "NP"})
        if (code == c) return true;
    return false;
}

}  // namespace

std::vector<std::string> suspicious_rates_report() {
    const Kind k = document_kind();
    // A document that is not a sale gives a one-line report.
    if (!k.sale()) return {"To nie jest sprzedaz"};
    std::vector<std::string> out = {"Sprzedaz w podejrzanej stawce vat", std::string(80, '='),
                                    " Lp  M INDEKS   NAZWA                          ILOSC     CENA   Stawka_VAT"};
    int count = 0, number = 0;
    for (const DdLine& l : totals::dd_lines()) {
        // `number` counts every line, skipped ones too, so Lp is the line's position in the entry.
        ++number;
        if (l.quantity.is_zero() || accepted_code(l.code)) continue;
        ++count;
        // Whole quantities are printed without decimals, others with three.
        const std::string quantity = l.quantity.round(0) == l.quantity ? l.quantity.str(9, 0) : l.quantity.str(9, 3);
        out.push_back(Decimal(number).str(3, 0) + "  " + l.mag + " " + l.indeks + " " + l.name + " " + quantity + " " +
                      l.price.str(10, 2) + "   " + l.code);
    }
    out.push_back(std::to_string(count) + " poz.");
    return out;
}

int DD_VAT(int mode) {
    const Kind k = document_kind();
    int suspicious = 0;
    // An advance invoice is recognised from the kind's description or the remarks, and below also
    // from any line name.
    bool standard = false, advance = has_text(k.opis, "ZALICZ") || remarks_have("ZALICZ");
    for (const DdLine& l : totals::dd_lines()) {
        if (l.quantity.is_zero()) continue;
        if (!accepted_code(l.code)) ++suspicious;
        const Decimal r = vat_rate(l.code);
        // The standard rate is judged by the rate a code stands for, not by the code's text.
        if (r == Decimal(5) || r == Decimal(8) || r == Decimal(23)) standard = true;
        if (has_text(l.name, "ZALICZ")) advance = true;
    }
    if (mode == 0) {
        // Written into the current output: the caller runs it under VIEW_DRUK for the preview.
        for (const std::string& row : suspicious_rates_report()) QOUT(row);
        // The form feed is left out when M_DRUKARKA contains "-CHR(12)".
        if (k.sale() && !has_text(M_DRUKARKA, "-CHR(12)")) QQOUT("\f");
        return suspicious;
    }
    // Suspicious lines with no standard rate return their count; with a standard rate, RS kinds
    // that are not advance invoices give -9 and all others -1.
    if (suspicious == 0) return 0;
    if (!standard) return suspicious;
    return k.is_class("RS") && !advance ? -9 : -1;
}

}  // namespace sklad

namespace sklad {

bool vat_rates_accepted() {
    const Kind k = totals::document_kind();
    // Documents that are not sales, viewing, and periods whose HH text sorts below "11" pass
    // without a check.
    if (!k.sale() || KLUCZ == 1 || HH.substr(0, 2) < "11") return true;
    const int verdict = DD_VAT(1);
    if (verdict == 0) return true;
    // -9 only sends the operator back; there is no preview to accept.
    if (verdict == -9) {
        _OKNO_("ZLE stawki VAT", 4.0);
        return false;
    }
    _OKNO_("Sprawdz stawki VAT", 2.0);
    // The print procedure must be registered before VIEW_DRUK asks for it by name.
    register_print_procedure("DD_VAT", [](std::vector<Value>&) { DD_VAT(0); });
    VIEW_DRUK("DD_VAT", spool_file());
    // The question defaults to "N"; refusing returns to the lines.
    if (!OKNO("Akceptujesz stawki VAT ?", "N")) return false;
    // A positive verdict (no standard rate) needs only the operator's acceptance; -1 also needs
    // supervisor_consent.
    return verdict > 0 || supervisor_consent();
}

}  // namespace sklad
