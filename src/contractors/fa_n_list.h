#pragma once
// The workstation's settlement list of one contractor (work area 77, alias nn) and its keys:
// what the list's routines share while it is open.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "contractors/ledger.h"

namespace sklad {

// The contractor whose list is open and the mark counters, all 0 when the list starts.
struct SettlementList {
    std::string kto, odb;
    Marks marks;
    bool home_view = false;    // currency mode: amounts in home currency with each entry's rate shown
    bool switch_view = false;  // Tab: the list control is left to come back in the other view
};
SettlementList& settlement_list();

// Builds the list of the current contractor of the open class and draws it on rows 0 to 10 with
// its totals. False when the list table cannot be opened ("Plik ... niedostepny").
bool ZO_FA_N();
// The list filled again from fa_N (every mark gone, counters 0); nn stays selected.
void refill_list();
// Rows 11 and 12: the contractor's totals as its record holds them now.
void draw_list_totals();
// The marked list entries in list order.
std::vector<Entry> marked_entries();

// The keys of the list (the list control's callback).
int FA_WN_MA(int mode, int column);
// F4: the current entry's text edited in place and written to its open entry.
int edit_entry_text();
// F3: the payment document or letter for the marked entries.
int payment_or_letter();
// Records the payment `rd` `nrd` of the marked entries (the purpose text): the header, the open
// entry with the totals, and the entry marked in the list, which balances the selection; the entry
// recorded goes to `recorded` when given.
bool PP_DODAJ(std::string_view purpose, std::string_view rd, std::string_view nrd, Entry* recorded = nullptr);
// With NR_WB.TXT: the bank statement number asked and added to the marked entries' headers.
void bank_statement_number(const std::vector<Entry>& marked);
// Runs `at_header` with the source document header of entry `e` selected, found in the header
// table of the period of the entry's date (kind and number, date, contractor and amount). False
// when there is none; with `report` a missing or busy table is said ("Brak pliku", "Problem z
// otwarciem").
bool at_source_header(const Entry& e, bool report, const std::function<void()>& at_header);
// The VAT of the marked stock documents' headers: payables add it, receivables subtract it.
Decimal marked_invoices_vat(const std::vector<Entry>& marked);
// The last day of the open period (HH).
Date period_last_day();
// Alt-F10: the contractor's settlements closed to a date asked for, with one balance entry.
bool ZAMK_ROZRACHUNKOW();
// Pairs the marked entries.
bool ROZLICZANIE();
// The compensation of the current "KO" list entry: shown, corrected to its package, and with any
// `mode` offered for undoing. The package's net as text; "" when there is none.
std::string CO_KOMPENSOWANO(std::string_view mode = "");

} // namespace sklad
