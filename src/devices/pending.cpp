#include "devices/pending.h"

namespace sklad {

void DF_300() {}
void EFT_MENU() {}

}  // namespace sklad
