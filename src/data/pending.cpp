/*
 * KOREKTA_AS returns whatever function_unavailable gives; the other two entry points have empty
 * bodies.
 */
#include "data/pending.h"

#include "ui/dialogs.h"

namespace sklad {

bool KOREKTA_AS() { return function_unavailable(); }

void rates_to_confirm() {}

void supervisor_password_from_prawa() {}

}  // namespace sklad
