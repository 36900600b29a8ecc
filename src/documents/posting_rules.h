#pragma once
// The rules of posting as plain results over values, with no table in sight: the average purchase
// price and its reversal, what a line does to stock, the settlement amounts, split payment,
// whether the save dialog posts without asking, the document numbers named in remarks and the
// header totals of the lines. Posting, loading for correction and the books check all decide here,
// so they cannot disagree.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/kinds.h"
#include "platform/value/decimal.h"
#include "platform/value/value.h"

namespace sklad {

using platform::Date;
using platform::Decimal;

// ---- the average purchase price of a receipt line

struct AvgFacts {
    Decimal q;            // the line's quantity (negative: a return to the supplier)
    Decimal s;            // the card's stock before this line
    Decimal card_cena0;   // the card's average before this line
    Decimal p;            // the line's price
    Decimal c;            // the line's purchase price CENA0
    Decimal k;            // rate of exchange; 0 reads as 1
    bool kind_x = false;             // combined kind X: priced from c
    bool currency = false;           // a purchase in a foreign currency: p x k
    bool zle_uzgo = false;           // J_ZLE_UZGO "T"
    bool bo_correction = false;      // a correction of an opening balance keeps c
};
// The new average A, kept at the field's 6 decimals.
Decimal average_price(const AvgFacts& f);

// The card's average after a receipt line is taken out again (loading for correction): when the
// card still carries what the line made of it (`card_cena0` == `line_average`) and stock was left
// before it, the weighted average without the line; otherwise the card's price stands.
// `stock_after` is the card's stock with the line still in; `price` is the line's home price.
Decimal reverse_average(const Decimal& stock_after, const Decimal& card_cena0, const Decimal& line_average,
                        const Decimal& q, const Decimal& price);

// ---- prices a receipt line leaves on the line and on its card

struct ReceiptFacts {
    AvgFacts avg;
    bool odch = false;        // J_ODCH "T": standard purchase prices, never averaged
    Decimal card_cena_pz;     // the card's last purchase price
    Decimal rate;             // the item's VAT rate in per cent (combined receipts' net price)
};
struct ReceiptPrices {
    Decimal line_cena0;                    // what the line stores as CENA0
    std::optional<Decimal> card_cena0;     // new card values; nullopt: left as it is
    std::optional<Decimal> card_cena_pz;
    std::optional<Decimal> card_cena, card_cena2;
};
ReceiptPrices receipt_prices(const Kind& kind, const ReceiptFacts& f);

// ---- what a line does to stock

struct StockSettings {
    bool fvzmieni = true;   // J_FVZMIENI "T": sale documents move stock
    bool nip_nasz = false;  // the marker file NIP_NASZ.TXT
};
// Card deltas of one line. A move also raises its target card (warehouse = first character of the
// header's contractor code, same index).
struct StockEffect {
    bool moves_stock = false;   // false: the card is left alone (exempt, or a class without stock)
    bool receipt = false;       // averaging and the last purchase price apply
    bool move = false;          // target_* apply to the target card
    Decimal d_ilosc, d_b_p_i, d_b_r_i, d_b_r_i_sd;
    Decimal target_d_ilosc, target_d_b_p_i;
    // What loading the line for correction reserves again (issues and moves with q > 0 outside
    // ZAM). Posting itself releases exactly what the entry line holds, never this.
    Decimal reserved_on_load;
};
// `podgrupa` is the card's subgroup: "W   " and "U   " are services on sale documents.
StockEffect stock_effect(const Kind& kind, const Decimal& q, std::string_view podgrupa, const StockSettings& s);
// The same line taken back (loading for correction, a goods-issue note taken back by an invoice).
StockEffect undo(const StockEffect& e);

// ---- the settlement entry and the contractor totals

struct SettlementFacts {
    char spz = 'G';             // payment method
    bool pro_forma = false;     // pro-forma documents leave the ledger alone
    Date data;
    int tez = 0;                // term in days
    Decimal netto, vat;         // the stored totals (rounded to 2)
    Decimal value;              // the value of the save dialog
    Decimal cash;               // KWOTA: paid in cash
    Decimal kurs;               // rate of a foreign currency (0 or 1: none)
    bool rate_table = false;    // a sale in a currency with a rate table: V and cash x rate
    Decimal foreign_total;      // a purchase in a currency: its foreign total (DOLAR), 0 when none
    bool farmer_applies = true;  // the farmer deduction applies by date (before its start, or net >= 500)
    bool rolnik_rr0 = false;     // the marker file ROLNIK.RR0: the deduction in whole units
    std::string remarks;         // ODBIORCA
};
struct SettlementAmounts {
    bool write = false;        // false: no entry (pro-forma, method G or B)
    Decimal v, deduction;      // V and the farmer deduction D
    Decimal obwn, obma;        // the entry's amounts (in its currency when `kurs` > 0)
    Decimal kurs;              // the entry's rate (0: home currency)
    Decimal d_obwn, d_obma;    // the contractor's totals in home currency
    Date termin;
    std::string tresc;         // the remarks cut to 17
    bool keep_tresc = false;   // remarks beginning "!!!": a reused entry keeps its own text
};
SettlementAmounts settlement_amounts(const Kind& kind, const SettlementFacts& f);

// ---- split payment

struct SplitFacts {
    Date data;
    Decimal gross;
    char spz = ' ';
    std::string remarks;      // ODBIORCA
    bool mpp_xxx = false;     // the marker file MPP.XXX: any positive total
};
// A sale dated 1.11.2019 or later for 15000.00 or more (any positive total with MPP.XXX or remarks
// beginning "MPP "), paid by transfer, collection, factoring or prepayment, on a kind without
// "MPP.---": the thirteenth register flag is set.
bool split_payment(const Kind& kind, const SplitFacts& f);

// ---- whether the save dialog posts without the question

struct MustPostFacts {
    bool correction = false;
    bool automat = false;           // J_AUTOMAT "T"
    bool printed = false;           // printed before saving
    Decimal value{};
    bool pro_forma = false;
    bool counter_passed = false;    // a printed new document whose number the counter has passed
    bool next_number_taken = false;  // the counter's next number is already among the headers
    bool opening_balance = false;    // kind BO
};
bool must_post(const MustPostFacts& f);

// ---- numbers named in remarks ("WZ 12,15", "SD 7")

// Read from the fourth character (the fifth after a leading chr(241) or "^"); every run of digits
// is a number, each taken once, in the order met.
std::vector<long long> document_numbers(std::string_view remarks);

// ---- header totals from its lines

struct HeaderLine {
    Decimal q, cena0, wartosc, podatek;
    char nb = 'N';               // N net, B gross, 0 at purchase price
    bool packaging = false;      // J_OPA at ZW, or item type KAUCJA
};
// A line of returnable packaging: the item `j_opa` (J_OPA) at rate ZW, or an item of type KAUCJA.
bool packaging_item(std::string_view indeks, std::string_view podatek0, std::string_view item_type,
                    std::string_view j_opa);
struct HeaderTotals {
    Decimal wartosc0, netto, vat, opa;
};
// WARTOSC0, NETTO, VAT and OPA of a header, rounded to 2.
HeaderTotals line_header_totals(const Kind& kind, const std::vector<HeaderLine>& lines);

}  // namespace sklad
