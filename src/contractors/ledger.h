#pragma once
// The settlements ledger: open entries in fa_N, the journal of pairings fa_nx, and the contractor
// totals OBWN/OBMA that must equal the home-currency sums of the contractor's open entries.
//
// The rules here are plain routines over values, so the list screen, the cash documents and the
// checks all decide the same way. Amounts are compared at two decimals throughout.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/engine.h"

namespace sklad {

// One entry as fa_N, fa_nx and the settlement list hold it.
struct Entry {
    std::string R_P, RD, NRD, MAG, TRESC, KTO, ODB, SPZ, ZAP, WALUTA_X, WALUTA;
    Date DATA, TERMIN;
    Decimal OBWN, OBMA, TEZ, KURS;
    long recno = 0;  // where it was read from
};

// An amount in home currency: with a rate above 0 the amount is in the entry's currency.
Decimal home_value(Decimal amount, Decimal kurs);
// Two amounts equal as the program compares money: at two decimals.
bool same_amount(Decimal a, Decimal b);

// The mark counters of a settlement list.
struct Marks {
    int LW = 0, LM = 0;     // marked entries with a debit, with a credit (one entry may count in both)
    Decimal LWN, LMA;       // home-currency sums of the marked debits, credits
    Decimal LWNUSD, LMAUSD;  // the same without conversion
};
// Adds (`sign` 1) or removes (`sign` -1) an entry from the counters.
void count_mark(Marks& m, const Entry& e, int sign);
// The home sums or the unconverted sums agree at two decimals.
bool balanced(const Marks& m);

// What F10 does with the marked entries.
enum class SettleOutcome {
    NothingMarked,  // bell, "BAW SIE CZYMS INNYM LUB ZAZNACZ COS"
    MarkMore,      // bell, "ZAZNACZ COS JESZCZE"
    Pair,          // balanced: paired
    Compensate,    // unbalanced: compensation asked for
    NoticeOnly,    // unbalanced with KOMPENSA.NOT: the notice only
};
SettleOutcome settle_outcome(const Marks& m, bool kompensa_not);

// The compensation of an unbalanced selection: the side that is heavier ("W" debit, "M" credit),
// the difference K carried forward, and the currency of the last marked entry on that side.
struct CompensationPlan {
    char side = 'W';
    Decimal k;
    std::string waluta_x, waluta;
    Decimal kurs;
};
CompensationPlan compensation_plan(const Marks& m, const std::vector<Entry>& marked);
// The two "KO" entries of a plan for contractor kto/odb on `today`: the first carries K on the
// lighter side (it balances the selection and is paired), the second on the heavier side (open).
std::pair<Entry, Entry> compensation_entries(const CompensationPlan& plan, std::string_view reference,
                                             std::string_view kto, std::string_view odb, Date today);
// The reference text: from the last marked invoice, purchase or compensation entry; else "KO " + date.
std::string compensation_reference(const std::vector<Entry>& marked, Date today);

// The offers of F3: empty when nothing is marked or the selection is balanced ("ZAZNACZ COS").
std::vector<std::string> payment_offers(const Marks& m);
// The purpose text of a payment for the marked entries.
std::string payment_purpose(const std::vector<Entry>& marked);
// Group letter of a payment entry or header: "R" for "NOU" and kinds beginning "KP", else "P".
std::string payment_group_letter(std::string_view rd);
// Payment method of a payment header: "G" for KP, KW and BDW, "P" for PP, else blank.
std::string payment_spz(std::string_view rd);
// The payment entry that balances the marked entries (PP_DODAJ): kind, number, date, purpose.
Entry payment_entry(const Marks& m, std::string_view rd, std::string_view nrd, Date date,
                    std::string_view purpose, std::string_view kto, std::string_view odb, bool currency);

// A pairing's stamp one second later ("23:59:59" goes to the next day).
std::pair<Date, std::string> next_second(Date date, std::string_view hhmmss);

// ---- the tables (ledger_entry.cpp, ledger_ops.cpp, ledger_check.cpp)
// The current record of the selected area as an entry (fields it lacks stay empty).
Entry read_entry();
// Writes the entry's fields the selected table has into its current (locked) record.
void write_entry(const Entry& e);

// What a pairing did.
struct PairResult {
    bool done = false;  // the locks were had and every marked entry was found: all moved
    int missing = 0;   // marked entries no longer open (another copy paired or deleted them)
    Date r_data;       // the package's stamp
    std::string r_czas;
};
// Moves the marked entries (as the list holds them) of contractor kto/odb from fa_N into the
// journal under one stamp unique in the journal, and reduces the contractor's totals by what
// moved, all under the locks taken first. When any marked entry is gone nothing moves.
PairResult pair_entries(std::string_view kto, std::string_view odb, const std::vector<Entry>& marked);
// Compensation of an unbalanced selection in one locked step: when every marked entry is still
// open, appends both "KO" entries to fa_N (and the totals) and pairs the marked entries with the
// first of them; the second stays open, the difference carried forward.
PairResult compensate(std::string_view kto, std::string_view odb, const std::vector<Entry>& marked,
                      Entry& ko_paired, Entry& ko_open);
// Appends open entries for contractor kto/odb to fa_N and adds them to its totals, under the locks
// taken first; each entry's recno is set. False (nothing written) when a lock failed.
bool add_open_entries(std::string_view kto, std::string_view odb, std::vector<Entry>& entries);

// The text of the open entry a list entry stands for (same kind and number, date, class, code and
// debit + credit), under its lock. False when busy or not found.
bool set_entry_text(const Entry& list_entry, std::string_view text);
// One contractor's totals := the home sums of its open entries in fa_N (Alt-F2), under the fa_N
// lock and the contractor's. False when a lock failed (nothing written).
bool recompute_contractor(std::string_view kto, std::string_view odb);
// The home sums (debit, credit) of one contractor's open entries in fa_N, for a caller that holds
// the ledger's locks.
std::pair<Decimal, Decimal> open_sums(std::string_view kto, std::string_view odb);
// Deletes the open entry a list entry stands for (same kind and number, code, debit - credit),
// its text stamped with the operator and the date, and lowers the contractor's totals by it.
enum class DeleteOutcome { Deleted, NotFound, NoNumber, Busy };
DeleteOutcome delete_open_entry(const Entry& list_entry);

// A compensation's package in the journal, found from its open "KO" entry through the mirror: the
// paired "KO" entry of the same class, code, date and kind whose credit − debit equals the open
// entry's debit − credit (compared as numbers at two decimals).
struct Package {
    Date r_data;
    std::string r_czas;
    std::vector<Entry> entries;  // the package's entries of the contractor, the mirror among them
    long mirror = 0;             // the mirror's record in fa_nx
    Decimal net;                 // debit − credit of the entries other than the mirror, as written
};
std::optional<Package> find_package(const Entry& ko);
// The open "KO" entry corrected to the package's net in fa_N and the totals moved by the
// difference, under the locks; `ko` takes the new amounts. False when busy or not found.
bool correct_compensation(Entry& ko, Decimal net);
// Undoes a compensation in one locked step: the package's other entries back in fa_N as open
// entries, the package out of the journal, the open "KO" entry deleted, the totals moved by both.
enum class UndoOutcome { Undone, NotFound, Busy };
UndoOutcome undo_compensation(const Entry& ko);
// Deletes every journal entry of contractor kto/odb (its pairings are undone only when the
// period before is closed again); the number deleted, -1 when the journal was busy.
int delete_pairings(std::string_view kto, std::string_view odb);

// The next number of the firm record's cash counter `field` ("KP", "KW", "NO") for a document of
// kind `rd`, drawn and written back under the record's lock (ledger_counters.cpp): for receipts
// "KP "/"KPE" and the notes it is checked against the open period's headers (a used number moves
// up to the first free one; after numbers freed at the end of the series it follows the highest
// used one, unless KP_NRD.TXT), and the counter takes it. 0 when the record is busy or missing.
long draw_cash_counter(std::string_view field, std::string_view rd = "");

// Every contractor's totals rebuilt from fa_N (entries without a code deleted, a missing
// contractor appended with its code; any other class letter counts as a customer). Runs only
// with the firm table held alone (taken here when needed, given back after); false otherwise.
bool TOTAL_ALT_F2();
// At start-up with the marker CTRL_F2.TXT: HH + ": uzgodnic fa_n ?"; Yes rebuilds the totals, No
// renames the marker to CTRL_F2.TX_.
void startup_totals_question();

// The rebuild of a period closed again (the month close calls it while every other copy is out):
// the contractor files checked against the copy made before the close ("zo_.dbf"...), contractors
// only the copy has appended; the documents replayed into fa_N by `replay_headers` (the posting's
// work); the journal's balanced packages applied again to the rebuilt open entries, a package
// whose entry no longer stands open dissolved. False when a table could not be locked.
bool ZO_FN_KOR(const std::function<void()>& replay_headers = {});

// Closing contractor kto/odb's settlements to `date` (ZAMK_ROZRACHUNKOW): its open entries dated
// up to it move to the journal under one stamp; a non-zero home net stays open as one "SAL" entry
// of that date on its side, whose mirror joins the package. All or nothing, under the locks.
struct ClosingResult {
    std::vector<Entry> moved;  // the entries dated up to the date, as they were read (empty: none)
    PairResult pairing;        // done when they moved
    Entry balance;             // the open "SAL" entry (no amounts when the net was 0)
};
ClosingResult close_settlements_to(std::string_view kto, std::string_view odb, Date date);

// Currency mode: the marker DOLAR.TXT or the rate table WAL.DBF (ledger_currency.cpp).
bool currency_mode();
// Alt-F4: the currency amount of the one-sided open entry `e` stands for corrected to `amount`; its
// rate derived again from its home value and written to fa_N and the source header, the totals
// moved by the new home value's rounding, under the locks. `e` takes the new amount and rate.
enum class CurrencyOutcome { Corrected, NotCurrency, NotFound, Busy };
CurrencyOutcome correct_currency_amount(Entry& e, Decimal amount);

// The invariant: every contractor's OBWN/OBMA equal the home sums of its open entries, every open
// entry has its contractor, and every journal package (one stamp) is of one contractor and
// balances. One line per fault, in the program's words; empty when the ledger is sound.
std::vector<std::string> check_settlements();

}  // namespace sklad
