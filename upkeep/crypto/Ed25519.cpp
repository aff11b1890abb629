/*
 * Wraps OpenSSL keys for Ed25519 signing and verification. Both key classes hold the EVP_PKEY in a
 * shared_ptr that frees it, so copies share one key. Public keys travel as the base64 of their DER
 * SubjectPublicKeyInfo, private keys as PEM; publicKey goes through that base64 form, so it passes
 * the same Ed25519 check as a key read from text. Unreadable input and OpenSSL failures throw
 * UserError with a French message, while a bad signature only makes verifies return false.
 */
#include "Ed25519.h"

#include "Base64.h"

#include "platform/FileError.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

namespace upkeep {

namespace {

// An Ed25519 signature is 64 bytes; verifies refuses any other decoded length before calling
// OpenSSL.
constexpr std::size_t kSignatureSize = 64;

// Deleter letting unique_ptr free the OpenSSL digest contexts and memory BIOs used below.
struct Free {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    void operator()(BIO* bio) const { BIO_free(bio); }
};

std::shared_ptr<EVP_PKEY> own(EVP_PKEY* key) {
    return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free);
}

bool isEd25519(EVP_PKEY* key) {
    return key && EVP_PKEY_get_id(key) == EVP_PKEY_ED25519;
}

[[noreturn]] void signingFailed() {
    throw platform::UserError("La signature Ed25519 est impossible.");
}

// The public half of a key, as its DER SubjectPublicKeyInfo in base64.
std::string publicKeyBase64(EVP_PKEY* key) {
    // Left null so i2d_PUBKEY allocates the DER buffer itself, which is then released with
    // OPENSSL_free.
    unsigned char* der = nullptr;
    int size = i2d_PUBKEY(key, &der);
    if (size <= 0)
        signingFailed();
    std::string text = toBase64(der, static_cast<std::size_t>(size));
    OPENSSL_free(der);
    return text;
}

// A passphrase is never asked for: the tools run unattended.
int noPassphrase(char*, int, int, void*) {
    // Returning 0 as the passphrase length makes reading an encrypted PEM fail, so fromPem throws
    // for such a key.
    return 0;
}

} // namespace

PublicKey PublicKey::fromBase64(const std::string& text) {
    std::optional<std::string> der = upkeep::fromBase64(text);
    EVP_PKEY* key = nullptr;
    if (der) {
        auto first = reinterpret_cast<const unsigned char*>(der->data());
        // d2i_PUBKEY moves end past the bytes it consumed, which the check below compares with the
        // full length.
        const unsigned char* end = first;
        key = d2i_PUBKEY(nullptr, &end, static_cast<long>(der->size()));
        // Bytes after the key mean the text is something else.
        if (key && end != first + der->size()) {
            EVP_PKEY_free(key);
            key = nullptr;
        }
    }
    // Owned before the type check, so a key of another type is freed when the exception is thrown.
    std::shared_ptr<EVP_PKEY> owned = own(key);
    if (!isEd25519(key))
        throw platform::UserError("La clé publique n'est pas une clé Ed25519 lisible.");
    return PublicKey(owned);
}

std::string PublicKey::base64() const {
    return publicKeyBase64(m_key.get());
}

bool PublicKey::verifies(const void* data, std::size_t size, const std::string& signature) const {
    std::optional<std::string> bytes = upkeep::fromBase64(signature);
    if (!bytes || bytes->size() != kSignatureSize)
        return false;
    std::unique_ptr<EVP_MD_CTX, Free> context(EVP_MD_CTX_new());
    // Ed25519 signs in one shot: no digest is named at init and the whole message goes to
    // EVP_DigestVerify at once.
    return context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, m_key.get()) == 1 &&
           EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(bytes->data()),
                            bytes->size(), static_cast<const unsigned char*>(data), size) == 1;
}

PrivateKey PrivateKey::generate() {
    // Generated with the default library context and properties.
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
    if (!key)
        signingFailed();
    return PrivateKey(own(key));
}

PrivateKey PrivateKey::fromPem(const std::string& pem) {
    // A read-only memory BIO over the caller's text.
    std::unique_ptr<BIO, Free> in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    EVP_PKEY* key = in ? PEM_read_bio_PrivateKey(in.get(), nullptr, noPassphrase, nullptr) : nullptr;
    std::shared_ptr<EVP_PKEY> owned = own(key);
    if (!isEd25519(key))
        throw platform::UserError(
            "Le fichier n'est pas une clé privée Ed25519 lisible (sans phrase de passe).");
    return PrivateKey(owned);
}

std::string PrivateKey::pem() const {
    std::unique_ptr<BIO, Free> out(BIO_new(BIO_s_mem()));
    // The key is written without a cipher, as PKCS#8 PEM.
    if (!out || PEM_write_bio_PrivateKey(out.get(), m_key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        signingFailed();
    char* text = nullptr;
    // text points into the BIO's own buffer, so it is copied into the string before out frees the
    // BIO.
    long size = BIO_get_mem_data(out.get(), &text);
    return std::string(text, static_cast<std::size_t>(size));
}

PublicKey PrivateKey::publicKey() const {
    return PublicKey::fromBase64(publicKeyBase64(m_key.get()));
}

std::string PrivateKey::sign(const void* data, std::size_t size) const {
    std::unique_ptr<EVP_MD_CTX, Free> context(EVP_MD_CTX_new());
    unsigned char signature[kSignatureSize];
    // In: the room in signature; out: the length EVP_DigestSign produced.
    std::size_t length = sizeof signature;
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, m_key.get()) != 1 ||
        EVP_DigestSign(context.get(), signature, &length, static_cast<const unsigned char*>(data), size) != 1)
        signingFailed();
    return toBase64(signature, length);
}

} // namespace upkeep
