/*
 * Talks to the KSeF API over HTTP. Every request goes through call, which turns transport failures
 * and unexpected statuses into a KsefError of one of three kinds, while each step maps JSON shape
 * errors to Transient and crypto failures to Setup. The client is used in order: authenticate
 * stores the access token, open_session creates the AES key, IV and session reference,
 * send_invoice, invoice_status, wait_for and upo work inside that session, and close_session ends
 * it. Both polling loops share poll_attempts and poll_interval. The file also checks KSeF numbers
 * by their CRC-8 suffix.
 */
#include "exchange/ksef_client.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <thread>

#include "exchange/crypto.h"
#include "exchange/ksef_answers.h"
#include "exchange/http.h"

namespace sklad::exchange {

namespace {

using nlohmann::json;
using Kind = KsefError::Kind;

// Joins the description and each string entry of details with "; ", skipping details that are not
// strings. For example, description "bad" with details ["x","y"] gives "bad; x; y".
std::string status_text(const json& status) {
    std::string out = status.value("description", std::string());
    for (const auto& d : status.value("details", json::array()))
        if (d.is_string()) out += "; " + d.get<std::string>();
    return out;
}

// An answer of the wrong shape (a field missing or of another type) is the ministry's fault of
// the moment, not a reason to stop: the invoice waits for another try.
KsefError unexpected(const std::exception& e) {
    return KsefError(Kind::Transient, 0, std::string("KSeF answered in an unexpected form: ") + e.what());
}

// The parse does not throw (third argument false), so a body that is not JSON becomes a Transient
// KsefError instead of a json::exception.
json parse(const std::string& body, const std::string& what) {
    json j = json::parse(body, nullptr, false);
    if (j.is_discarded()) throw KsefError(Kind::Transient, 0, "KSeF answered " + what + " with something that is not JSON");
    return j;
}

}  // namespace

// Trailing slashes are removed so that api_url + path never doubles the slash, since every path
// starts with '/'.
KsefClient::KsefClient(KsefSettings settings) : s_(std::move(settings)) {
    while (!s_.api_url.empty() && s_.api_url.back() == '/') s_.api_url.pop_back();
}

std::string KsefClient::call(const std::string& method, const std::string& path, const std::string& body, const std::string& bearer,
                             long expect, const char* accept) {
    std::vector<std::string> headers = {std::string("Accept: ") + accept};
    if (!body.empty()) headers.push_back("Content-Type: application/json");
    if (!bearer.empty()) headers.push_back("Authorization: Bearer " + bearer);
    HttpResponse r;
    try {
        r = http_request(method, s_.api_url + path, body, headers, s_.timeout);
    } catch (const HttpError& e) {
        throw KsefError(Kind::Transient, 0, std::string(e.timed_out() ? "KSeF does not answer in time: " : "no connection to KSeF: ") + e.what());
    }
    // With expect 200, any 2xx passes. Other expectations (201, 202, 204) must match exactly, so a
    // 200 where 202 is expected falls through to the error kinds below.
    if (r.status == expect || (expect == 200 && r.status >= 200 && r.status < 300)) return r.body;
    std::string why = ksef_error_text(r.body);
    // Only the first path segment goes into the message. "/sessions/online/R/invoices" gives "POST
    // /sessions answered 400", which keeps reference numbers out of it.
    std::string what = method + " " + path.substr(0, path.find('/', 1)) + " answered " + std::to_string(r.status) + (why.empty() ? "" : ": " + why);
    // 429 and 5xx are Transient. 401, 403 and 404 are Setup. Every other status, 3xx included, is
    // Refused.
    if (r.status == 429 || r.status >= 500) throw KsefError(Kind::Transient, static_cast<int>(r.status), what);
    if (r.status == 401 || r.status == 403 || r.status == 404) throw KsefError(Kind::Setup, static_cast<int>(r.status), what);
    throw KsefError(Kind::Refused, static_cast<int>(r.status), what);
}

// Returns the decoded certificate of the first entry whose usage array contains `usage`. A missing
// usage or certificate field reads as empty rather than throwing.
std::string KsefClient::public_key(const std::string& usage) {
    try {
        json list = parse(call("GET", "/security/public-key-certificates", "", "", 200), "the key request");
        for (const auto& c : list) {
            for (const auto& u : c.value("usage", json::array()))
                if (u == usage) return base64_decode(c.value("certificate", std::string()));
        }
        throw KsefError(Kind::Setup, 0, "KSeF offers no public key for " + usage);
    } catch (const json::exception& e) {
        throw unexpected(e);
    } catch (const CryptoError& e) {
        throw KsefError(Kind::Setup, 0, e.what());  // the ministry's key cannot be used
    }
}

void KsefClient::authenticate() {
    try {
        json challenge = parse(call("POST", "/auth/challenge", "", "", 200), "the challenge");
        std::string cert = public_key("KsefTokenEncryption");
        // The text to encrypt is token|timestampMs, with the timestamp taken from the challenge; a
        // missing timestamp gives 0.
        std::string plain = s_.token + "|" + std::to_string(challenge.value("timestampMs", 0LL));
        json req = {{"challenge", challenge.value("challenge", std::string())},
                    {"contextIdentifier", {{"type", "Nip"}, {"value", s_.nip}}},
                    {"encryptedToken", base64(rsa_oaep_encrypt(cert, plain))}};
        json init = parse(call("POST", "/auth/ksef-token", req.dump(), "", 202), "the token");
        std::string reference = init.value("referenceNumber", std::string());
        // operation is the temporary bearer for the status polls and the redeem; only the redeemed
        // accessToken is kept.
        std::string operation = init["authenticationToken"].value("token", std::string());
        // Code 100 means still checking, 200 means done, and any other code is a Setup refusal.
        // With poll_attempts 60 there are at most 60 status requests and 59 sleeps; even with 0 or
        // less, one request is made.
        for (int i = 0;; ++i) {
            json st = parse(call("GET", "/auth/" + reference, "", operation, 200), "the authentication status");
            int code = st["status"].value("code", 0);
            if (code == 200) break;
            if (code != 100) throw KsefError(Kind::Setup, code, "KSeF refused the firm's token: " + status_text(st["status"]));
            if (i + 1 >= s_.poll_attempts) throw KsefError(Kind::Transient, code, "KSeF is still checking the token");
            std::this_thread::sleep_for(s_.poll_interval);
        }
        json tokens = parse(call("POST", "/auth/token/redeem", "", operation, 200), "the token redemption");
        // access_ is the bearer for every session call, so authenticate must come before
        // open_session.
        access_ = tokens["accessToken"].value("token", std::string());
    } catch (const json::exception& e) {
        throw unexpected(e);
    } catch (const CryptoError& e) {
        throw KsefError(Kind::Setup, 0, e.what());  // the ministry's key cannot be used
    }
}

void KsefClient::open_session() {
    try {
        std::string cert = public_key("SymmetricKeyEncryption");
        // A new 32-byte key and 16-byte IV are made per session. send_invoice encrypts every
        // invoice with this pair, so open_session must run first on the same object.
        key_ = random_bytes(32);
        iv_ = random_bytes(16);
        json req = {{"formCode", {{"systemCode", "FA (3)"}, {"schemaVersion", "1-0E"}, {"value", "FA"}}},
                    {"encryption", {{"encryptedSymmetricKey", base64(rsa_oaep_encrypt(cert, key_))}, {"initializationVector", base64(iv_)}}}};
        json r = parse(call("POST", "/sessions/online", req.dump(), access_, 201), "the session");
        session_ = r.value("referenceNumber", std::string());
    } catch (const json::exception& e) {
        throw unexpected(e);
    } catch (const CryptoError& e) {
        throw KsefError(Kind::Setup, 0, e.what());  // the ministry's key cannot be used
    }
}

std::string KsefClient::send_invoice(const std::string& xml) {
    try {
        std::string cipher = aes256cbc_encrypt(key_, iv_, xml);
        json req = {{"invoiceHash", base64(sha256(xml))},
                    {"invoiceSize", xml.size()},
                    {"encryptedInvoiceHash", base64(sha256(cipher))},
                    {"encryptedInvoiceSize", cipher.size()},
                    {"encryptedInvoiceContent", base64(cipher)}};
        json r = parse(call("POST", "/sessions/online/" + session_ + "/invoices", req.dump(), access_, 202), "the invoice");
        return r.value("referenceNumber", std::string());
    } catch (const json::exception& e) {
        throw unexpected(e);
    } catch (const CryptoError& e) {
        throw KsefError(Kind::Setup, 0, e.what());  // the ministry's key cannot be used
    }
}

KsefInvoiceStatus KsefClient::invoice_status(const std::string& invoice_reference) {
    return parse_invoice_status(call("GET", "/sessions/" + session_ + "/invoices/" + invoice_reference, "", access_, 200));
}

KsefInvoiceStatus KsefClient::wait_for(const std::string& invoice_reference) {
    for (int i = 0;; ++i) {
        KsefInvoiceStatus st = invoice_status(invoice_reference);
        // Codes 100 and 150 mean in progress. Any other code (200, a 4xx or an unknown one) ends
        // the wait and is returned for the caller to judge.
        if (st.code != 100 && st.code != 150) return st;
        if (i + 1 >= s_.poll_attempts) throw KsefError(Kind::Transient, st.code, "KSeF is still processing the invoice");
        std::this_thread::sleep_for(s_.poll_interval);
    }
}

std::string KsefClient::upo(const std::string& invoice_reference) {
    return call("GET", "/sessions/" + session_ + "/invoices/" + invoice_reference + "/upo", "", access_, 200, "application/xml");
}

void KsefClient::close_session() {
    if (session_.empty()) return;
    // session_ is cleared only after the close succeeds; a thrown KsefError leaves it set, so the
    // close can be tried again.
    call("POST", "/sessions/online/" + session_ + "/close", "", access_, 204);
    session_.clear();
}

}  // namespace sklad::exchange

