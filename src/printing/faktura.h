#pragma once
// The VAT invoice and the correcting invoice as printed from a saved document: the header record
// of `dowod` the area is positioned on, its lines in `dow`, the kind in `slow`, the seller in
// `firma` and the buyer in `zo`. The printout writes with QOUT/QQOUT only; a driver (VIEW_DRUK,
// DRUKUJ) has redirected them into the spool file.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value/decimal.h"
#include "data/kinds.h"
#include "platform/value/value.h"

namespace sklad {

using platform::Date;
using platform::Decimal;

// ---- texts
// The amount in words for an invoice: whole złote "zl/. i " grosze "gr.", or the grosze alone, or
// the whole amount alone; with a currency code the words as SLOWNIE gives them. A negative amount
// gets "KWOTA DO ZWROTU " once, in front.
std::string _SLOWNIE(const Decimal& amount, std::string_view currency = {});
// Whether the original/copy marking is printed for a document of `date` (before 2013, or the
// marker ORYGINAL.TXT).
bool marking_applies(const Date& date);
// The marking of later page headings by J_ORYGINAL: ten blanks and "ORYGINAŁ" (O) or "KOPIA" (K),
// both (T, X); "" for N or when the marking does not apply to a document of `date`.
std::string ORYGINAL_KOPIA(const Date& date);
// The marking line under the title: 50 blanks and the marking; "" when none is printed.
std::string marking_line(const Date& date);

// ---- what the printout prints
struct InvoiceHeader {
    std::string r_p, s_z, rd, nrd, odb, nip_kraj, regon, nodb, nodb1, nodb2, uodb, kodb, modb;
    std::string odbiorca, odbiorc1, spz, waluta, adres, nr_zam, podpis_odb;
    std::string r_rd, r_nrd;  // the corrected document, on a correction
    Date data, data_wyd;
    int tez = 0;
    Decimal kurs, kwota2, waga;
};

struct InvoiceLine {
    std::string nazwa, nazwa1, indeks, mag, jm, podatek0, pkwiu, sww, kod_cn, gr_tow, kod13;
    Decimal ilosc, cena, cena_n, wartosc, podatek;
};

// One row of the VAT summary: sums of the lines' net values, VAT amounts and gross values.
struct VatRow {
    Decimal net, vat, gross;
    bool empty() const { return net.is_zero() && vat.is_zero() && gross.is_zero(); }
};
// The per-rate figures the totals routine of the documents gives; the printout only lays them out.
struct VatSummary {
    VatRow exempt;                 // ZW or NP lines
    bool not_subject = false;      // the exempt row is " np " (not subject) rather than " zw."
    std::array<VatRow, 26> rates{};  // [1..25] whole-number rates
    VatRow zero;                   // " 0" lines
    VatRow total;                  // net total, VAT total, gross total
    Decimal rounding;              // VAT by the rate sums less the sum of the line VAT amounts
    std::string common_rate;       // the rate of every line (" 23"); "" when rates differ
};

// The line-table forms of a net invoice.
enum class LineForm { standard, discount };

// ---- pieces, laid out for the standard (149 columns) and the discount form
// The "Razem" and "W tym" block with its separators, as QOUT lines; `left_of_w_tym` stands at the
// left of the "W tym" line (the document's weight).
void print_vat_summary(const VatSummary& s, LineForm form, bool export_sale, bool zero_vat_invoice,
                       std::string_view left_of_w_tym = {});

// ---- the printout
// Prints the document the `dowod` area is positioned on. `kind` "FV" or "FK" (a correcting sale
// kind prints as "FK" anyway), `basis` "N" net or "B" gross prices.
void FV_FAKTURA(std::string_view kind = "FV", std::string_view basis = "N");
// The buyer's debt shown on the invoice: the buyer's balances plus this invoice's gross, unless
// the invoice is paid at once (cash, card).
Decimal FV_SALDO(const Decimal& gross, std::string_view payment);
// The invoice printout the document `dowod` is positioned on takes: the kind "FV" or "FK" and the
// basis "N" or "B" that "FV_Faktura" is called with; nullopt when it is not a sale printed here.
struct InvoiceCall {
    std::string kind, basis;
    Kind k;
    std::string rd, nrd;
};
std::optional<InvoiceCall> invoice_call();
// The print dispatcher for the document `dowod` is positioned on; `mode` 111 previews always.
// Other kinds than sales are not printed here yet. Returns false when nothing was printed.
bool WYDRUK(int mode = 0);

// Registers "FV_Faktura" with the print drivers and the template files.
void register_invoice_printouts();

}  // namespace sklad
