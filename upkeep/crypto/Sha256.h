#pragma once

#include <cstddef>
#include <memory>
#include <string>

struct evp_md_ctx_st;

namespace upkeep {

// SHA-256 by libcrypto, fed in pieces.
class Sha256 {
public:
    Sha256();
    void update(const void* data, std::size_t size);
    void update(const std::string& text) { update(text.data(), text.size()); }
    // Lower-case hex of the digest; the object is spent afterwards.
    std::string finishHex();

private:
    struct Free {
        void operator()(evp_md_ctx_st* context) const;
    };
    std::unique_ptr<evp_md_ctx_st, Free> m_context;
};

// Case-insensitive comparison of two hex digests, blanks around them ignored.
bool sameDigest(const std::string& a, const std::string& b);

} // namespace upkeep
