// Placeholders for the work of other parts; each is replaced when its part is built.
#include "data/pending.h"

namespace sklad {

bool KOREKTA_AS() { return true; }

void KURSY_DO_POTWIERDZENIA() {}

void HASLO_SZEFA_Z_PRAWA() {}

}  // namespace sklad
