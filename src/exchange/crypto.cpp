/*
 * Wraps OpenSSL for the KSeF exchange: hashing and Base64, RSA-OAEP under a certificate's public
 * key, AES-256-CBC, and the signature of the offline verification link. Every OpenSSL object is
 * held in a std::unique_ptr whose Deleter calls the matching free function, so each path that
 * throws CryptoError still releases what was allocated. Input views are handed to OpenSSL as
 * unsigned bytes through `bytes`, and results come back as std::string of raw bytes. Key
 * operations first build an EVP context with its padding and digest, then call OpenSSL twice: once
 * to learn the output size and once to fill a buffer of that size.
 */
#include "exchange/crypto.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>

namespace sklad::exchange {

namespace {

// F is the free function itself, taken as a non-type template parameter, so the unique_ptr aliases
// below carry no deleter state.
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
    // d2i_X509 moves `p` past what it parsed; the length is narrowed to long as the API requires.
    std::unique_ptr<X509, Deleter<X509_free>> cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
    if (!cert) throw CryptoError("the KSeF public key certificate cannot be read");
    // X509_get_pubkey returns a key with its own reference, so the key stays valid after `cert` is
    // freed on return.
    PKey key(X509_get_pubkey(cert.get()));
    if (!key) throw CryptoError("the KSeF certificate holds no public key");
    return key;
}

// The operation is initialised for encryption or decryption first, because the padding and digest
// settings apply to an initialised operation; OAEP then uses SHA-256 both as its digest and for
// MGF1. Any step returning 0 or less throws.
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
    // AES-256 needs exactly a 32-byte key and a 16-byte IV; any other size throws before a context
    // is made.
    if (key.size() != 32 || iv.size() != 16) throw CryptoError("AES-256 needs a 32-byte key and a 16-byte IV");
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(iv), encrypt ? 1 : 0) != 1)
        throw CryptoError("AES-256-CBC is not available");
    // CBC with padding adds at most one 16-byte block when encrypting and never grows the data
    // when decrypting, so input + 32 always has room; for example, 20 bytes of plain text give 32
    // bytes of cipher text.
    std::string out(in.size() + 32, '\0');
    int n = 0, tail = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // Wrong key or damaged data usually shows at EVP_CipherFinal_ex, when the padding of the last
    // block is checked during decryption.
    if (EVP_CipherUpdate(ctx.get(), o, &n, bytes(in), static_cast<int>(in.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), o + n, &tail) != 1)
        throw CryptoError(encrypt ? "AES encryption failed" : "AES decryption failed (wrong key or damaged data)");
    // Trims the buffer to the bytes Update and Final actually wrote.
    out.resize(static_cast<std::size_t>(n + tail));
    return out;
}

using Bio = std::unique_ptr<BIO, Deleter<BIO_free>>;
using Cert = std::unique_ptr<X509, Deleter<X509_free>>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;
using EcSig = std::unique_ptr<ECDSA_SIG, Deleter<ECDSA_SIG_free>>;

// BIO_new_mem_buf reads the caller's bytes without copying them, so `text` must outlive the
// returned BIO.
Bio memory(std::string_view text) { return Bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size()))); }

Cert read_certificate(std::string_view pem) {
    Bio bio = memory(pem);
    Cert cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    if (!cert) throw CryptoError("the certificate cannot be read");
    return cert;
}

bool is_ec(EVP_PKEY* key) { return EVP_PKEY_base_id(key) == EVP_PKEY_EC; }

// PSS padding for RSA keys; EC keys need nothing more than the digest.
void qr_padding(EVP_PKEY_CTX* ctx, EVP_PKEY* key) {
    if (is_ec(key)) return;
    if (EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PSS_PADDING) <= 0 || EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha256()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_pss_saltlen(ctx, 32) <= 0)
        throw CryptoError("RSASSA-PSS is not available for this key");
}

// Each of R and S of a P-256 signature fills 32 bytes.
constexpr int kP256Half = 32;

