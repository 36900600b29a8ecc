#pragma once
// The header of the document editor on the screen: its frame (rows 0 to 8 and 24), the display of
// the header variables and the header form with its closing checks. The routines work in the
// editor's mode KLUCZ (0 new, 1 viewing, 2 correction).

#include <string>
#include <utility>

#include "data/kinds.h"

namespace sklad {

// The prompts of the remarks lines (rows 5 and 6) for a kind; the second is "" when the kind has
// none of its own.
std::pair<std::string, std::string> remarks_prompts(const Kind& k);

// Paints the editor's frame for the mode: the title row, the header box, the name and remarks
// prompts, the line table frame (rows 8 to 22) and row 24 of the header.
void paint_editor_frame();
// Shows the header variables in their places.
void SAY_PELNY_NAG();
// Row 24 after the header, for the mode.
void paint_line_keys();

enum class HeaderResult {
    Accepted,   // the header passed its closing checks
    Abandoned,  // Esc (answered yes, or with no name entered)
    EndEditor,  // a refusal that ends the editor (a correction not allowed, a blocked customer)
};

// Whether the editor was opened for one given document (its kind is then only displayed).
void set_given_document(bool given);

// The header form: its fields in order, then its closing checks; repeats until the header is
// accepted or left.
HeaderResult ED_NAG();

// The contractor code field, the details form and the write-back (header_contractor.cpp).
bool SPR_ODB();
// The tax-number field of row 1 (J_GETNIP "T", kinds with customers, suppliers or others that are
// not corrections, while the code is empty) and its look-up, which finds the contractor's code.
bool nip_field_offered();
bool find_by_nip();
bool NOWY_ODB();
// Whether the details form changed the contractor's notes, delivery text or licence dates (kept
// for the write-back, which SPR_NODB does).
bool extras_changed();
bool SPR_NODB();
// The customer's discounts on row 5 for sales: "Rab." and its three values when it has several,
// "Rabat:" and the one otherwise; nothing without discounts.
void show_discounts();
// A receipt made by a move kind with "PARAGON": paid in cash, to the pseudo-contractor PARAGON
// (created when missing).
void take_receipt_buyer();
// A new receipt paid by card without a customer goes to the card acquirer's pseudo-contractor
// POLKARD (created when missing, its tax number cleared); true when the header took it.
bool take_card_acquirer();
// The name and the tax number on invoices: refused empty on invoice kinds.
bool VAT_NODB();
bool VAT_REGON();
// The remarks of a new sale correction: the number of the corrected document (of the kind made
// of the correction kind's first two letters), whose contractor and second line the header takes;
// the remarks then read "<number> Z DNIA <date>".
bool FV_RU_();
// Whether the header is an invoice that must name its buyer (VAT_NODB's kinds).
bool invoice_needs_name(const Kind& k);
// The customer checks at the header's end (the late payer, the sales block, the debt indicator)
// and the credit limit once on a new sale header; false ends the editor.
bool INFO_D_W();

}  // namespace sklad
