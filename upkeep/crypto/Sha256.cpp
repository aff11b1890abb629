/*
 * Computes SHA-256 in pieces through an OpenSSL digest context that the constructor initialises,
 * update feeds and finishHex closes, and compares hex digests as text. Each OpenSSL failure throws
 * a French UserError.
 */
#include "Sha256.h"

#include "platform/FileError.h"
#include "platform/Text.h"

#include <cctype>
#include <openssl/evp.h>

namespace upkeep {

namespace {

[[noreturn]] void digestFailed() {
    throw platform::UserError("Le calcul d'empreinte SHA-256 est impossible.");
}

} // namespace

void Sha256::Free::operator()(evp_md_ctx_st* context) const {
    EVP_MD_CTX_free(context);
}

Sha256::Sha256() : m_context(EVP_MD_CTX_new()) {
    if (!m_context || EVP_DigestInit_ex(m_context.get(), EVP_sha256(), nullptr) != 1)
        digestFailed();
}

void Sha256::update(const void* data, std::size_t size) {
    if (EVP_DigestUpdate(m_context.get(), data, size) != 1)
        digestFailed();
}

std::string Sha256::finishHex() {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context.get(), digest, &length) != 1)
        digestFailed();
    // Each byte becomes two digits, high nibble first: 0x3a gives "3a", so the 32-byte digest
    // gives 64 characters.
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 0xf];
    }
    return hex;
}

bool sameDigest(const std::string& a, const std::string& b) {
    std::string x = platform::trimmed(a), y = platform::trimmed(b);
    // Only 64-digit digests are compared; anything else, an empty string included, counts as
    // different.
    if (x.size() != 64 || y.size() != 64)
        return false;
    // Only x is tested for hex digits; a y equal to it ignoring case is then hex as well.
    for (std::size_t i = 0; i < x.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(x[i])) ||
            std::tolower(static_cast<unsigned char>(x[i])) != std::tolower(static_cast<unsigned char>(y[i])))
            return false;
    return true;
}

} // namespace upkeep