void openssl_free(void* p) { OPENSSL_free(p); }

}  // namespace

std::string sign_for_qr(std::string_view private_key_pem, std::string_view text) {
    Bio bio = memory(private_key_pem);
    PKey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key) throw CryptoError("the private key of the offline certificate cannot be read");
    // Only RSA and EC keys go on; any other key type is refused before signing.
    if (!is_ec(key.get()) && EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA) throw CryptoError("the offline key is neither RSA nor EC");
    MdCtx md(EVP_MD_CTX_new());
    EVP_PKEY_CTX* pctx = nullptr;
    // `pctx` belongs to `md` and is freed with it; it is used only to set the RSA padding.
    if (!md || EVP_DigestSignInit(md.get(), &pctx, EVP_sha256(), nullptr, key.get()) != 1) throw CryptoError("signing is not available");
    qr_padding(pctx, key.get());
    std::size_t n = 0;
    // The first call with a null buffer returns the largest signature size; the second writes the
    // signature and sets `n` to its real length, which for EC varies with the DER encoding.
    if (EVP_DigestSign(md.get(), nullptr, &n, bytes(text), text.size()) != 1) throw CryptoError("signing failed");
    std::string sig(n, '\0');
    if (EVP_DigestSign(md.get(), reinterpret_cast<unsigned char*>(sig.data()), &n, bytes(text), text.size()) != 1)
        throw CryptoError("signing failed");
    sig.resize(n);
    if (!is_ec(key.get())) return sig;
    // OpenSSL gives DER; the link carries the fixed-length R || S.
    const unsigned char* p = bytes(sig);
    EcSig der(d2i_ECDSA_SIG(nullptr, &p, static_cast<long>(sig.size())));
    if (!der) throw CryptoError("signing failed");
    std::string out(2 * kP256Half, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // BN_bn2binpad left-pads each number with zeros to 32 bytes, so an R of 31 bytes gets one
    // leading zero; a number that does not fit makes it return -1, and that is reported as a key
    // that is not P-256.
    if (BN_bn2binpad(ECDSA_SIG_get0_r(der.get()), o, kP256Half) != kP256Half ||
        BN_bn2binpad(ECDSA_SIG_get0_s(der.get()), o + kP256Half, kP256Half) != kP256Half)
        throw CryptoError("the EC key is not a P-256 key");
    return out;
}

bool verify_for_qr(std::string_view certificate_pem, std::string_view text, std::string_view signature) {
    Cert cert = read_certificate(certificate_pem);
    PKey key(X509_get_pubkey(cert.get()));
    if (!key) throw CryptoError("the certificate holds no public key");
    std::string sig(signature);
    if (is_ec(key.get())) {
        // An EC signature of the wrong length is a plain mismatch, returned as false rather than
        // thrown.
        if (sig.size() != 2 * kP256Half) return false;
        EcSig s(ECDSA_SIG_new());
        BIGNUM* r = BN_bin2bn(bytes(sig), kP256Half, nullptr);
        BIGNUM* v = BN_bin2bn(bytes(sig) + kP256Half, kP256Half, nullptr);
        // ECDSA_SIG_set0 takes ownership of `r` and `v` only when it succeeds, so on failure both
        // are freed here; BN_free accepts null.
        if (!s || !r || !v || ECDSA_SIG_set0(s.get(), r, v) != 1) {
            BN_free(r);
            BN_free(v);
            throw CryptoError("out of memory");
        }
        unsigned char* p = nullptr;
        // With a null `p`, i2d_ECDSA_SIG allocates the DER buffer itself, which is released with
        // OPENSSL_free once it has been copied into `sig`.
        int n = i2d_ECDSA_SIG(s.get(), &p);
        if (n <= 0) throw CryptoError("out of memory");
        sig.assign(reinterpret_cast<char*>(p), static_cast<std::size_t>(n));
        OPENSSL_free(p);
    }
    MdCtx md(EVP_MD_CTX_new());
    EVP_PKEY_CTX* pctx = nullptr;
    if (!md || EVP_DigestVerifyInit(md.get(), &pctx, EVP_sha256(), nullptr, key.get()) != 1) throw CryptoError("verifying is not available");
    qr_padding(pctx, key.get());
    // Only a return of 1 means a valid signature; a mismatch and any verification error both give
    // false.
    return EVP_DigestVerify(md.get(), bytes(sig), sig.size(), bytes(text), text.size()) == 1;
}

