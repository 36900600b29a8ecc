#include "contractors/pending.h"

#include "ui/dialogs.h"

namespace sklad {

bool FA_N_WAL() { return function_unavailable(); }
bool DRUK_FA(int /*area*/, std::string_view /*mode*/) { return function_unavailable(); }
bool EW_NAL_ZOB(int /*mode*/) { return function_unavailable(); }
bool ALT_D_DRUK() { return function_unavailable(); }

}  // namespace sklad
