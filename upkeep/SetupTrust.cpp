/*
 * Decides whether a downloaded setup may run by checking the open file's bytes against the version
 * file's signature and SHA-256 digest. A local mapping class maps the whole file read-only for the
 * length of the check, so the signature and the digest are both computed over the same bytes. The
 * key is parsed first, then the file is mapped, then the signature is checked when a key is set,
 * and only then the digest.
 */
#include "SetupTrust.h"

#include "crypto/Ed25519.h"
#include "crypto/Sha256.h"

#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/Text.h"

#include <cerrno>
#include <optional>
#include <sys/mman.h>

namespace upkeep {

namespace {

// The whole file at once, as the signature covers it all, without a copy in memory.
class Mapping {
public:
    explicit Mapping(const platform::File& file) : m_size(static_cast<std::size_t>(file.size())) {
        // An empty file is never mapped, since mmap refuses a zero length; m_bytes then stays
        // null.
        if (m_size == 0)
            return;
        m_bytes = ::mmap(nullptr, m_size, PROT_READ, MAP_PRIVATE, file.descriptor(), 0);
        if (m_bytes == MAP_FAILED)
            platform::throwFileError(errno, file.path());
    }
    ~Mapping() {
        if (m_size > 0)
            ::munmap(m_bytes, m_size);
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    // An empty mapping hands out a pointer to a static empty string, so the verifier and the hash
    // never receive null.
    const void* bytes() const { return m_size > 0 ? m_bytes : ""; }
    std::size_t size() const { return m_size; }

private:
    std::size_t m_size;
    void* m_bytes = nullptr;
};

} // namespace

SetupTrust judgeSetup(const platform::File& setup, const VersionInfo& version, const std::string& publicKey) {
    const bool keySet = !platform::trimmed(publicKey).empty();
    // A key that cannot be read throws before anything else: the setup is refused.
    const std::optional<PublicKey> key = keySet ? std::optional(PublicKey::fromBase64(publicKey)) : std::nullopt;
    std::optional<Mapping> mapping;
    try {
        mapping.emplace(setup);
    } catch (const platform::FileError&) {
        // A file that cannot be mapped counts as Unsigned when a key is set and as Mismatched
        // otherwise; neither result lets it run.
        return keySet ? SetupTrust::Unsigned : SetupTrust::Mismatched;
    }
    if (key && !key->verifies(mapping->bytes(), mapping->size(), version.signature))
        return SetupTrust::Unsigned;
    if (platform::trimmed(version.sha256).empty())
        return SetupTrust::Unvouched;
    Sha256 hash;
    hash.update(mapping->bytes(), mapping->size());
    return sameDigest(hash.finishHex(), version.sha256) ? SetupTrust::Vouched : SetupTrust::Mismatched;
}

} // namespace upkeep
