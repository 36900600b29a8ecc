#include "exchange/qr.h"

#include <qrencode.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "exchange/crypto.h"

namespace sklad::exchange {

std::string kod_i_url(std::string_view base, std::string_view seller_nip, platform::Date issued, std::string_view invoice_xml) {
    char date[16];
    // Example: 5 February 2026 becomes "05-02-2026".
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", issued.day(), issued.month(), issued.year());
    std::string url(base);
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url + "/invoice/" + std::string(seller_nip) + "/" + date + "/" + invoice_hash(invoice_xml);
}

std::string invoice_hash(std::string_view invoice_xml) { return base64url(sha256(invoice_xml)); }

std::string kod_ii_url(std::string_view base, std::string_view context_nip, std::string_view seller_nip,
                       const OfflineCertificate& certificate, std::string_view invoice_hash) {
    std::string url(base);
    while (!url.empty() && url.back() == '/') url.pop_back();
    url += "/certificate/Nip/" + std::string(context_nip) + "/" + std::string(seller_nip) + "/" +
           certificate_serial(certificate.certificate_pem) + "/" + std::string(invoice_hash);
    // The signature covers the link without its scheme and is then appended as the last segment.
    const std::size_t scheme = url.find("://");
    const std::string signed_part = scheme == std::string::npos ? url : url.substr(scheme + 3);
    return url + "/" + base64url(sign_for_qr(certificate.private_key_pem, signed_part));
}

QrSymbol qr_encode(std::string_view text) {
    std::string s(text);
    // Version 0 lets the library choose the smallest symbol the text fits.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString8bit(s.c_str(), 0, QR_ECLEVEL_M), QRcode_free);
    if (!code) throw std::runtime_error("the text does not fit a QR code");
    QrSymbol q;
    q.size = code->width;
    q.dark.resize(static_cast<std::size_t>(q.size * q.size));
    // Only bit 0 of each byte tells whether the module is dark.
    for (std::size_t i = 0; i < q.dark.size(); ++i) q.dark[i] = code->data[i] & 1;
    return q;
}

}  // namespace sklad::exchange
