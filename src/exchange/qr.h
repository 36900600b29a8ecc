#pragma once
// KOD I, the verification code printed on an invoice: a link to the ministry's page made of the
// seller's NIP, the date of issue and the SHA-256 of the invoice's XML, encoded as a QR symbol.

#include <string>
#include <string_view>
#include <vector>

#include "platform/value/value.h"

namespace sklad::exchange {

// The QR address of each environment.
inline constexpr const char* kQrProduction = "https://qr.ksef.mf.gov.pl";
inline constexpr const char* kQrTest = "https://qr-test.ksef.mf.gov.pl";

// "{base}/invoice/{NIP}/{DD-MM-YYYY}/{SHA-256 of the XML in Base64URL}"
std::string kod_i_url(std::string_view base, std::string_view seller_nip, platform::Date issued, std::string_view invoice_xml);

// The SHA-256 of the invoice's XML in Base64URL, as both codes carry it.
std::string invoice_hash(std::string_view invoice_xml);

// The firm's KSeF certificate of the offline kind: what signs KOD II.
struct OfflineCertificate {
    std::string certificate_pem;
    std::string private_key_pem;  // a secret like the token: kept on this computer only
};

// KOD II, printed beside KOD I on an invoice issued offline, proves who issued it:
// "{base}/certificate/Nip/{context NIP}/{seller NIP}/{certificate serial}/{invoice hash}/{signature}",
// the signature (Base64URL) taken over the link without "https://". Throws CryptoError on a bad key.
std::string kod_ii_url(std::string_view base, std::string_view context_nip, std::string_view seller_nip,
                       const OfflineCertificate& certificate, std::string_view invoice_hash);

// A square of modules, dark or light, without the quiet zone.
struct QrSymbol {
    int size = 0;
    std::vector<bool> dark;  // row by row
    bool at(int x, int y) const { return dark[static_cast<std::size_t>(y * size + x)]; }
};

// Error correction level M (what the ministry's samples use). Throws std::runtime_error when the
// text does not fit.
QrSymbol qr_encode(std::string_view text);

}  // namespace sklad::exchange
