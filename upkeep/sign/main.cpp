// upkeep-sign cle FICHIER_CLE            makes a key pair, the private key into FICHIER_CLE
// upkeep-sign signe FICHIER_CLE SETUP    prints the Sha256 and Signature lines of SETUP
// The lines to paste go to standard output, everything else to standard error.
#include "upkeep/crypto/Ed25519.h"
#include "upkeep/crypto/Sha256.h"

#include "platform/File.h"
#include "platform/FileError.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Limit on what readWhole takes from a key file; a PEM Ed25519 key is far smaller.
constexpr std::size_t kKeyFileLimit = 64 * 1024;

// Reads in 64 KiB pieces and throws as soon as more than limit bytes have come in, so an oversized
// file is never read whole.
std::string readWhole(const std::string& path, std::size_t limit) {
    platform::File file = platform::File::openRead(path);
    std::string bytes;
    char buffer[1 << 16];
    while (std::size_t got = file.read(buffer, sizeof buffer)) {
        bytes.append(buffer, got);
        if (bytes.size() > limit)
            throw platform::UserError("Le fichier " + path + " est trop grand pour être une clé.");
    }
    return bytes;
}

// The private key goes to a new file that only its owner may read; an existing
// file is never replaced, so a key in use cannot be lost.
void writePrivateKey(const std::string& path, std::string pem) {
    // O_EXCL refuses an existing file and O_NOFOLLOW a symbolic link at the path; the mode is
    // reduced by the umask, hence the fchmod below.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST)
            throw platform::UserError("Le fichier " + path + " existe déjà : il n'est pas remplacé.");
        platform::throwFileError(errno, path);
    }
    int err = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    // write may be partial, so it loops; EINTR retries, any other error ends the loop and keeps
    // its errno.
    for (std::size_t done = 0; !err && done < pem.size();) {
        ssize_t wrote = ::write(fd, pem.data() + done, pem.size() - done);
        if (wrote < 0 && errno != EINTR)
            err = errno;
        else if (wrote > 0)
            done += static_cast<std::size_t>(wrote);
    }
    if (::close(fd) != 0 && !err)
        err = errno;
    // The local PEM copy is wiped whether the write worked or not.
    OPENSSL_cleanse(pem.data(), pem.size());
    // A partly written file is removed, so the next run can create the key file again.
    if (err) {
        ::unlink(path.c_str());
        platform::throwFileError(err, path);
    }
}

void makeKeys(const std::string& keyPath) {
    upkeep::PrivateKey key = upkeep::PrivateKey::generate();
    writePrivateKey(keyPath, key.pem());
    std::fprintf(stderr,
                 "Clé privée écrite dans %s (lisible par vous seul) ; gardez-la hors du serveur.\n"
                 "Ligne à mettre dans upkeep.INI, section [Options] :\n",
                 keyPath.c_str());
    // Only this line goes to standard output, so it can be redirected straight into the INI file.
    std::printf("Cle_Publique=%s\n", key.publicKey().base64().c_str());
}

void signSetup(const std::string& keyPath, const std::string& setupPath) {
    std::string pem = readWhole(keyPath, kKeyFileLimit);
    upkeep::PrivateKey key = upkeep::PrivateKey::fromPem(pem);
    // The PEM text is wiped as soon as the key is parsed from it.
    OPENSSL_cleanse(pem.data(), pem.size());
    // The setup file has no size limit.
    std::string setup = readWhole(setupPath, std::string().max_size());
    upkeep::Sha256 digest;
    digest.update(setup);
    std::fprintf(stderr, "Lignes à mettre dans le fichier de version, section [Options] :\n");
    // The hash and the signature cover the same bytes, the whole setup file.
    std::printf("Sha256=%s\nSignature=%s\n", digest.finishHex().c_str(),
                key.sign(setup.data(), setup.size()).c_str());
}

int usage() {
    std::fprintf(stderr, "Usage : upkeep-sign cle FICHIER_CLE\n"
                         "        upkeep-sign signe FICHIER_CLE SETUP\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // With no arguments the command is empty and falls through to usage.
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "cle" && argc == 3)
            makeKeys(argv[2]);
        else if (command == "signe" && argc == 4)
            signSetup(argv[2], argv[3]);
        else
            return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "upkeep-sign : %s\n", e.what());
        return 1;
    }
    // A failed flush may lose the lines on standard output, so it becomes exit status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
