/*
 * Wraps the fastest available XXH3-128 routine in one streaming state and renders its 16-byte
 * digest as lower-case hex after a fixed prefix. The constructor creates and resets the state and
 * the destructor releases it. isDigestText checks the same textual form, accepting either letter
 * case.
 */
#include "Digest.h"

#include "Xxh3Path.h"

#include <cctype>
#include <new>

namespace slice {

namespace {

constexpr const char* kPrefix = "XXH3-128:";
// This must stay equal to the length of kPrefix, since isDigestText uses it for both the size test
// and the prefix comparison.
constexpr std::size_t kPrefixSize = 9;

} // namespace

Digest::Digest() : m_path(fastestXxh3()), m_state(m_path.create()) {
    if (!m_state)
        throw std::bad_alloc();
    m_path.reset(m_state);
}

Digest::~Digest() { m_path.destroy(m_state); }

void Digest::update(const void* data, std::size_t size) { m_path.update(m_state, data, size); }

std::string Digest::text() const {
    unsigned char canonical[16];
    m_path.digest(m_state, canonical);
    static const char hex[] = "0123456789abcdef";
    std::string text = kPrefix;
    for (unsigned char byte : canonical) {
        // Each byte becomes two digits, high nibble first.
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
