#pragma once
// The KSeF API 2.0 client: authentication with the firm's KSeF token, an interactive session,
// sending one FA(3) invoice at a time, polling its status and fetching its UPO receipt.

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sklad::exchange {

struct KsefSettings {
    std::string api_url;  // "https://api.ksef.mf.gov.pl/v2", or the simulator's address
    std::string nip;      // the firm's, the context of the session
    std::string token;    // the firm's KSeF token: a secret, never logged or stored in the data folder
    std::chrono::milliseconds timeout{30000};  // of each request
    std::chrono::milliseconds poll_interval{1000};
    int poll_attempts = 60;
};

// Why a step failed. Transient: try again later (no connection, a time-out, 5xx, 429, still
// processing). Refused: the ministry said no to the invoice itself (it will not pass by retrying).
// Setup: the token, the NIP or the address is wrong; nothing is sent until it is mended.
class KsefError : public std::runtime_error {
  public:
    enum class Kind { Transient, Refused, Setup };
    KsefError(Kind kind, int code, const std::string& what) : std::runtime_error(what), kind_(kind), code_(code) {}
    Kind kind() const { return kind_; }
    int code() const { return code_; }  // the ministry's code or the HTTP status; 0 when none

  private:
    Kind kind_;
    int code_;
};

struct KsefInvoiceStatus {
    int code = 0;  // 100/150 in progress, 200 accepted, 4xx refused (440 duplicate)
    std::string description;  // with the details, one text
    std::string ksef_number;  // when accepted; for a duplicate, the original's
};

class KsefClient {
  public:
    explicit KsefClient(KsefSettings settings);

    // Challenge, the token encrypted with the ministry's key, then the access token.
    void authenticate();
    // A fresh AES-256 key for the session, sent encrypted with the ministry's key.
    void open_session();
    // Encrypts and sends one invoice; returns its reference number in the session.
    std::string send_invoice(const std::string& xml);
    KsefInvoiceStatus invoice_status(const std::string& invoice_reference);
    // Polls until the invoice is no longer being processed (poll_attempts times at most; then
    // throws Transient).
    KsefInvoiceStatus wait_for(const std::string& invoice_reference);
    std::string upo(const std::string& invoice_reference);
    void close_session();

    const std::string& session_reference() const { return session_; }
    void resume_session(const std::string& reference) { session_ = reference; }

  private:
    std::string call(const std::string& method, const std::string& path, const std::string& body, const std::string& bearer,
                     long expect, const char* accept = "application/json");
    std::string public_key(const std::string& usage);

    KsefSettings s_;
    std::string access_;
    std::string session_;
    std::string key_, iv_;
};

}  // namespace sklad::exchange

namespace sklad::exchange {

// CRC-8 (polynomial 0x07, start 0) of the first 32 characters closes every KSeF number.
unsigned ksef_crc8(std::string_view data);
// "NIP-YYYYMMDD-XXXXXXXXXXXX-CC" with a matching check.
bool ksef_number_valid(std::string_view number);

}  // namespace sklad::exchange
