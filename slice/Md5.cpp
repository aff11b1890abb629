/*
 * Wraps an OpenSSL EVP MD5 context behind an opaque pointer and adds zlib CRC-32 helpers. Runs of
 * zeros are fed from one static 4096-byte block. Copying duplicates the context, so digest() can
 * finalise a copy and leave the running state usable.
 */
#include "Md5.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <new>

namespace slice {

namespace {

EVP_MD_CTX* context(void* p) { return static_cast<EVP_MD_CTX*>(p); }

const unsigned char kZeros[4096] = {};

} // namespace

// Failure to allocate or initialise the context is reported as std::bad_alloc.
Md5::Md5() : m_context(EVP_MD_CTX_new()) {
    if (!m_context || EVP_DigestInit_ex(context(m_context), EVP_md5(), nullptr) != 1)
        throw std::bad_alloc();
}

Md5::~Md5() { EVP_MD_CTX_free(context(m_context)); }

Md5::Md5(const Md5& other) : m_context(EVP_MD_CTX_new()) {
    if (!m_context || EVP_MD_CTX_copy_ex(context(m_context), context(other.m_context)) != 1)
        throw std::bad_alloc();
}

// Copies into the context this object already has; self-assignment is skipped.
Md5& Md5::operator=(const Md5& other) {
    if (this != &other && EVP_MD_CTX_copy_ex(context(m_context), context(other.m_context)) != 1)
        throw std::bad_alloc();
    return *this;
}

void Md5::update(const void* data, std::size_t size) { EVP_DigestUpdate(context(m_context), data, size); }

void Md5::updateZeros(std::size_t size) {
    while (size > 0) {
        // Feeds at most 4096 bytes per call; 10000 zeros go in as 4096, 4096 and 1808.
        const std::size_t piece = size < sizeof kZeros ? size : sizeof kZeros;
        update(kZeros, piece);
        size -= piece;
    }
}

Md5Digest Md5::digest() const {
    // Finalising a copy leaves this object able to take more updates and give later digests.
    Md5 copy(*this);
    Md5Digest out{};
    unsigned int length = 0;
    EVP_DigestFinal_ex(context(copy.m_context), out.data(), &length);
    return out;
}

Md5Digest md5Of(const void* data, std::size_t size) {
    Md5 md5;
    md5.update(data, size);
    return md5.digest();
}

std::uint32_t crc32Of(std::uint32_t crc, const void* data, std::size_t size) {
    // crc32_z takes a size_t length, so large buffers are not cut to 32 bits.
    return static_cast<std::uint32_t>(crc32_z(crc, static_cast<const Bytef*>(data), size));
}

std::uint32_t crc32OfZeros(std::uint32_t crc, std::size_t size) {
    while (size > 0) {
        const std::size_t piece = size < sizeof kZeros ? size : sizeof kZeros;
        crc = crc32Of(crc, kZeros, piece);
        size -= piece;
    }
    return crc;
}

} // namespace slice
