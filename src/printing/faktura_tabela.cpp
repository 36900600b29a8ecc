// The invoice's line table (standard and discount forms), its page breaks, and the totals with
// the VAT summary by rate.
#include "platform/text/basic.h"
#include "printing/faktura_druk.h"
#include "printing/kody.h"
#include "printing/wydruk.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/format.h"
#include "platform/text/cp852.h"
#include "ui/slownie.h"

namespace sklad::invoice {

namespace {

using platform::text::trim;

// The row widths of the two forms; separators on page breaks and around the headings take their
// width from the invoice's form.
constexpr std::size_t kStandardWidth = 149;
constexpr std::size_t kDiscountWidth = 152;

std::size_t form_width(LineForm form) { return form == LineForm::discount ? kDiscountWidth : kStandardWidth; }

// Quantities of counted units print without decimals.
bool counted_unit(std::string_view jm) {
    // Trimmed so that a blank-padded unit such as "SZT " matches; the comparison is exact, so the
    // case of the letters matters.
    const std::string u = trim(jm);
    for (const char* c : {"SZT", "PAR", "OP", "ZG", "TR", "KPL", "KEG", "KAR"})
        if (u == c) return true;
    return false;
}

// A whole quantity of a counted unit prints without decimals, and the blanks stand where the point
// and decimals would be. For width 10 with two decimals, 5 SZT gives a 7-wide "5" plus 3 blanks,
// so its last digit lines up with the units digit of "5.25".
std::string quantity_cell(const InvoiceLine& l, std::size_t width) {
    const bool three = J_I3 == "3";
    if (counted_unit(l.jm) && l.ilosc.round(0) == l.ilosc) {
        const std::size_t blanks = three ? 4 : 3;
        return l.ilosc.str(static_cast<int>(width - blanks), 0) + std::string(blanks, ' ');
    }
    return l.ilosc.str(static_cast<int>(width), three ? 3 : 2);
}

// The precedence here is that a document kind whose description contains KOD_13 wins, then KOD_CN
// or J_PKWIU "C", then J_PKWIU "G" (GTU groups 1 to 13 only, any other group blank), then "-" for
// none; otherwise the PKWiU symbol. code_heading must follow the same order.
std::string code_text(const Invoice& inv, const InvoiceLine& l) {
    if (contains(inv.kind.opis, "KOD_13")) return l.kod13;
    if (contains(inv.kind.opis, "KOD_CN") || J_PKWIU == "C") return "CN:" + l.kod_cn;
    if (J_PKWIU == "G") {
        const long g = VAL(l.gr_tow);
        return g >= 1 && g <= 13 ? "GTU_" + STR2(g) : "";
    }
    if (J_PKWIU == "-") return "";
    return l.pkwiu;
}

// The same precedence as code_text, but "-" still gets the heading "Symbol" over the blank cells.
std::string code_heading(const Invoice& inv) {
    if (contains(inv.kind.opis, "KOD_13")) return "KOD13";
    if (contains(inv.kind.opis, "KOD_CN") || J_PKWIU == "C") return "KOD CN";
    if (J_PKWIU == "G") return "GTU";
    return "Symbol";
}

bool exempt_code(std::string_view c) { return trim(c) == "ZW"; }
bool not_subject_code(std::string_view c) { return trim(c) == "NP"; }
bool zero_code(std::string_view c) { return trim(c) == "0"; }

// Every case is four characters wide, so the columns stay aligned: "8" gives "  8 ", and a zero
// rate on an export sale gives " -- " in place of "  0 ".
std::string rate_cell(const Invoice& inv, std::string_view code) {
    if (exempt_code(code)) return " zw.";
    if (not_subject_code(code)) return " np ";
    if (zero_code(code)) return inv.export_sale ? " -- " : "  0 ";
    return " " + padl(trim(code), 2) + " ";
}

// With J_DRUK_IND "T" the trimmed index ends the 30-character cell, and the name is cut to make
// room: an index "AB12" leaves 25 characters of name, a blank, and the index.
std::string name_cell(const InvoiceLine& l) {
    if (J_DRUK_IND != "T" || l.indeks.empty()) return padr(l.nazwa, 30);
    const std::string index = trim(l.indeks);
    return padr(padr(l.nazwa, 30 - std::min<std::size_t>(30, index.size() + 1)) + " " + index, 30);
}

// The number takes 4 digits once the document has more than 999 lines, so with its blank it is 4
// or 5 wide, the same indent continuation_row uses.
std::string number_text(std::size_t n, std::size_t count) {
    return Decimal(static_cast<long long>(n)).str(count > 999 ? 4 : 3, 0) + " ";
}

// A gross document keeps the gross amount as the line's value; its net is the value less VAT.
Decimal net_value(const Invoice& inv, const InvoiceLine& l) { return inv.gross ? l.wartosc - l.podatek : l.wartosc; }
Decimal gross_value(const Invoice& inv, const InvoiceLine& l) { return inv.gross ? l.wartosc : l.wartosc + l.podatek; }

// A zero quantity gives zero instead of a division. In specification mode or on a gross document,
// the unit price is gross value over quantity (123.00 for 3 gives 41.00); otherwise the net price
// is raised by the numeric rate (10.00 at "23" gives 12.30).
Decimal gross_unit(const Invoice& inv, const InvoiceLine& l) {
    if (l.ilosc.is_zero()) return Decimal();
    if (J_SPECYFIK == "T" || inv.gross) return (gross_value(inv, l) / l.ilosc).round(2);
    return (l.cena * (Decimal(1) + vat_rate_of(l.podatek0) / Decimal(100))).round(2);
}

// Cells follow the standard headings. Unless J_SPECYFIK is "T" the VAT and gross value cells stay
// blank. A zero VAT prints "---" when the code is not ZW and the sale is an export or the code is
// NP, and "0" otherwise, so a ZW line or a domestic "0" line shows 0.
std::string standard_row(const Invoice& inv, const InvoiceLine& l, std::size_t n) {
    std::string r = number_text(n, inv.lines.size()) + name_cell(l) + " |";
    r += " " + padr(code_text(inv, l), 13) + "| " + padr(l.jm, 3) + " | ";
    r += quantity_cell(l, 10) + " ";
    r += "| " + pic(l.cena, "9999 999.99") + " | " + pic(net_value(inv, l), "99 999 999.99") + " |";
    r += rate_cell(inv, l.podatek0);
    const Decimal gross = gross_value(inv, l);
    if (J_SPECYFIK != "T") {
        r += "| " + std::string(11, ' ') + " | " + std::string(13, ' ') + " | ";
    } else if (l.podatek.is_zero() && !exempt_code(l.podatek0) && (inv.export_sale || not_subject_code(l.podatek0))) {
        r += "|     ---     | " + pic(gross, "99 999 999.99") + " | ";
    } else if (l.podatek.is_zero()) {
        r += "|       0     | " + pic(gross, "99 999 999.99") + " | ";
    } else {
        r += "| " + pic(l.podatek, "9999 999.99") + " | " + pic(gross, "99 999 999.99") + " | ";
    }
    return r + pic(gross_unit(inv, l), "999999.99") + "   |";
}

// The list price is cena_n only when it is above the sale price, so the discount is never
// negative; cena_n 100.00 and cena 85.00 give a discount of 15.00, and a zero discount leaves its
// cell blank.
std::string discount_row(const Invoice& inv, const InvoiceLine& l, std::size_t n) {
    const Decimal list = l.cena_n > l.cena ? l.cena_n : l.cena;
    const Decimal off = list - l.cena;
    std::string r = number_text(n, inv.lines.size()) + name_cell(l) + " |";
    r += " " + padr(code_text(inv, l), 12) + "| " + padr(l.jm, 3) + " |";
    r += " " + quantity_cell(l, 9) + " |";
    r += " " + pic(list, "999 999.99") + "|" + (off.is_zero() ? std::string(6, ' ') : pic(off, "999.99")) + "|";
    r += " " + pic(l.cena, "999 999.99") + "| " + pic(l.wartosc, "999 999.99") + "|" + rate_cell(inv, l.podatek0);
    r += "| " + pic(l.podatek, "999 999.99") + "| " + pic(l.wartosc + l.podatek, "999 999.99") + "|";
    return r + " " + pic(gross_unit(inv, l), "999 999.99") + "|";
}

// A row of empty cells under the name: the second name line.
std::string continuation_row(const Invoice& inv, std::string_view text) {
    // The indent matches number_text's width, and the bars stand where the bars of the form's rows
    // stand.
    const std::string name = std::string(inv.lines.size() > 999 ? 5 : 4, ' ') + padr(text, 30) + " |";
    if (inv.form == LineForm::discount)
        return name + std::string(13, ' ') + "|     |           |           |      |           |           |    |           |           |           |";
    return name + std::string(14, ' ') +
           "|     |            |             |               |    |             |               |             |";
}

// A document dated before 1 July 1999 labels the code column SWW, any other, including one without
// a date, PKWiU. The lines go through line, so they count towards the page's limit.
void headings(Invoice& inv) {
    const std::string code = code_heading(inv);
    const bool before_sww = !inv.h.data.empty() && inv.h.data < Date::from_ymd(1999, 7, 1);
    line(inv, separator(form_width(inv.form)));
    if (inv.form == LineForm::discount) {
        line(inv, "                                   |             |     |           | Cena jedn.| RABAT| Cena jedn.|  Wartosc  |   Podatek VAT  |  Wartosc  | Cena jedn.|");
        line(inv, " Lp Nazwa przedmiotu sprzedazy     |   " + padr(code, 10) + "| J.m.|   Ilosc   |    netto  |      |   netto   | sprzedazy |----------------|sprzedazy  |   brutto  |");
        line(inv, std::string("                                   |   ") + (before_sww ? "SWW       " : "PKWiU     ") + "|     |           |   CENNIK  |      | z rabatem |   netto   |  % |   kwota   |   brutto  | z rabatem |");
    } else {
        line(inv, "                                   |              |     |            |    Cena     |    Wartosc    |    Podatek VAT   |    Wartosc    |     Cena    |");
        line(inv, " Lp Nazwa przedmiotu sprzedazy     |   " + padr(code, 11) + "| J.m.|   Ilosc    | jednostkowa |   sprzedazy   |------------------|  sprzedazy    | jednostkowa |");
        // A gross document's price column holds the gross unit price.
        line(inv, std::string("                                   |   ") + (before_sww ? "SWW        " : "PKWiU      ") + "|     |            |" +
                      (inv.gross ? "   brutto    " : "    netto    ") + "|     netto     |  % |    kwota    |     brutto    |    brutto   |");
    }
    line(inv, separator(form_width(inv.form)));
}

// The first page has its own limit; every later page uses J_WW2.
int page_limit(const Invoice& inv) { return inv.page == 1 ? J_WW1 : J_WW2; }

}  // namespace

Decimal vat_rate_of(std::string_view code) { return Decimal::val(trim(code)); }

// PCL printers get a drawn line character; other printers get hyphens.
std::string separator(std::size_t width) { return std::string(width, pcl_printer() ? '\xC4' : '-'); }

// Every printed line of the table should pass through here, because inv.printed is what
// page_break_if_needed compares with the page limit.
void line(Invoice& inv, std::string_view text) {
    QOUT(text);
    ++inv.printed;
}

// Paging is off while either limit is 0 or less. The reserve keeps lines free: with a limit of 60
// and a reserve of 6, 54 printed lines go on and 55 break. After the eject the count restarts at 0
// and the repeated letterhead and page header are counted again.
void page_break_if_needed(Invoice& inv, int reserve) {
    if (J_WW1 <= 0 || J_WW2 <= 0) return;
    if (inv.printed <= page_limit(inv) - reserve) return;
    line(inv, separator(form_width(inv.form)));
    EJECT();
    inv.printed = 0;
    if (!inv.letterhead.empty()) {
        line(inv, inv.letterhead);
        line(inv, inv.place_date);
    }
    // The page number grows before the header, so the second page prints "Strona 2".
    ++inv.page;
    line(inv, inv.title + std::string(21, ' ') + "Strona " + std::to_string(inv.page) + ORYGINAL_KOPIA(inv.h.data));
    line(inv, separator(form_width(inv.form)));
}

bool print_line_table(Invoice& inv) {
    line(inv, "Data sprzedaz\b'y:  " + inv.h.data.dmy());
    // The delivery date line is printed only for documents dated in 2013 or later that have one; a
    // delivery date after the sale date is worded as planned.
    if (!inv.h.data_wyd.empty() && inv.h.data >= Date::from_ymd(2013, 1, 1)) {
        line(inv, std::string(inv.h.data_wyd > inv.h.data ? "Planowana data dostawy towarów / wykonania usługi: "_852
                                                           : "Data zakończenia dostawy towarów/wykonania usługi: "_852) +
                      inv.h.data_wyd.dmy());
    }
    headings(inv);
    // n grows only for printed lines, so rows with zero quantity are skipped without leaving a gap
    // in the numbering.
    std::size_t n = 0;
    for (const InvoiceLine& l : inv.lines) {
        if (l.ilosc.is_zero()) continue;
        // Only Esc is taken from the keyboard: keys typed ahead for the preview stay there.
        if (NEXTKEY() == K_ESC) {
            INKEY();
            line(inv, "PRZERWANO WYDRUK 3");
            return false;
        }
        page_break_if_needed(inv, 0);
        line(inv, inv.form == LineForm::discount ? discount_row(inv, l, ++n) : standard_row(inv, l, ++n));
        if (!l.nazwa1.empty()) line(inv, continuation_row(inv, l.nazwa1));
    }
    // After the last row the page must still have six free lines for what follows; otherwise it
    // breaks first.
    page_break_if_needed(inv, 6);
    return true;
}

}  // namespace sklad::invoice

