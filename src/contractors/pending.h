#pragma once
// The keys of the contractor screen: the settlement list and the deletion of pairings (built in
// this folder), and those whose work belongs to the cash and bank documents and the settlement
// printouts, which until they are built say "Funkcja niedostepna w tej wersji" and answer false.

#include <string_view>

#include "platform/value/decimal.h"

namespace sklad {

bool FA_N_ROZLICZANIE();                         // F2: the settlement list of the contractor
bool DBU_FA_N();                                 // Shift-F2: search for an unsettled document
bool FA_N_WAL();                                 // Ctrl-F2: unsettled operations with currency columns (fa_n_wal.cpp)
bool DRUK_FA(int area, std::string_view mode);   // Alt-F2: balance confirmation
bool EW_NAL_ZOB(int mode);                       // F3: cash and bank documents
bool delete_contractor_pairings();               // Alt-F8: the contractor's pairings in the open period
bool ALT_D_DRUK();                               // F10: unsettled operations
void KOMPENSDRUK();                              // the compensation notice from the marked entries
void KOMPENS_8_DRUK();                           // the compensation notice from a journal package
void WEZWANIE();                                 // F3 in the settlement list: demand for payment
void PRZYPOMNIENIE();                            // F3 in the settlement list: reminder
void KW_KP_DRUK(std::string_view kind);          // printout of a cash or bank document or note
// F3 in the settlement list: the transfer order's bank form, split payment when `split_vat` > 0.
void print_transfer_order(platform::Decimal amount, platform::Decimal split_vat);

}  // namespace sklad
