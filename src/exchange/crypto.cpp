#include "exchange/crypto.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

namespace sklad::exchange {

namespace {

template <auto F>
struct Deleter {
    template <typename T>
    void operator()(T* p) const { F(p); }
};
using PKey = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using PKeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX_free>>;
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, Deleter<EVP_CIPHER_CTX_free>>;

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

PKey certificate_key(std::string_view der) {
    const unsigned char* p = bytes(der);
    std::unique_ptr<X509, Deleter<X509_free>> cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
    if (!cert) throw CryptoError("the KSeF public key certificate cannot be read");
    PKey key(X509_get_pubkey(cert.get()));
    if (!key) throw CryptoError("the KSeF certificate holds no public key");
    return key;
}

PKeyCtx oaep(EVP_PKEY* key, bool encrypt) {
    PKeyCtx ctx(EVP_PKEY_CTX_new(key, nullptr));
    if (!ctx || (encrypt ? EVP_PKEY_encrypt_init(ctx.get()) : EVP_PKEY_decrypt_init(ctx.get())) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_OAEP_PADDING) <= 0 ||
        EVP_PKEY_CTX_set_rsa_oaep_md(ctx.get(), EVP_sha256()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_mgf1_md(ctx.get(), EVP_sha256()) <= 0)
        throw CryptoError("RSA-OAEP is not available for this key");
    return ctx;
}

std::string aes(std::string_view key, std::string_view iv, std::string_view in, bool encrypt) {
    if (key.size() != 32 || iv.size() != 16) throw CryptoError("AES-256 needs a 32-byte key and a 16-byte IV");
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(iv), encrypt ? 1 : 0) != 1)
        throw CryptoError("AES-256-CBC is not available");
    std::string out(in.size() + 32, '\0');
    int n = 0, tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), o, &n, bytes(in), static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1)
        throw CryptoError(encrypt ? "AES encryption failed" : "AES decryption failed (wrong key or damaged data)");
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

}  // namespace

std::string sha256(std::string_view data) {
    std::string out(32, '\0');
    unsigned int n = 0;
    if (EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char*>(out.data()), &n, EVP_sha256(), nullptr) != 1)
        throw CryptoError("SHA-256 failed");
    return out;
}

std::string base64(std::string_view data) {
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes(data), static_cast<int>(data.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string base64url(std::string_view data) {
    std::string s = base64(data);
    for (char& c : s) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!s.empty() && s.back() == '=') s.pop_back();
    return s;
}

std::string base64_decode(std::string_view text) {
    if (text.size() % 4 != 0) throw CryptoError("bad Base64 text");
    std::string out(text.size() / 4 * 3 + 1, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes(text), static_cast<int>(text.size()));
    if (n < 0) throw CryptoError("bad Base64 text");
    std::size_t pad = 0;
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '=' && pad < 2; --i) ++pad;
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

std::string random_bytes(std::size_t n) {
    std::string out(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1) throw CryptoError("no random bytes");
    return out;
}

std::string rsa_oaep_encrypt(std::string_view certificate_der, std::string_view plain) {
    PKey key = certificate_key(certificate_der);
    PKeyCtx ctx = oaep(key.get(), true);
    std::size_t n = 0;
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &n, bytes(plain), plain.size()) <= 0) throw CryptoError("RSA-OAEP failed");
    std::string out(n, '\0');
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n, bytes(plain), plain.size()) <= 0)
        throw CryptoError("RSA-OAEP failed (the text is too long for the key?)");
    out.resize(n);
    return out;
}

std::string rsa_oaep_decrypt(std::string_view private_key_pem, std::string_view cipher) {
    std::unique_ptr<BIO, Deleter<BIO_free>> bio(BIO_new_mem_buf(private_key_pem.data(), static_cast<int>(private_key_pem.size())));
    PKey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key) throw CryptoError("the private key cannot be read");
    PKeyCtx ctx = oaep(key.get(), false);
    std::size_t n = 0;
    if (EVP_PKEY_decrypt(ctx.get(), nullptr, &n, bytes(cipher), cipher.size()) <= 0) throw CryptoError("RSA-OAEP decryption failed");
    std::string out(n, '\0');
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n, bytes(cipher), cipher.size()) <= 0)
        throw CryptoError("RSA-OAEP decryption failed");
    out.resize(n);
    return out;
}

std::string aes256cbc_encrypt(std::string_view key, std::string_view iv, std::string_view plain) { return aes(key, iv, plain, true); }
std::string aes256cbc_decrypt(std::string_view key, std::string_view iv, std::string_view cipher) { return aes(key, iv, cipher, false); }

}  // namespace sklad::exchange
