#pragma once
// What the invoice printout shares between its files: the document as read from the tables, the
// seller and the buyer, the running page state, and the column helpers.

#include <string>
#include <string_view>
#include <vector>

#include "data/kinds.h"
#include "printing/faktura.h"

namespace sklad::invoice {

struct Bank {
    std::string name, account;
};

struct Seller {
    std::string nodb, uodb, kodb, modb, tel, regon, nip_kraj, bdo, oddzial;
    std::vector<std::string> names;  // NODB1..NODB4
    std::vector<Bank> banks;         // BODB/NRBO, BODB1/NRBO1 .. BODB4/NRBO4
};

struct Buyer {
    bool found = false;
    std::string nodb, nodb1, uodb, kodb, modb, miejsce, miejsce2, nrbo, bodb, stopa, notes;
    Decimal debit, credit;  // BOWN + OBNAWN + OBWN, BOMA + OBNAMA + OBMA
};

struct Invoice {
    InvoiceHeader h;
    std::vector<InvoiceLine> lines;
    Kind kind;
    Seller seller;
    Buyer buyer;
    bool correction = false;  // "FK"
    bool gross = false;       // basis "B"
    bool export_sale = false;
    bool later_of_kind = false;  // a later document of the same kind exists
    LineForm form = LineForm::standard;
    std::string title;       // with the number, kept for the page headings
    std::string letterhead;  // the letterhead file's text, "" when none
    std::string place_date;  // the town and date that follow the letterhead
    int page = 1;
    int printed = 0;  // lines printed on this page, for the page breaks
};

// Reads the document `dowod` is positioned on, with its lines, kind, seller and buyer.
Invoice read_invoice(std::string_view kind, std::string_view basis);

// ---- the per-rate figures of the totals routine (faktura_sumy.cpp)
VatSummary invoice_vat_summary(const Invoice& inv);

// ---- columns
std::string padr(std::string_view s, std::size_t n);
std::string padl(std::string_view s, std::size_t n);
// A number through a picture ("9999 999.99").
std::string pic(const Decimal& v, std::string_view picture);
bool contains(std::string_view text, std::string_view token);

// ---- output with the page count
void line(Invoice& inv, std::string_view text = {});
// The separator of the form's width: "-" on a dot-matrix printer, the box line on a laser one.
std::string separator(std::size_t width);

// ---- the header (faktura_naglowek.cpp)
void print_header(Invoice& inv);
// The payment method and terms.
void PLATNOSC_NA_FV(Invoice& inv);
std::string three_digits(int n);

// ---- the line table (faktura_tabela.cpp)
// False when the operator stopped it with Esc ("PRZERWANO WYDRUK 3" written).
bool print_line_table(Invoice& inv);
// The rate of a VAT code (" 23" -> 23; "ZW", "NP", " 0" -> 0).
Decimal vat_rate_of(std::string_view code);
// Breaks the page when the lines printed exceed the limit less `reserve`.
void page_break_if_needed(Invoice& inv, int reserve);

}  // namespace sklad::invoice
