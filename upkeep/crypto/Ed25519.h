#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct evp_pkey_st;

namespace upkeep {

// A publisher's Ed25519 public key, written as the base64 of its DER
// SubjectPublicKeyInfo (what "openssl pkey -pubout -outform DER" gives).
class PublicKey {
public:
    // Throws platform::UserError when the text holds no Ed25519 public key.
    static PublicKey fromBase64(const std::string& text);
    std::string base64() const;
    // True when signature, in base64, is this key's signature of the bytes.
    bool verifies(const void* data, std::size_t size, const std::string& signature) const;

private:
    explicit PublicKey(std::shared_ptr<evp_pkey_st> key) : m_key(std::move(key)) {}
    std::shared_ptr<evp_pkey_st> m_key;
};

// The publisher's private key, kept as PKCS#8 PEM text.
class PrivateKey {
public:
    static PrivateKey generate();
    // Throws platform::UserError when the text holds no Ed25519 private key
    // (a key under a passphrase included).
    static PrivateKey fromPem(const std::string& pem);
    std::string pem() const;
    PublicKey publicKey() const;
    // The signature of the bytes, in base64.
    std::string sign(const void* data, std::size_t size) const;

private:
    explicit PrivateKey(std::shared_ptr<evp_pkey_st> key) : m_key(std::move(key)) {}
    std::shared_ptr<evp_pkey_st> m_key;
};

} // namespace upkeep
