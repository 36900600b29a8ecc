/*
 * Builds the QR codes for one invoice's printout from the FA(3) XML held in the KSeF queue for the
 * open period. The seller's NIP and the issue date come from the queued XML, the environment from
 * this computer's settings, and the caption from the entry's state. Any failure yields an empty
 * list, so printing goes on.
 */
#include "exchange/ksef_codes.h"

#include "data/access.h"
#include "exchange/ksef_config.h"
#include "exchange/ksef_posting.h"
#include "exchange/qr.h"
#include "session/data.h"

namespace sklad::exchange {

namespace {

// The text of the first element `tag` of our own FA(3).
std::string element(const std::string& xml, const std::string& tag) {
    // This is a plain text search: only an element written exactly as <tag> matches, and a missing
    // opening or closing tag gives "". For "<NIP>123</NIP>", the text starts tag.size()+2 = 5
    // characters past the '<'.
    const auto a = xml.find("<" + tag + ">");
    if (a == std::string::npos) return "";
    const auto from = a + tag.size() + 2;
    const auto to = xml.find("</" + tag + ">", from);
    return to == std::string::npos ? "" : xml.substr(from, to - from);
}

PrintedCode code_of(const std::string& url, std::string caption) {
    const QrSymbol q = qr_encode(url);
    return PrintedCode{q.size, q.dark, std::move(caption)};
}

}  // namespace

std::string qr_base(std::string_view api_url) {
    if (api_url.empty() || api_url.starts_with(kKsefProduction)) return kQrProduction;
    return kQrTest;
}

std::vector<PrintedCode> ksef_invoice_codes(std::string_view rd, std::string_view nrd) {
    std::vector<PrintedCode> codes;
    try {
        KsefQueue queue(ksef_queue_folder());
        const auto entry = queue.find_key(document_key(HH, rd, nrd));
        if (!entry) return codes;
        const std::string xml = queue.xml(entry->id);
        const std::string nip = element(xml, "NIP"), issued = element(xml, "P_1");
        // P_1 must be 10 characters, read as year, month and day at offsets 0, 5 and 8. Non-digits
        // make stoi throw, which the catch turns into no codes.
        if (nip.empty() || issued.size() != 10) return codes;
        const platform::Date date = platform::Date::from_ymd(std::stoi(issued.substr(0, 4)), std::stoi(issued.substr(5, 2)),
                                                             std::stoi(issued.substr(8, 2)));
        const auto settings = read_ksef_settings(nip);
        const std::string base = qr_base(settings ? settings->api_url : "");
        // Without both Sent and a number, the caption is OFFLINE and KOD II is added only if an
        // offline certificate is configured.
        const bool numbered = entry->state == QueueState::Sent && !entry->ksef_number.empty();
        codes.push_back(code_of(kod_i_url(base, nip, date, xml), numbered ? entry->ksef_number : "OFFLINE"));
        if (!numbered)
            if (const auto cert = read_offline_certificate(nip))
                codes.push_back(code_of(kod_ii_url(base, nip, nip, *cert, invoice_hash(xml)), "CERTYFIKAT"));
    } catch (const std::exception& e) {
        // The invoice prints without its codes rather than not at all; the reason is kept.
        log_error(std::string("KSeF: codes of ") + std::string(rd) + std::string(nrd) + " not made: " + e.what());
        codes.clear();
    }
    return codes;
}

}  // namespace sklad::exchange
