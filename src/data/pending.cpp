// Placeholders for the work of other parts; each is replaced when its part is built.
#include "data/pending.h"

namespace sklad {

bool KOREKTA_AS() { return true; }

void rates_to_confirm() {}

void supervisor_password_from_prawa() {}

}  // namespace sklad
