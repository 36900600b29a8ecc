// The VAT invoice and the correcting invoice: the printout's order (header, lines, totals,
// payment, footers), original and copy, and the dispatcher that prints a saved sale.
#include "printing/faktura.h"

#include "data/access.h"
#include "data/engine.h"
#include "platform/text/basic.h"
#include "platform/text/cp852.h"
#include "printing/druk.h"
#include "printing/faktura_druk.h"
#include "printing/invoice_codes.h"
#include "printing/kody.h"
#include "printing/pdf.h"
#include "printing/pliki.h"
#include "printing/szablon.h"
#include "printing/wydruk.h"
#include "session/data.h"
#include "session/operator.h"
#include "session/printing.h"
#include "session/settings.h"
#include "ui/console.h"
#include "ui/format.h"
#include "ui/slownie.h"

namespace sklad {

namespace {

using invoice::contains;
using invoice::Invoice;
using invoice::line;
using invoice::padr;
using invoice::pic;
using platform::text::trim;

// Set by the dispatcher while it prints straight to the printer: only then are an original and
// its copy printed in one run.
bool direct_printing = false;

// Without a currency code the home-currency suffix is used. Otherwise the suffix is a space and
// the code.
std::string currency_suffix(const Invoice& inv) {
    return inv.h.waluta.empty() ? " zl\b/." : " " + inv.h.waluta;
}

// pic pads the amount to the picture's width, and trim removes the leading blanks.
std::string amount(const Decimal& v) { return trim(pic(v, "99 999 999.99")); }

bool advance_invoice(const Invoice& inv) { return contains(inv.kind.opis, "FAKTURA ZALICZKOWA"); }
bool pro_forma(const Invoice& inv) { return contains(inv.kind.opis, "PROFORMA"); }

// Rule 1 of the form choice: a split-payment sale keeps the standard form.
bool split_payment_sale(const Invoice& inv) {
    // Three marks count: "MPP" in the first four characters of the buyer field, an MPP.TXT file,
    // or "MPP" in the kind description.
    const bool marked = inv.h.odbiorca.substr(0, std::min<std::size_t>(4, inv.h.odbiorca.size())).find("MPP") !=
                            std::string::npos ||
                        FILE_X("MPP.TXT") || contains(inv.kind.opis, "MPP");
    // A mark applies only to sales dated on or after the cut-off built here. Earlier marked sales
    // fall through to the wholesale test.
    if (marked && inv.h.data >= Date::from_ymd(2019, 11, 1)) return true;
    // Without a mark, only a wholesale kind qualifies, and only when one of its lines is tagged in
    // pkwiu or sww.
    if (!contains(inv.kind.opis, "HURT")) return false;
    for (const InvoiceLine& l : inv.lines)
        if (contains(l.pkwiu, "MPP") || contains(l.sww, "HURT")) return true;
    return false;
}

// Corrections, split-payment sales, export kinds and J_RAB_POZ other than "T" all keep the
// standard form.
LineForm choose_form(const Invoice& inv) {
    if (inv.correction || split_payment_sale(inv) || J_RAB_POZ != "T" || contains(inv.kind.opis, "EXPORT"))
        return LineForm::standard;
    // Any line priced below its list price selects the discount form. For example, cena 9.00 with
    // cena_n 10.00 does.
    for (const InvoiceLine& l : inv.lines)
        if (l.cena < l.cena_n) return LineForm::discount;
    return LineForm::standard;
}

void payment_lines(Invoice& inv, const VatSummary& s) {
    const Decimal gross = s.total.gross;
    const std::string head = font_heading(), normal = font_normal();
    const std::string suffix = currency_suffix(inv);
    // An empty payment code is treated as cash "G". It is never empty from here on, so spz[0]
    // below is always valid.
    const std::string spz = inv.h.spz.empty() ? "G" : inv.h.spz;
    line(inv);
    // The branch order matters. A cash sale whose kind mentions "ZAMOWIEN" skips both cash
    // branches and ends in the final "Do zaplaty" line.
    if (spz == "G" && advance_invoice(inv)) {
        line(inv, head + "Zapl\b/acono zaliczke\b,: " + amount(gross) + suffix + normal);
    } else if (spz == "G" && !contains(inv.kind.opis, "ZAMOWIEN")) {
        // A non-zero kwota2 splits the total into a cash part and a transfer part: gross 100.00
        // with kwota2 30.00 prints 70.00 cash and 30.00 transfer.
        if (inv.h.kwota2.is_zero()) {
            line(inv, head + "ZAPL\b/ACONO GOTO\b'WKA\b,: " + amount(gross) + suffix + normal);
        } else {
            line(inv, head + std::string("Zapłacono GOTÓWKĄ: "_852) + amount(gross - inv.h.kwota2) + suffix + normal);
            line(inv, head + std::string("Płatność  PRZELEW: "_852) + amount(inv.h.kwota2) + suffix + normal);
        }
    } else if (spz == "K" || spz == "N") {
        // compensation and prepayment: nothing to pay
    } else if (spz == "C") {
        line(inv, head + "Zapl\b/acono: " + amount(gross) + suffix + normal);
    } else {
        line(inv, head + "Do zapl\b/aty: " + amount(gross) + suffix + normal);
    }
    // The PLN value needs the PRZELICZ.WAL file, a currency and a non-zero rate. It is rounded to
    // grosze: 100.00 at 4.3215 gives 432.15.
    if (FILE_X("PRZELICZ.WAL") && !inv.h.waluta.empty() && !inv.h.kurs.is_zero()) {
        line(inv, "Wartosc PLN: " + amount((gross * inv.h.kurs).round(2)) + " zl\b/.");
        line(inv, "Kurs       : " + inv.h.kurs.to_string(6));
    }
    line(inv, "Sl\b/ownie " + (inv.h.waluta.empty() ? std::string("zl\b/.: ") : inv.h.waluta + " : ") +
                  _SLOWNIE(gross, inv.h.waluta));
    if ((J_FV_SALDO == "T" || contains(inv.h.odbiorca, "SALDO")) && inv.buyer.found) {
        // Only a positive balance is printed. FV_SALDO returns zero when the account area is
        // missing.
        const Decimal debt = FV_SALDO(gross, spz);
        if (debt > Decimal()) line(inv, "Aktualne zadl\b/uzenie : " + debt.to_string(2) + " zl\b/.");
    }
    // Lines at or above their list price are skipped. Each line's list value and discount are
    // rounded before they are summed.
    if (J_DRU_RABA == "T") {
        Decimal list, off;
        for (const InvoiceLine& l : inv.lines) {
            if (l.cena_n <= l.cena) continue;
            list += (l.cena_n * l.ilosc).round(2);
            off += ((l.cena_n - l.cena) * l.ilosc).round(2);
        }
        if (off > Decimal()) {
            std::string t = "Udzielono  " + amount(off) + " zl\b/." + " rabatu netto  ";
            // The share is rounded to whole percent: 30.00 off a list value of 200.00 prints 15 %.
            // The percentage is left out below 1 % and when the whole list value was given off.
            const Decimal pct = (off * Decimal(100) / list).round(0);
            if (off < list && pct >= Decimal(1)) t += "( " + pct.to_plain() + " % )";
            line(inv, t);
        }
    }
    // The split-payment notice. The register flag it implies is set when the document is posted,
    // under the header's lock, and not by a printout.
    const bool mpp_total = gross >= Decimal(15000) ||
                           (gross > Decimal() && (FILE_X("MPP.XXX") || inv.h.odbiorca.starts_with("MPP ")));
    // Requires the sale date to be on or after the cut-off, a qualifying total, a payment code of
    // P, H, F or N, and no "MPP.---" in the kind description.
    if (inv.h.data >= Date::from_ymd(2019, 11, 1) && mpp_total && std::string("PHFN").find(spz[0]) != std::string::npos &&
        !contains(inv.kind.opis, "MPP.---")) {
        line(inv, std::string("mechanizm podzielonej płatności"_852));
        line(inv, (pcl_printer() ? pcl_bold() : font_heading()) + "*******************************" + normal);
    }
}

// A correction's value, tax and amount to pay or refund, each with its words.
void correction_lines(Invoice& inv, const VatSummary& s) {
    const std::string suffix = currency_suffix(inv);
    auto entry = [&](std::string_view label, const Decimal& v) {
        // Only magnitudes are printed. The sign chooses the label's wording instead.
        line(inv, std::string(label) + pic(v.abs(), "9999 999.99") + suffix + " ( " + _SLOWNIE(v.abs(), inv.h.waluta) + " )");
    };
    // Each total is rounded to two places before its zero test, so a residue below a grosz prints
    // no line.
    const Decimal net = s.total.net.round(2), vat = s.total.vat.round(2), gross = s.total.gross.round(2);
    line(inv);
    if (!net.is_zero())
        entry(net.negative() ? "Kwota zmniejszenia wartosci bez podatku : " : "Kwota zwiekszenia wartosci bez podatku  : ", net);
    if (!vat.is_zero())
        entry(vat.negative() ? "Kwota zmniejszenia podatku naleznego    : " : "Kwota zwiekszenia podatku naleznego     : ", vat);
    if (!gross.is_zero()) {
        line(inv);
        if (gross.negative()) {
            // The refund amount is underlined with the ESC/P code unless the printer speaks PCL.
            const bool underline = !pcl_printer();
            const std::string on = underline ? escp_underline(true) : "", off = underline ? escp_underline(false) : "";
            line(inv, on + "Kwota do zwrotu                         : " + pic(gross.abs(), "9999 999.99") + suffix + off +
                          " ( " + _SLOWNIE(gross.abs(), inv.h.waluta) + " )");
        } else {
            entry("Kwota do zapl\b/aty                        : ", gross);
        }
    }
    // The reason is kept in odbiorc1 behind a leading "-", which is stripped.
    if (inv.h.odbiorc1.starts_with("-")) line(inv, "PRZYCZYNA KOREKTY: " + trim(inv.h.odbiorc1.substr(1)));
    // A line named after a text file carries the reason in that file.
    for (const InvoiceLine& l : inv.lines) {
        const std::string name = trim(l.nazwa);
        // The name must be longer than ".TXT" itself. The extension is compared in any letter
        // case, and the file must exist.
        if (name.size() > 4 && platform::text::ascii_upper(name.substr(name.size() - 4)) == ".TXT" && FILE_X(name))
            DRUK_PLIK(name, true);
    }
}

void footers(Invoice& inv) {
    const std::string spz = inv.h.spz.empty() ? "G" : inv.h.spz;
    // Payment codes T, P, F and H get the late-payment notice. Cash "G" gets only a buyer's own
    // file.
    const bool late_interest = std::string("TPFH").find(spz[0]) != std::string::npos;
    if (!inv.correction && (late_interest || spz == "G") && !advance_invoice(inv) && !pro_forma(inv)) {
        const std::string own = "stopa\\" + inv.buyer.stopa + ".txt";
        if (!inv.buyer.stopa.empty() && program_file_exists(own)) {
            DRUK_PLIK(own, true);
        } else if (late_interest) {
            line(inv, "W przypadku zwl\b/oki w pl\b/atnos\b'ci - naliczone zostana ustawowe odsetki.");
            line(inv);
        }
    }
    const std::string rd = trim(inv.h.rd), two = rd.substr(0, std::min<std::size_t>(2, rd.size()));
    std::string kind_footer;
    for (const std::string& f : {rd + "STOPA.TXT", two + "_STOPA.TXT"})
        if (kind_footer.empty() && contains(inv.kind.opis, f) && FILE_X(f)) kind_footer = f;
    if (!kind_footer.empty()) {
        DRUK_PLIK(kind_footer, true);
    } else {
        // With no kind footer, J_ST_TEKST either names STALY.TXT, printed from the file, or is
        // itself the text. J_ST_TEKS1 follows in both cases.
        if (contains(J_ST_TEKST, "STALY.TXT")) {
            if (FILE_X("STALY.TXT")) DRUK_PLIK("STALY.TXT", true);
        } else if (!trim(J_ST_TEKST).empty()) {
            line(inv, trim(J_ST_TEKST));
        }
        if (!trim(J_ST_TEKS1).empty()) line(inv, trim(J_ST_TEKS1));
    }
    if (spz == "F") {
        const std::string bank = platform::text::ascii_upper(inv.buyer.bodb);
        // Any of three spellings in the buyer's bank field selects FAKTORI2.TXT. Otherwise the
        // file named in J_FAKTORIN is used.
        const std::string file = contains(bank, "FAKTORING2") || contains(bank, "FAKTORIN2") || contains(bank, "FAKTORI2")
                                     ? "FAKTORI2.TXT" : trim(J_FAKTORIN);
        if (auto t = MEMOREAD(file)) line(inv, pcl_printer() ? pcl_bold() + *t + font_normal() : *t);
    }
    if (FILE_X("RODO.TXT") && (contains(inv.h.odbiorca, "RODO") || contains(inv.h.odbiorc1, "RODO") ||
                               contains(inv.kind.opis, "RODO") || contains(inv.buyer.bodb, "RODO")))
        DRUK_PLIK("RODO.TXT", true);
    line(inv);
    const std::string who = trim(M_NAZWISKO);
    const bool statement = contains(inv.buyer.notes, "WIADCZENIE") || contains(inv.buyer.notes, "UPOWA") ||
                           contains(inv.h.odbiorca, "WIADCZENIE") || contains(inv.h.odbiorca, "UPOWA");
    if (!inv.h.podpis_odb.empty()) line(inv, "  " + padr(inv.h.podpis_odb, 91) + who);
    else line(inv, (statement ? "    OSWIADCZENIE" : "") + std::string(statement ? 77 : 93, ' ') + who);
    if (inv.correction) {
        for (int i = 0; i < 5; ++i) line(inv);
        line(inv, ".................................................................                  ....................................................");
        line(inv, "DATA i podpis osoby uprawnionej do otrzymania faktury korygujacej                      piecze\b,c\b' i podpis wystawcy faktury korygujacej");
    } else if (rd.starts_with("V") || rd.starts_with("F") || rd.starts_with("G") || advance_invoice(inv)) {
        line(inv, "....................................................                              .....................................................");
        line(inv, " Podpis osoby uprawnionej do otrzymania faktury VAT                                Podpis osoby uprawnionej do wystawienia faktury VAT ");
    } else {
        line(inv, "........................................                                                 ........................................");
        line(inv, "            podpis odbiorcy                                                                 piecze\b,c\b' i podpis wystawcy rachunku   ");
    }
    for (const std::string& r : {J_REKLAMA1, J_REKLAMA2})
        if (!trim(r).empty()) line(inv, font_heading() + trim(r) + font_normal());
    // Stamps the printout with the current date and time.
    if (FILE_X("R_CZAS.TXT")) line(inv, DATE().dmy() + " godz." + TIME());
}

void end_of_printout(Invoice& inv) {
    if (J_NEC1 == "T") QQOUT(std::string(1, FF));
    if (J_NEC2 == "T") QQOUT("\r");
    if (pcl_printer()) {
        if (without_form_feeds()) return;
        // On a duplex printer an odd page count gets one extra eject before the usual one.
        if (duplex_printer() && inv.page % 2 == 1) EJECT();
        EJECT();
    } else if (J_EJECT == "T") {
        EJECT();
    } else {
        // Without ejects, at least two blank lines are fed, or J_PAPIER lines when that is larger.
        for (int i = 0; i < std::max(J_PAPIER, 2); ++i) QOUT();
    }
}

constexpr int kPdfPageLines = 60;

// The e-invoice system's verification codes, in a font whose half-block cell is square: 12
// characters an inch at six lines an inch (PCL, 10 points), elite at 30/180" spacing (ESC/P).
void print_codes(Invoice& inv) {
    const std::vector<std::string> block = code_block_lines(invoice_codes(inv.h.rd, inv.h.nrd));
    if (block.empty()) return;
    // A code cut by a page end cannot be read: it moves whole to the next page, by the printout's
    // page length when one is set, else by the 60 lines of a page of the document's PDF.
    const int needed = static_cast<int>(block.size()) + 2;
    invoice::page_break_if_needed(inv, needed);
    // With no page length set, the output is padded to the next 60-line boundary. At PROW() = 50
    // with needed = 14, 50 + 14 > 60, so 10 blank lines are added.
    if (J_WW1 <= 0 || J_WW2 <= 0)
        if (const int used = PROW() % kPdfPageLines; used + needed > kPdfPageLines)
            for (int i = used; i < kPdfPageLines; ++i) line(inv);
    line(inv);
    QQOUT(pcl_printer() ? pcl_font(12, 10) : escp_spacing(30) + escp_mode(1));
    for (const std::string& l : block) line(inv, "  " + l);
    QQOUT(font_normal());
}

void print_once(std::string_view kind, std::string_view basis) {
    Invoice inv = invoice::read_invoice(kind, basis);
    // Gross-priced invoices always use the standard form, whatever the line prices.
    inv.form = inv.gross ? LineForm::standard : choose_form(inv);
    invoice::print_header(inv);
    // A false result from the line table ends the printout with no totals, footers or eject.
    if (!invoice::print_line_table(inv)) return;
    // An "ODDANO" document without lines is an empty form to fill in by hand.
    if (inv.lines.empty() && contains(inv.kind.opis, "ODDANO")) {
        EJECT();
        return;
    }
    const VatSummary s = invoice::invoice_vat_summary(inv);
    // The zero-VAT form needs both a zero tax total and J_VAT equal to " 0".
    const bool zero_vat = s.total.vat.is_zero() && J_VAT == " 0";
    const std::string weight = FILE_X("WAGA.TXT") && !inv.h.waga.is_zero() ? "WAGA : " + inv.h.waga.to_plain() + " KG" : "";
    print_vat_summary(s, inv.form, inv.export_sale, zero_vat, weight);
    if (inv.correction) correction_lines(inv, s);
    else payment_lines(inv, s);
    footers(inv);
    print_codes(inv);
    end_of_printout(inv);
}

}  // namespace

void FV_FAKTURA(std::string_view kind, std::string_view basis) {
    const std::string saved_oryginal = J_ORYGINAL;
    Kind k;
    std::string spz;
    {
        SelectedArea back;
        DBSELECTAREA("dowod");
        if (auto f = find_kind(field_text("RD"))) k = *f;
        spz = trim(field_text("SPZ"));
    }
    const bool laser_run = direct_printing && pcl_printer();
    // In a direct laser run, the unmarked setting "X" becomes "O", so the first pass prints the
    // original.
    if (laser_run && J_ORYGINAL == "X") J_ORYGINAL = "O";
    print_once(kind, basis);
    const bool paid_at_once = spz.empty() || spz == "G" || spz == "C";
    // A "{1}" in the kind description, or DRUK_1FV.TXT for an invoice paid at once, limits the run
    // to the original.
    const bool one_copy = contains(k.opis, "{1}") || (paid_at_once && FILE_X("DRUK_1FV.TXT"));
    if (laser_run && J_ORYGINAL == "O" && !one_copy) {
        J_ORYGINAL = "K";
        print_once(kind, basis);
    }
    // Any setting other than "T" or "N" is reset to "X" afterwards, so the next run starts
    // unmarked.
    if (saved_oryginal != "T" && saved_oryginal != "N") J_ORYGINAL = "X";
}

Decimal FV_SALDO(const Decimal& gross, std::string_view payment) {
    SelectedArea back;
    // With no "zo" area open, or no record in it, the balance is zero.
    if (SELECT("zo") == 0) return Decimal();
    DBSELECTAREA("zo");
    if (EOF()) return Decimal();
    // Fields missing from the table count as zero.
    auto n = [](std::string_view f) { return FIELDPOS(f) > 0 ? field_number(f) : Decimal(); };
    Decimal debt = n("BOWN") + n("OBNAWN") + n("OBWN") - (n("BOMA") + n("OBNAMA") + n("OBMA"));
    // Debits minus credits, plus this invoice's gross unless it was paid in cash ("G" or "C").
    // Debits 500, credits 300 and a 100 transfer invoice give 300.
    if (payment != "G" && payment != "C") debt += gross;
    return debt;
}

std::optional<InvoiceCall> invoice_call() {
    InvoiceCall call;
    {
        SelectedArea back;
        if (SELECT("dowod") == 0) return std::nullopt;
        DBSELECTAREA("dowod");
        call.rd = field_text("RD");
        call.nrd = field_text("NRD");
        // A document whose kind is not found yields no call at all.
        if (auto f = find_kind(call.rd)) call.k = *f;
        else return std::nullopt;
    }
    const Kind& k = call.k;
    // The price mode of the first line; the kind's when the lines do not say.
    call.basis = k.nb == 'B' ? "B" : "N";
    if (SELECT("dow") != 0) {
        SelectedArea back;
        DBSELECTAREA("dow");
        // The basis changes only when the first line of the document has a "B" or "N" in NB.
        // DBGOTOP afterwards leaves "dow" at its first record.
        if (DBSEEK(Value(call.rd + call.nrd)) && FIELDPOS("NB") > 0) {
            const std::string first = trim(field_text("NB"));
            if (first == "B" || first == "N") call.basis = first;
        }
        DBGOTOP();
    }
    // Only sale kinds that are not receipts are printed as invoices. Everything else returns
    // nothing.
    const bool sale = (k.r_p == 'R' || k.r_p == 'K') && k.s_z == 'S' && !is_receipt_kind(call.rd);
    if (!sale) return std::nullopt;
    call.kind = k.corrects() ? "FK" : "FV";
    return call;
}

bool WYDRUK(int mode) {
    // From inside another printout: the invoice goes into that printout.
    if (mode == 0 && printing_on()) {
        FV_FAKTURA();
        return true;
    }
    const std::optional<InvoiceCall> call = invoice_call();
    if (!call) return false;
    const Kind& k = call->k;
    const std::string& kind = call->kind;
    const std::string& nb = call->basis;
    const std::string& rd = call->rd;
    const std::string& nrd = call->nrd;
    // Mode 111 always previews. Other non-correction kinds preview when marked "AAA", "S" or
    // "EXPORT", or when AAA.TXT exists.
    const bool preview = mode == 111 || (!k.corrects() && (contains(k.opis, "AAA") || FILE_X("AAA.TXT") ||
                                                           k.code_is("S") || contains(k.opis, "EXPORT")));
    if (preview) {
        VIEW_DRUK("FV_Faktura", PLIK, {Value(kind), Value(nb)});
    } else {
        {
            // The flag is set only while DRUKUJ runs, and the destructor clears it even if
            // printing throws.
            struct Direct {
                Direct() { direct_printing = true; }
                ~Direct() { direct_printing = false; }
            } direct;
            DRUKUJ("FV_Faktura", {Value(kind), Value(nb)});
        }
        // A kind marked "PDF" is printed once more into PLIK after going to the printer.
        if (contains(k.opis, "PDF")) {
            std::vector<Value> args{Value(kind), Value(nb)};
            print_to_file("FV_Faktura", PLIK, args);
        }
    }
    document_pdf(trim(rd), trim(nrd), k.opis);
    return true;
}

void register_invoice_printouts() {
    register_print_procedure(
        "FV_Faktura",
        [](std::vector<Value>& args) {
            // A missing argument, or one that is not text, falls back to "FV" or "N".
            auto text = [&](std::size_t i, const char* fallback) {
                return i < args.size() && std::holds_alternative<std::string>(args[i]) ? std::get<std::string>(args[i])
                                                                                        : std::string(fallback);
            };
            FV_FAKTURA(text(0, "FV"), text(1, "N"));
        },
        true);
}

}  // namespace sklad