namespace sklad {

namespace {

using invoice::padl;
using invoice::padr;
using invoice::pic;

// Where the cells of the summary stand: under the table's net value, rate, VAT and gross cells.
struct SummaryLayout {
    // indent is the number of blanks before the label, bringing the net cell under the table's net
    // value column; the pictures set each cell's width.
    std::size_t indent;
    std::string net_picture, vat_picture, gross_picture;
};

SummaryLayout layout_of(LineForm form) {
    // The discount form's pictures have no group blanks, so its cells are 10 wide and not 13 or
    // 11.
    if (form == LineForm::discount) return {89, "9999999.99", "9999999.99", "9999999.99"};
    return {74, "99 999 999.99", "9999 999.99", "99 999 999.99"};
}

// The label is padded to 9; rate is expected to be a four-character cell like the table's rate
// column.
std::string summary_row(const SummaryLayout& L, std::string_view label, const std::string& net, std::string_view rate,
                        const std::string& vat, const std::string& gross) {
    return std::string(L.indent, ' ') + padr(label, 9) + "| " + net + " |" + std::string(rate) + "| " + vat + " | " +
           gross + " |";
}

// "---" is right-aligned in the picture's width: 8 blanks then "---" for "9999 999.99".
std::string dashes(std::string_view picture) { return padl("---", picture.size()); }

std::string rate_row(const SummaryLayout& L, std::string_view label, const VatRow& r, std::string_view rate) {
    // Only the VAT is rounded to 2 places before printing; net and gross are printed as they are.
    return summary_row(L, label, pic(r.net, L.net_picture), rate, pic(r.vat.round(2), L.vat_picture),
                       pic(r.gross, L.gross_picture));
}

std::string dash_row(const SummaryLayout& L, std::string_view label, std::string_view rate) {
    return summary_row(L, label, dashes(L.net_picture), rate, dashes(L.vat_picture), dashes(L.gross_picture));
}

}  // namespace

// Prints a separator, a rounding row when needed, the Razem row, the W tym row for exempt or
// not-subject sales, one row per used rate from 25 down to 1, the zero-rate row (dashes when
// empty) and a closing separator. It writes with QOUT directly, so no invoice's line count grows.
void print_vat_summary(const VatSummary& s, LineForm form, bool export_sale, bool zero_vat_invoice,
                       std::string_view left_of_w_tym) {
    const SummaryLayout L = layout_of(form);
    // The same widths as form_width in the line table.
    const std::string sep = invoice::separator(form == LineForm::discount ? 152 : 149);
    QOUT(sep);
    // The rounding row shows only when it reaches a grosz: lines of 100.00 net and 23.00 VAT under
    // a stored total of 123.01 give 0.01 under the VAT column, with an "x" in the rate cell.
    if (s.rounding.round(2).abs() >= Decimal::val("0.01"))
        QOUT(summary_row(L, " + -", std::string(L.net_picture.size(), ' '), "  x ", pic(s.rounding, L.vat_picture),
                         std::string(L.gross_picture.size(), ' ')));
    if (zero_vat_invoice) {
        QOUT(summary_row(L, "Razem", pic(s.total.net, L.net_picture), export_sale ? " -- " : "  0 ",
                         export_sale ? padl("---", L.vat_picture.size()) : pic(Decimal(), L.vat_picture),
                         pic(s.total.gross, L.gross_picture)));
    } else {
        const std::string code = platform::text::trim(s.common_rate);
        // A mixed rate prints "x"; a common rate is written as in the line table.
        const std::string rate = code.empty()   ? "  x "
                                 : code == "ZW" ? " zw."
                                 : code == "NP" ? " np "
                                 : code == "0"  ? (export_sale ? " -- " : "  0 ")
                                                : " " + padl(code, 2) + " ";
        QOUT(rate_row(L, "Razem", s.total, rate));
    }
    const std::string exempt_rate = s.not_subject ? " np " : " zw.";
    const std::string w_tym = s.exempt.empty() ? dash_row(L, "W tym", exempt_rate) : rate_row(L, "W tym", s.exempt, exempt_rate);
    // The caller's text replaces the indent blanks of the W tym row, padded or cut to the indent
    // width.
    QOUT(left_of_w_tym.empty() ? w_tym : padr(left_of_w_tym, L.indent) + w_tym.substr(L.indent));
    for (int r = 25; r >= 1; --r)
        if (!s.rates[r].empty()) QOUT(rate_row(L, "", s.rates[r], " " + STR2(r) + " "));
    QOUT(s.zero.empty() ? dash_row(L, "", "  0 ") : rate_row(L, "", s.zero, "  0 "));
    QOUT(sep);
}

}  // namespace sklad
