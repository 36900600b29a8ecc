#pragma once
// The cryptography KSeF asks of a client, over OpenSSL: SHA-256, Base64, RSA-OAEP with SHA-256
// (MGF1 SHA-256) under the ministry's certificate, AES-256-CBC with PKCS#7 padding.
// Byte strings travel in std::string.

#include <stdexcept>
#include <string>
#include <string_view>

namespace sklad::exchange {

class CryptoError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

std::string sha256(std::string_view data);  // 32 raw bytes
std::string base64(std::string_view data);
std::string base64url(std::string_view data);  // URL alphabet, no padding
std::string base64_decode(std::string_view text);  // throws CryptoError on bad text
std::string random_bytes(std::size_t n);

// `certificate_der` is an X.509 certificate (DER) holding an RSA public key.
std::string rsa_oaep_encrypt(std::string_view certificate_der, std::string_view plain);
// `private_key_pem` is the holder's key (the simulator's).
std::string rsa_oaep_decrypt(std::string_view private_key_pem, std::string_view cipher);

// The signature of the offline verification link: RSASSA-PSS (SHA-256, MGF1 SHA-256, 32-byte salt)
// for an RSA key, ECDSA P-256 with SHA-256 as R || S (32 bytes each) for an EC key.
std::string sign_for_qr(std::string_view private_key_pem, std::string_view text);
// Checks such a signature with the certificate (PEM) that holds the public key.
bool verify_for_qr(std::string_view certificate_pem, std::string_view text, std::string_view signature);
// The certificate's serial number in upper-case hexadecimal, as the link carries it.
std::string certificate_serial(std::string_view certificate_pem);

std::string aes256cbc_encrypt(std::string_view key, std::string_view iv, std::string_view plain);
std::string aes256cbc_decrypt(std::string_view key, std::string_view iv, std::string_view cipher);  // throws on bad padding

}  // namespace sklad::exchange
