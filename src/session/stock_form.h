#pragma once
// The session variables of the stock-card form's price block.

#include <string>

#include "platform/value/decimal.h"
#include "session/memvar.h"

namespace sklad {

// The last accepted margins (level 1, lowest level, agreed minimum price) and VAT code: a margin
// or a code left as it was never reprices. AS_READ sets them from the card.
SESSION_VAR(platform::Decimal, L_MARZA, platform::Decimal(0));
SESSION_VAR(platform::Decimal, LX_MARZA, platform::Decimal(0));
SESSION_VAR(platform::Decimal, L_MARZA_UZ, platform::Decimal(0));
SESSION_VAR(std::string, LM_PODATEK0, "");
// Alt-F1 of the stock cards: a key typed on the list is the start of a scanned bar code.
SESSION_VAR(bool, SCANNER_MODE, false);

}  // namespace sklad