namespace sklad::exchange {

// MSB-first CRC-8. Each byte is XORed into the register, which is then shifted eight times, XORing
// 0x07 whenever the top bit falls out; the mask keeps it to one byte. The single byte 0x01 reaches
// 0x80 after seven shifts and ends as 0x07.
unsigned ksef_crc8(std::string_view data) {
    unsigned crc = 0;
    for (unsigned char c : data) {
        crc ^= c;
        for (int i = 0; i < 8; ++i) crc = (crc & 0x80) ? ((crc << 1) ^ 0x07) & 0xFF : (crc << 1) & 0xFF;
    }
    return crc;
}

// A valid number has 35 characters with dashes at 10, 19 and 32. Everything before the second dash
// must be decimal digits, and the twelve characters after it uppercase hex. The last two
// characters must equal the CRC of the first 32 characters (dashes included) written as uppercase
// hex, so lowercase letters fail.
bool ksef_number_valid(std::string_view n) {
    if (n.size() != 35 || n[10] != '-' || n[19] != '-' || n[32] != '-') return false;
    auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
    for (std::size_t i = 0; i < 35; ++i) {
        if (i == 10 || i == 19 || i == 32) continue;
        if (i < 19 ? !(n[i] >= '0' && n[i] <= '9') : !hex(n[i])) return false;
    }
    char check[3];
    std::snprintf(check, sizeof check, "%02X", ksef_crc8(n.substr(0, 32)));
    return n.substr(33) == check;
}

}  // namespace sklad::exchange
