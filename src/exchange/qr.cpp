#include "exchange/qr.h"

#include <qrencode.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "exchange/crypto.h"

namespace sklad::exchange {

std::string kod_i_url(std::string_view base, std::string_view seller_nip, platform::Date issued, std::string_view invoice_xml) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", issued.day(), issued.month(), issued.year());
    std::string url(base);
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url + "/invoice/" + std::string(seller_nip) + "/" + date + "/" + base64url(sha256(invoice_xml));
}

QrSymbol qr_encode(std::string_view text) {
    std::string s(text);
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(QRcode_encodeString8bit(s.c_str(), 0, QR_ECLEVEL_M), QRcode_free);
    if (!code) throw std::runtime_error("the text does not fit a QR code");
    QrSymbol q;
    q.size = code->width;
    q.dark.resize(static_cast<std::size_t>(q.size * q.size));
    for (std::size_t i = 0; i < q.dark.size(); ++i) q.dark[i] = code->data[i] & 1;
    return q;
}

}  // namespace sklad::exchange