std::string certificate_serial(std::string_view certificate_pem) {
    Cert cert = read_certificate(certificate_pem);
    std::unique_ptr<BIGNUM, Deleter<BN_free>> bn(ASN1_INTEGER_to_BN(X509_get_serialNumber(cert.get()), nullptr));
    if (!bn) throw CryptoError("the certificate has no serial number");
    std::unique_ptr<char, Deleter<openssl_free>> hex(BN_bn2hex(bn.get()));
    std::string out(hex.get());
    // BN_bn2hex gives upper-case digits without a leading zero; an odd length is padded so the
    // text stands for whole bytes, turning "ABC" into "0ABC".
    if (out.size() % 2) out.insert(0, "0");
    return out;
}

std::string sha256(std::string_view data) {
    std::string out(32, '\0');
    unsigned int n = 0;
    if (EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char*>(out.data()), &n, EVP_sha256(), nullptr) != 1)
        throw CryptoError("SHA-256 failed");
    return out;
}

std::string base64(std::string_view data) {
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock writes: 5 bytes need 8 characters and a 9-byte buffer.
    std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes(data), static_cast<int>(data.size()));
    // The resize drops the trailing NUL; `n` counts only the encoded characters.
    out.resize(static_cast<std::size_t>(n));
    return out;
}

std::string base64url(std::string_view data) {
    std::string s = base64(data);
    // Maps the standard alphabet to the URL alphabet ('+' to '-', '/' to '_'), then strips all '='
    // padding.
    for (char& c : s) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!s.empty() && s.back() == '=') s.pop_back();
    return s;
}

std::string base64_decode(std::string_view text) {
    // EVP_DecodeBlock accepts only whole groups of four characters, so unpadded text is refused
    // here.
    if (text.size() % 4 != 0) throw CryptoError("bad Base64 text");
    std::string out(text.size() / 4 * 3 + 1, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes(text), static_cast<int>(text.size()));
    if (n < 0) throw CryptoError("bad Base64 text");
    std::size_t pad = 0;
    // EVP_DecodeBlock writes a zero byte for each '=' of padding, so up to two trailing '=' are
    // counted and cut: 8 characters ending in "==" decode to 6 bytes, of which 4 are kept.
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '=' && pad < 2; --i) ++pad;
    out.resize(static_cast<std::size_t>(n) - pad);
    return out;
}

std::string random_bytes(std::size_t n) {
    std::string out(n, '\0');
    // The count is narrowed to int for RAND_bytes.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1) throw CryptoError("no random bytes");
    return out;
}

std::string rsa_oaep_encrypt(std::string_view certificate_der, std::string_view plain) {
    PKey key = certificate_key(certificate_der);
    PKeyCtx ctx = oaep(key.get(), true);
    std::size_t n = 0;
    // Same size-then-fill pattern as signing; the plain text must fit the RSA key's modulus less
    // the OAEP overhead, otherwise the second call fails.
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
    // The first call gives only an upper bound, so the result is cut to the length the second call
    // reports.
    if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n, bytes(cipher), cipher.size()) <= 0)
        throw CryptoError("RSA-OAEP decryption failed");
    out.resize(n);
    return out;
}

// Both directions share `aes`; only the flag passed to EVP_CipherInit_ex differs.
std::string aes256cbc_encrypt(std::string_view key, std::string_view iv, std::string_view plain) { return aes(key, iv, plain, true); }
std::string aes256cbc_decrypt(std::string_view key, std::string_view iv, std::string_view cipher) { return aes(key, iv, cipher, false); }

}  // namespace sklad::exchange
