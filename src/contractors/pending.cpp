/*
 * Each key or printout here only calls function_unavailable; the bool ones hand back its answer
 * and the void ones drop it, and no parameter is named or read.
 */
#include "contractors/pending.h"

#include "ui/dialogs.h"

namespace sklad {

bool DRUK_FA(int /*area*/, std::string_view /*mode*/) { return function_unavailable(); }
bool EW_NAL_ZOB(int /*mode*/) { return function_unavailable(); }
bool ALT_D_DRUK() { return function_unavailable(); }
void KOMPENSDRUK() { function_unavailable(); }
void KOMPENS_8_DRUK() { function_unavailable(); }
void WEZWANIE() { function_unavailable(); }
void PRZYPOMNIENIE() { function_unavailable(); }
void KW_KP_DRUK(std::string_view /*kind*/) { function_unavailable(); }
void print_transfer_order(platform::Decimal /*amount*/, platform::Decimal /*split_vat*/) { function_unavailable(); }

}  // namespace sklad
