#include "SetupTrust.h"

#include "crypto/Ed25519.h"
#include "crypto/Sha256.h"

#include "platform/FileError.h"
#include "platform/Text.h"

#include <QFile>

namespace upkeep {

namespace {

// The signature covers the whole file, so it is checked on a mapping of it
// rather than on a copy in memory.
bool signedBy(const PublicKey& key, const std::string& path, const std::string& signature) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (file.size() == 0)
        return key.verifies("", 0, signature);
    const uchar* bytes = file.map(0, file.size());
    return bytes && key.verifies(bytes, static_cast<std::size_t>(file.size()), signature);
}

} // namespace

SetupTrust judgeSetup(const std::string& path, const VersionInfo& version, const std::string& publicKey) {
    if (!platform::trimmed(publicKey).empty() &&
        !signedBy(PublicKey::fromBase64(publicKey), path, version.signature))
        return SetupTrust::Unsigned;
    if (platform::trimmed(version.sha256).empty())
        return SetupTrust::Unvouched;
    try {
        return sameDigest(sha256OfFile(path), version.sha256) ? SetupTrust::Vouched : SetupTrust::Mismatched;
    } catch (const platform::FileError&) {
        return SetupTrust::Mismatched;
    }
}

} // namespace upkeep
