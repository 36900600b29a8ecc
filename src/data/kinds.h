#pragma once
// Document kinds: what a kind is (a record of `slow`), and every question the program asks about
// one. Codes compare by prefix ("F" is true for "FV ", "FE ", "FZ "), classes by the letters of
// R_P, S_Z and CUV ("RS" a sale issue, "RDU" a stock-only issue at selling prices), and the
// switches written into a kind's description by the one keyword table below: no routine searches
// the description text itself. A switch a later screen needs joins the table.

#include <optional>
#include <string>
#include <string_view>

namespace sklad {

// A kind as its record in `slow` holds it (fields the table lacks read as blank).
struct Kind {
    std::string rd = "   ";  // code, left-aligned, padded to 3
    std::string opis;        // description with its keywords
    char r_p = ' ';          // R issue, P receipt, M move, K correction
    char s_z = ' ';          // S sale, Z purchase, D stock-only, X/Y combined
    char cuv = ' ';          // C purchase prices, U selling prices less a discount, V plus a markup
    char kto = ' ';          // O customers, D suppliers, P employees, F others
    char mag = ' ';          // proposed warehouse; blank or '0': none
    char nb = ' ';           // N net, B gross prices
    char uzgodnic = ' ';     // N: issues locked against ordinary correction
    int poziom = 0;          // price level offered on the lines
    long long nrd = 0;       // counter: the last number issued
    long recno = 0;          // the record in slow

