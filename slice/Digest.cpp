#include "Digest.h"

#include <cctype>
#include <new>
#include <xxhash.h>

namespace slice {

namespace {

constexpr const char* kPrefix = "XXH3-128:";
constexpr std::size_t kPrefixSize = 9;

void freeState(XXH3_state_t* state) { XXH3_freeState(state); }

} // namespace

Digest::Digest() : m_state(XXH3_createState(), freeState) {
    if (!m_state)
        throw std::bad_alloc();
    XXH3_128bits_reset(m_state.get());
}

Digest::~Digest() = default;

void Digest::update(const void* data, std::size_t size) { XXH3_128bits_update(m_state.get(), data, size); }

std::string Digest::text() const {
    XXH128_canonical_t canonical;
    XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(m_state.get()));
    static const char hex[] = "0123456789abcdef";
    std::string text = kPrefix;
    for (unsigned char byte : canonical.digest) {
        text += hex[byte >> 4];
        text += hex[byte & 0x0f];
    }
    return text;
}

bool isDigestText(const std::string& text) {
    if (text.size() != kPrefixSize + 32 || text.compare(0, kPrefixSize, kPrefix) != 0)
        return false;
    for (std::size_t i = kPrefixSize; i < text.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

} // namespace slice
