#pragma once
// Reading the ministry's JSON answers: what comes from outside, kept apart so that it can be
// fuzzed alone. Any text gives a result or a KsefError, never another exception.

#include <string>

#include "exchange/ksef_client.h"

namespace sklad::exchange {

// The ministry's explanation from an error answer (either of its two shapes); "" when none.
std::string ksef_error_text(const std::string& body);
// The status of one invoice in a session; throws KsefError (Transient) on an answer of another shape.
KsefInvoiceStatus parse_invoice_status(const std::string& body);

}  // namespace sklad::exchange
