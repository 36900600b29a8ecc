#pragma once
// The books' invariant over the open period, written once: the tests end with it after every
// posting and the administrator's check runs it. It reads the open tables and changes nothing.
// One line per fault, in the program's words, naming the record; empty when the books are sound.
//
// 1. every card: ILOSC = B_BO_I + receipts - issues of the live lines, and B_P_I, B_R_I, B_R_I_SD
//    equal to those lines (what a line moves is decided by `stock_effect`, as at posting);
// 2. REZERWA0 >= 0, and 0 while no entry is open;
// 3. the settlements ledger (contractor totals = open entries, packages balance);
// 4. each header's WARTOSC0, NETTO, VAT and OPA equal to its lines;
// 5. numbers unique per kind, no counter behind its highest number, no line without its header;
// 6. a document settled on account has its one entry, a cash document none;
// 7. no posting left unfinished (an intent file in rob).

#include <string>
#include <vector>

namespace sklad {

struct BooksCheckOptions {
    bool entries_open = false;  // copies are entering documents: reservations may stand
    bool skip_pending = false;  // copies are running: unfinished postings are theirs, not faults
};

std::vector<std::string> check_books(const BooksCheckOptions& options = {});

}  // namespace sklad
