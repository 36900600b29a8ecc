#pragma once
// The pop-up calculator on Alt-K, from any wait of any screen. Opened on a numeric entry field it
// starts from the field's value and writes its result back into the field when closed.

#include <string>

#include "session/screens.h"

namespace sklad {


void KALK();

}  // namespace sklad
