/*
 * Both device menus only report that the function is unavailable.
 */
#include "devices/pending.h"

#include "ui/dialogs.h"

namespace sklad {

void DF_300() { function_unavailable(); }
void EFT_MENU() { function_unavailable(); }

}  // namespace sklad