    bool issues() const { return r_p == 'R'; }
    bool receives() const { return r_p == 'P'; }
    bool moves() const { return r_p == 'M'; }
    bool corrects() const { return r_p == 'K'; }
    bool sale() const { return s_z == 'S'; }
    bool purchase() const { return s_z == 'Z'; }
    bool stock_only() const { return s_z == 'D'; }
    bool combined() const { return s_z == 'X' || s_z == 'Y'; }
    bool at_purchase_prices() const { return cuv == 'C'; }
    // Whether R_P + S_Z + CUV begins with `letters`: is_class("KS"), is_class("RDU").
    bool is_class(std::string_view letters) const;
    // Gross prices: NB "B" on a sale kind; every other kind, and a blank NB, reads as net.
    bool gross() const { return sale() && nb == 'B'; }
    // The contractor table of the counterparty: "zo", "zd", "zp", "zf" (anything else: "zo").
    std::string contractor_alias() const;
    // The proposed warehouse, "" when the kind proposes none.
    std::string proposed_warehouse() const;
    // Whether the code begins with `prefix` (the prefix's trailing blanks ignored).
    bool code_is(std::string_view prefix) const;
};

// Whether the code `rd` begins with `prefix` (the prefix's trailing blanks ignored; an empty
// prefix matches nothing).
bool code_is(std::string_view rd, std::string_view prefix);
// A typed code as the table keeps it: upper case, left-trimmed, padded (or cut) to 3 (" fv" -> "FV ").
std::string kind_code(std::string_view rd);

// ---- codes and settings with a fixed role
bool is_receipt_kind(std::string_view rd);      // begins with J_SD: the retail receipt at the desk
bool is_export_kind(std::string_view rd);       // FE: transfer proposed, lines without VAT
bool is_goods_issue_kind(std::string_view rd);  // WZ: can later be invoiced
bool is_order_kind(std::string_view rd);        // ZAM: counter kept monthly, no reservations
// Listed in POMINAC.TXT (M_RD_POMIN): withheld from operators without right 7, left out of reports.
bool is_skipped_kind(std::string_view rd);
// The reserved prefix `rd` begins with (PP, KP, KW, NO, BDW: the cash and bank documents), or ""
// when the code is free for a kind.
std::string reserved_prefix(std::string_view rd);
// The refusal of a reserved code: the code and " zarezerwowane dla innych celow".
std::string reserved_message(std::string_view rd);

// ---- description keywords
enum class Keyword {
    Exempt,              // "[ZW]": every line at rate ZW with tax 0
    Disk,                // "DYSK" / "DISK": numbers follow the highest header; saved with UZGODNIC N
    ResetEachPeriod,     // "ZERUJ1.NRD": counter restarts each period (with the marker file), "/MM/YY"
    OwnSymbol,           // "±" and up to 10 characters: the printed suffix instead of the company's
    RightOne,            // "ú": only operators with right 1 issue or correct it
    NumberOnCorrection,  // "[NRD]": a correction of a number without lines opens a new header
    CorrectionReason,    // "#" and text: the proposed reason of a sale correction
    Receipt,             // "PARAGON" on move kinds: a receipt to contractor PARAGON, paid in cash
    ProForma,            // "PROFORMA": parked instead of posted; no reservations
    Offer,               // "OFERTA": no reservations
    SaveProForma,        // "ZAPISZ" with PROFORMA: posted like any document
    AdvanceInvoice,      // "FAKTURA ZALICZKOWA ": warned twice on choosing the kind
    Advance,             // "ZALICZKOWA ": counter kept under monthly numbering
    Consignment,         // "KOMIS" / "VAT MARZA" on sale kinds: consignment warehouses only
    MarginScheme,        // "VAT MARZA": saved with UZGODNIC N
    Euro,                // "[EUR]" on RS kinds: a sale in a foreign currency
    Currency,            // "EXPORT" / "WALUT" on sale kinds: currency, rate and foreign total
    Import,              // "IMPORT", or "EXPORT" on a purchase kind: the foreign total recorded
    Price3,              // "CENA3": lines priced from CENA3 in the foreign currency
    Commission,          // "PROWIZJA"
    Farmer,              // "ROLNIK" on purchase kinds: a purchase from a farmer
    Fiscal,              // "[FISK]": an invoice without a tax number only warns
    NoTaxNumber,         // "PUSTYNIP": an invoice without a tax number passes
    Route,               // "KIER": the customer's route code blinks on the header
    NoPerRate,           // "-GROSZ": the per-rate VAT rule is off
    Export,              // "EXPORT": lines at rate 0 on sale kinds, F2 only at rate 0 or 1
    GrossListTotal,      // "(-E)": the total line shows the lines at the cards' gross list prices
    AtPurchasePrice,     // "[RTP]" on PDC kinds: lines at the purchase price without VAT
    ForcedRate,          // "VAT=[" + two characters + "]": every line at that rate
    MarginInvoice,       // "FAKTURA VAT MARZA": VAT on the margin over CENA3
    AskCurrency,         // "WALUT" / "EUR": the currency dialog opens for a new document
    EuroPreset,          // " EUR" / "[EUR]": the currency dialog proposes EUR
    ReverseCharge,       // "HURT" / "MPP" on sale kinds: marked items at rate 0 (before 1.11.2019)
    OwnCombinedPrices,   // "(X)" / "(SD)": a combined receipt leaves the card's selling prices
    CombinedWithoutVat,  // "(SD)": a combined receipt's header keeps VAT 0
    Internal,            // "WEWN" / "ODWROTNE" on purchase kinds: settled at net (before 1.11.2019)
    FarmerOff,           // "ROLNIK.---": a farmer purchase without the deduction
    SplitPaymentOff,     // "MPP.---": never split payment
    PrintKeepsNumber,    // "DRUK": a printed document left unsaved keeps its number taken
    LastPurchaseKind,    // "CENA_PZ": stock-only kinds priced at the last purchase price
};

// Whether the kind has the switch: its text in the description and, for a switch bound to a
// class (KOMIS on sale kinds, PARAGON on moves, ROLNIK on purchases...), the kind of that class.
bool has(const Kind& k, Keyword w);
// The description alone, without the class condition.
bool opis_has(std::string_view opis, Keyword w);

// The characters after "±" up to a blank, at most 10; "" when there are none.
std::string own_symbol(std::string_view opis);
// The text after "#" (at most 50, trailing blanks dropped); nullopt without "#".
std::optional<std::string> correction_reason(std::string_view opis);
// The payment method after "SPZ=" when it is one of P G B C T F K H N.
std::optional<char> forced_payment(std::string_view opis);
// The term in days after "TEZ=" (up to three digits).
std::optional<int> forced_term(std::string_view opis);

// The two characters of "VAT=[xx]"; nullopt without the keyword or its closing "]".
std::optional<std::string> forced_vat_code(std::string_view opis);

// ---- the table
// The kind of that code in `slow` (the area's position and the selected area kept); nullopt when
// the table is not open or has no such kind.
std::optional<Kind> find_kind(std::string_view rd);
// The current record of the selected table, read as a kind.
Kind kind_from_record();

}  // namespace sklad
