#include "platform/FileError.h"
#include "upkeep/crypto/Base64.h"
#include "tests/common/WholeFile.h"
#include "upkeep/crypto/Ed25519.h"

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using upkeep::PrivateKey;
using upkeep::PublicKey;

namespace {

// Runs a shell command line, its standard output into out; returns its exit status.
int run(const std::string& command, std::string* out = nullptr) {
    QTemporaryDir dir;
    std::string file = dir.path().toStdString() + "/out";
    int status = std::system((command + " > '" + file + "'").c_str());
    if (out)
        *out = testsupport::readWholeFile(file);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Base64, ReadsOnlyWellFormedText) {
    EXPECT_EQ(upkeep::toBase64(std::string("\xff\x00\x10", 3)), "/wAQ");
    struct Row {
        const char* text;
        std::optional<std::string> bytes;
    } rows[] = {
        {"", std::string()},         {"YQ==", std::string("a")},
        {"YWI=", std::string("ab")}, {" YWJj \r", std::string("abc")},
        {"YQ=", std::nullopt},       {"YQ", std::nullopt},
        {"Y Q==", std::nullopt},     {"YQ=a", std::nullopt},
        {"Y===", std::nullopt},      {"YW\xc3\xa9=", std::nullopt},
    };
    for (const auto& row : rows)
        EXPECT_EQ(upkeep::fromBase64(row.text), row.bytes) << row.text;
}

TEST(Ed25519, VerifiesTheHoldersSignatureOfTheseBytesOnly) {
    const PrivateKey key = PrivateKey::generate();
    const PublicKey publicKey = PublicKey::fromBase64(key.publicKey().base64());
    const std::string setup = "setup bytes";
    const std::string signature = key.sign(setup.data(), setup.size());
    EXPECT_TRUE(publicKey.verifies(setup.data(), setup.size(), signature));
    EXPECT_FALSE(publicKey.verifies("setup bytez", setup.size(), signature));
    EXPECT_FALSE(publicKey.verifies(setup.data(), setup.size(), signature.substr(4)));
    const PrivateKey other = PrivateKey::generate();
    EXPECT_FALSE(publicKey.verifies(setup.data(), setup.size(), other.sign(setup.data(), setup.size())));
    // The PEM form is the same key.
    EXPECT_EQ(PrivateKey::fromPem(key.pem()).sign(setup.data(), setup.size()), signature);
}

TEST(Ed25519, RefusesWhatIsNoEd25519Key) {
    const std::string der = *upkeep::fromBase64(PrivateKey::generate().publicKey().base64());
    for (const std::string& text :
         {std::string("AAAA"), std::string("pas une clé"), upkeep::toBase64(der + "x"),
          upkeep::toBase64(der.substr(der.size() - 32))}) {
        EXPECT_THROW(PublicKey::fromBase64(text), platform::UserError) << text;
    }
    EXPECT_THROW(PrivateKey::fromPem("-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n"),
                 platform::UserError);
}

class UpkeepSign : public ::testing::Test {
protected:
    void SetUp() override {
        if (run("command -v openssl") != 0)
            GTEST_SKIP() << "openssl missing";
    }
    std::string path(const std::string& name) const { return m_dir.path().toStdString() + "/" + name; }
    std::string tool() const { return std::string(KERF_BIN_DIR) + "/upkeep-sign"; }
    QTemporaryDir m_dir;
};

TEST_F(UpkeepSign, ItsLinesVerifyWithOpenssl) {
    std::ofstream(path("setup.exe"), std::ios::binary) << std::string("MZ\0\x01 setup", 10);
    std::string keyLine, signLines;
    ASSERT_EQ(run("'" + tool() + "' cle '" + path("key.pem") + "'", &keyLine), 0);
    ASSERT_EQ(run("'" + tool() + "' signe '" + path("key.pem") + "' '" + path("setup.exe") + "'", &signLines),
              0);

    struct stat info {};
    ASSERT_EQ(::stat(path("key.pem").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    const std::string pem = testsupport::readWholeFile(path("key.pem"));
    EXPECT_NE(pem.find("BEGIN PRIVATE KEY"), std::string::npos);
    const std::string secret = pem.substr(pem.find('\n') + 1, 20);
    EXPECT_EQ(keyLine.find(secret), std::string::npos);
    EXPECT_EQ(signLines.find(secret), std::string::npos);

    ASSERT_TRUE(keyLine.starts_with("Cle_Publique=")) << keyLine;
    auto sha = signLines.find("Sha256="), sig = signLines.find("\nSignature=");
    ASSERT_TRUE(sha == 0 && sig != std::string::npos) << signLines;
    std::ofstream(path("pub.b64")) << keyLine.substr(13);
    std::ofstream(path("sig.b64")) << signLines.substr(sig + 11);
    std::string digest;
    run("sha256sum '" + path("setup.exe") + "' | cut -d' ' -f1", &digest);
    EXPECT_EQ(signLines.substr(7, sig - 7) + "\n", digest);

    const std::string verify = "base64 -d '" + path("pub.b64") + "' > '" + path("pub.der") +
                               "' && base64 -d '" + path("sig.b64") + "' > '" + path("sig.bin") +
                               "' && openssl pkeyutl -verify -pubin -keyform DER -inkey '" + path("pub.der") +
                               "' -rawin -in '%s' -sigfile '" + path("sig.bin") + "'";
    auto verifies = [&](const std::string& file) {
        std::string command = verify;
        command.replace(command.find("%s"), 2, path(file));
        return run(command) == 0;
    };
    EXPECT_TRUE(verifies("setup.exe"));
    std::ofstream(path("changed.exe"), std::ios::binary) << std::string("MZ\0\x01 setuq", 10);
    EXPECT_FALSE(verifies("changed.exe"));

    // openssl signs with the same key to the same line, Ed25519 being deterministic.
    std::string opensslLine;
    run("openssl pkeyutl -sign -rawin -inkey '" + path("key.pem") + "' -in '" + path("setup.exe") +
            "' | base64 -w0",
        &opensslLine);
    EXPECT_EQ("Signature=" + opensslLine + "\n", signLines.substr(sig + 1));
}

TEST_F(UpkeepSign, NeverReplacesAnExistingKeyFile) {
    std::ofstream(path("key.pem")) << "the key in use";
    std::string out;
    EXPECT_EQ(run("'" + tool() + "' cle '" + path("key.pem") + "' 2>/dev/null", &out), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(testsupport::readWholeFile(path("key.pem")), "the key in use");
}

} // namespace
