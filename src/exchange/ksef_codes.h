#pragma once
// The codes the invoice printout carries for an invoice of the KSeF queue: KOD I (the link made of
// the seller's NIP, the date of issue and the SHA-256 of the very XML queued) with the KSeF number
// under it, or "OFFLINE" while the number is not known; and, while it is not known and this
// computer holds the firm's offline certificate, KOD II with "CERTYFIKAT" under it. Registered
// with the printout by the shell (printing sits below exchange).

#include <string>
#include <string_view>
#include <vector>

#include "printing/invoice_codes.h"

namespace sklad::exchange {

// The QR address of the environment the API address belongs to.
std::string qr_base(std::string_view api_url);

// None when the document is not in the queue.
std::vector<PrintedCode> ksef_invoice_codes(std::string_view rd, std::string_view nrd);

}  // namespace sklad::exchange
