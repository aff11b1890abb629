/*
 * Converts bytes to and from standard base64 with OpenSSL's block encoder and decoder. fromBase64
 * checks the length, padding and alphabet itself before decoding.
 */
#include "Base64.h"

#include "platform/Text.h"

#include <openssl/evp.h>

namespace upkeep {

namespace {

bool isBase64Letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

} // namespace

std::string toBase64(const void* data, std::size_t size) {
    // Four characters for each started group of three bytes, plus one for the terminating zero
    // that EVP_EncodeBlock writes; 5 bytes give 4*2+1 = 9, cut back to 8 by the resize.
    std::string text(4 * ((size + 2) / 3) + 1, '\0');
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                  static_cast<const unsigned char*>(data), static_cast<int>(size));
    text.resize(static_cast<std::size_t>(written));
    return text;
}

std::optional<std::string> fromBase64(const std::string& text) {
    std::string t = platform::trimmed(text);
    if (t.size() % 4 != 0)
        return std::nullopt;
    std::size_t padding = 0;
    // At most two '=' count as padding; a third one is then checked as a letter below and refused.
    while (padding < 2 && padding < t.size() && t[t.size() - 1 - padding] == '=')
        ++padding;
    for (std::size_t i = 0; i < t.size() - padding; ++i)
        if (!isBase64Letter(t[i]))
            return std::nullopt;
    // Three bytes for every four characters, padding included, so the buffer always fits what the
    // decoder writes.
    std::string bytes(t.size() / 4 * 3, '\0');
    int written =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(t.data()), static_cast<int>(t.size()));
    if (written < 0)
        return std::nullopt;
    // The block decoder counts the padding as bytes.
    bytes.resize(static_cast<std::size_t>(written) - padding);
    return bytes;
}

} // namespace upkeep
