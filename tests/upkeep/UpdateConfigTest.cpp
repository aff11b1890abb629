/*
 * Checks the updater's configuration readers against files written into a temporary folder: the
 * settings file named after the program, the server list and the downloaded version file. It also
 * checks the byte-order version comparison and the SHA-256 digest helpers. Each ConfigTest case
 * writes text with write() into folder(), calls a loader on that folder, and compares the fields
 * returned or the platform::UserError thrown. m_elsewhere is a second folder, so links can point
 * outside folder().
 */
#include "upkeep/UpdateConfig.h"
#include "platform/FileError.h"
#include "tests/common/Watchdog.h"
#include "upkeep/crypto/Sha256.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace upkeep;

namespace {

class ConfigTest : public ::testing::Test {
protected:
    // The ofstream is a temporary that is closed at the end of the statement, so the whole text is
    // on disk before the next loader call. Any earlier file of that name is replaced.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder() + name) << text; }
    // Ends with a slash so a bare file name can be appended to it.
    std::string folder() const { return m_dir.path().toStdString() + "/"; }
    QTemporaryDir m_dir;
    QTemporaryDir m_elsewhere;
};

TEST_F(ConfigTest, SettingsFileIsNamedAfterTheProgram) {
    EXPECT_EQ(settingsFileName("upkeep.exe"), "upkeep.INI");
    EXPECT_EQ(settingsFileName("maj.v2.exe"), "maj.v2.INI");
    EXPECT_EQ(settingsFileName("upkeep"), "upkeep.INI");
}

TEST_F(ConfigTest, ReadsEveryLocalSettingAndItsDefaults) {
    // The section and key names differ in case from the names the reader uses, as in [options],
    // server_file and De. [Options] also appears a second time, and the public key comes only from
    // that later section. The lookup therefore ignores case and reaches every section of a given
    // name.
    write("upkeep.INI",
          "[options]\r\nserver_file=http://maj.example/upkeep.upk\r\nProgram_Name=Kerf\r\n"
          "Current_Version=1.80\r\nDe=0\r\nImage=side.bmp\r\n[Proxy]\r\nHost=proxy\r\nPort=3128\r\n"
          "[Pass]\r\nUser=jean\r\nPass=secret\r\n[Options]\r\nCle_Publique=MCow\r\n");
    UpdateSettings s = loadSettings(folder(), "upkeep.exe");
    EXPECT_EQ(s.serverFile, "http://maj.example/upkeep.upk");
    EXPECT_EQ(s.programName, "Kerf");
    EXPECT_EQ(s.currentVersion, "1.80");
    EXPECT_FALSE(s.articleDe);
    EXPECT_EQ(s.imageFile, "side.bmp");
    EXPECT_EQ(s.proxyHost, "proxy");
    EXPECT_EQ(s.proxyPort, "3128");
    EXPECT_EQ(s.userName, "jean");
    EXPECT_EQ(s.password, "secret");
    EXPECT_EQ(s.publicKey, "MCow");

    // A file with no keys gives the defaults: None for the three text settings, a set De flag and
    // empty strings for the rest.
    write("empty.INI", "");
    UpdateSettings none = loadSettings(folder(), "empty.exe");
    EXPECT_EQ(none.serverFile, "None");
    EXPECT_EQ(none.programName, "None");
    EXPECT_EQ(none.currentVersion, "None");
    EXPECT_TRUE(none.articleDe);
    EXPECT_EQ(none.imageFile + none.proxyHost + none.proxyPort + none.userName + none.password +
                  none.publicKey,
              "");
}

// Only a zero clears the flag, written in decimal or with a 0x prefix and an optional minus sign.
// Text that does not parse as a whole counts as set, just like any non-zero value; 0x, 1 2 and the
// empty string are examples.
TEST_F(ConfigTest, DeFlagIsAnIntegerWithHexadecimalForm) {
    struct Row {
        const char* text;
        bool flag;
    } rows[] = {{"0", false}, {"00", false}, {"0x0", false}, {"0X00", false}, {"-0", false},
                {"1", true},  {"-1", true},  {"0x10", true}, {"abc", true},   {"", true},
                {"0x", true}, {"1 2", true}, {"0xg", true}};
    for (const auto& row : rows)
        EXPECT_EQ(readFlag(row.text), row.flag) << row.text;
}

// Names pair with addresses by index, not by their order in the file: Name1 goes with Serv1. A
// missing Name2 gives None.
TEST_F(ConfigTest, ServerListPairsAddressesAndNamesInIndexOrder) {
    write("server.ini",
          "[Server]\nNb_Serv=2\nServ1=http://a/upkeep.upk\nServ2=http://b/upkeep.upk\n[Name]\nName1=Paris\n");
    auto servers = loadServerList(folder()).servers;
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].address, "http://a/upkeep.upk");
    EXPECT_EQ(servers[0].name, "Paris");
    EXPECT_EQ(servers[1].address, "http://b/upkeep.upk");
    EXPECT_EQ(servers[1].name, "None");

    // A count of zero or below, down to the smallest int, gives no servers rather than an error.
    for (const char* count : {"0", "-1", "-2147483648"}) {
        write("server.ini", std::string("[Server]\nNb_Serv=") + count + "\nServ1=http://a\n");
        EXPECT_TRUE(loadServerList(folder()).servers.empty()) << count;
    }
    // With no Nb_Serv key the list is empty even though Serv1 exists, so entries are read only up
    // to the count.
    write("server.ini", "[Server]\nServ1=http://a\n");
    EXPECT_TRUE(loadServerList(folder()).servers.empty());
    // Eleven entries show that indexes past 9 are read. Serv11 is absent here, so entry 10 is
    // None.
    write("server.ini", "[Server]\nNb_Serv=11\n");
    auto eleven = loadServerList(folder()).servers;
    ASSERT_EQ(eleven.size(), 11u);
    EXPECT_EQ(eleven[10].address, "None");
}

TEST_F(ConfigTest, ServerEntriesAreFoundAsALookUpByKeyWouldFindThem) {
    // Case ignored, the first of two equal keys wins, a second [Server] section counts,
    // and keys that only look numbered (Serv01, Serv+2, Serv3x) are other keys.
    write("server.ini", "[server]\nNB_SERV=3\nSERV2=http://first\nServ01=http://zero\nserv2=http://second\n"
                        "Serv+2=x\nServ3x=y\n[Name]\nname3=Lyon\n[Server]\nServ3=http://third\nServ1=z\n");
    auto servers = loadServerList(folder()).servers;
    ASSERT_EQ(servers.size(), 3u);
    EXPECT_EQ(servers[0].address, "z");
    EXPECT_EQ(servers[1].address, "http://first");
    EXPECT_EQ(servers[2].address, "http://third");
    EXPECT_EQ(servers[2].name, "Lyon");
}

TEST_F(ConfigTest, AHugeServerCountIsCutToWhatTheListShows) {
    // cutFrom keeps the count the file asked for, while the list stops at kServerListLimit. Every
    // entry past Serv1 is None.
    write("server.ini", "[Server]\nNb_Serv=10000000\nServ1=http://a\n");
    ServerList list = loadServerList(folder());
    EXPECT_EQ(list.cutFrom, 10000000);
    ASSERT_EQ(list.servers.size(), static_cast<std::size_t>(kServerListLimit));
    EXPECT_EQ(list.servers[0].address, "http://a");
    EXPECT_EQ(list.servers.back().address, "None");

    // A count equal to the limit is not cut, so cutFrom stays 0.
    write("server.ini", "[Server]\nNb_Serv=" + std::to_string(kServerListLimit) + "\n");
    EXPECT_EQ(loadServerList(folder()).cutFrom, 0);
}

// The settings and the server list may live elsewhere behind a link (a packaged
// install keeps them under /etc), but only a regular file of bounded size is read:
// anything else is an error naming the file, never an empty file.
TEST_F(ConfigTest, OwnFilesAreReadThroughLinksAndRefusedWhenNotRegularOrTooLarge) {
    const std::string elsewhere = m_elsewhere.path().toStdString() + "/";
    std::ofstream(elsewhere + "upkeep.INI") << "[Options]\r\nCle_Publique=MCow\r\n";
    std::ofstream(elsewhere + "server.ini") << "[Server]\r\nNb_Serv=1\r\nServ1=http://a\r\n";
    // The header is followed by 1 << 20 padding spaces, which is 1048576 bytes, so the file is
    // just over the bound named in the message.
    std::ofstream(elsewhere + "big") << "[Server]\nNb_Serv=1\n;" << std::string(1 << 20, ' ') << "\n";
    std::ofstream(elsewhere + "plain") << "x";
    // Opening a pipe for reading blocks while it has no writer. The watchdog below is in place
    // before any row links to it.
    ASSERT_EQ(::mkfifo((elsewhere + "fifo").c_str(), 0644), 0);
    testsupport::Watchdog watchdog(20);
    struct Row {
        const char* what;
        std::string target; // what each file is a link to
        // Empty strings mean the loader is expected to succeed.
        std::string settingsError, serversError;
    };
    const auto tooLarge = [&](const char* name) {
        return "Le fichier " + folder() + name + " dépasse 1 Mo : il n'est pas lu.";
    };
    const auto notRegular = [&](const char* name, const char* kind) {
        return "Refusé : " + folder() + name + " n'est pas un fichier ordinaire (" + kind + ")";
    };
    // plain is a regular file, so the path plain/x cannot name anything. The error is the bad-name
    // one, not the missing-file one.
    const auto unreadable = [&](const char* name) {
        return "Impossible de lire le fichier " + folder() + name + " : Nom de fichier incorrect";
    };
    const auto gone = [&](const char* name) {
        return "Impossible de lire le fichier " + folder() + name + " : Fichier introuvable";
    };
    // Each expected message names the link in folder(), never its target.
    const Row rows[] = {
        {"a link to a regular file", "", "", ""},
        {"over the bound", elsewhere + "big", tooLarge("upkeep.INI"), tooLarge("server.ini")},
        {"a pipe", elsewhere + "fifo", notRegular("upkeep.INI", "tube nommé"), notRegular("server.ini", "tube nommé")},
        {"a device", "/dev/zero", notRegular("upkeep.INI", "périphérique"), notRegular("server.ini", "périphérique")},
        {"a folder", elsewhere, notRegular("upkeep.INI", "dossier"), notRegular("server.ini", "dossier")},
        {"unreadable", elsewhere + "plain/x", unreadable("upkeep.INI"), unreadable("server.ini")},
        {"a link to nothing", elsewhere + "absent", gone("upkeep.INI"), gone("server.ini")},
    };
    for (const auto& row : rows) {
        for (const char* name : {"upkeep.INI", "server.ini"}) {
            std::filesystem::remove(folder() + name);
            // An empty target links each name to the file of the same name in elsewhere, which
            // holds valid text.
            std::filesystem::create_symlink(row.target.empty() ? elsewhere + name : row.target, folder() + name);
        }
        try {
            EXPECT_EQ(loadSettings(folder(), "upkeep.exe").publicKey, "MCow") << row.what;
            // Reached only on success, so a row that expected an error fails here.
            EXPECT_EQ(row.settingsError, "") << row.what;
        } catch (const platform::UserError& e) {
            EXPECT_EQ(e.what(), row.settingsError) << row.what;
        }
        try {
            EXPECT_EQ(loadServerList(folder()).servers.size(), 1u) << row.what;
            EXPECT_EQ(row.serversError, "") << row.what;
        } catch (const platform::UserError& e) {
            EXPECT_EQ(e.what(), row.serversError) << row.what;
        }
    }
}

TEST_F(ConfigTest, ABadServerCountIsAnIntegerConversionError) {
    // Unlike a missing key, some Nb_Serv values are refused, with the text quoted back: one that
    // is empty, one with trailing text, and one outside int. 2147483648 is one past the largest
    // int and -2147483649 one below the smallest.
    for (const char* count : {"abc", "2x", "", "99999999999", "2147483648", "-2147483649"}) {
        write("server.ini", std::string("[Server]\nNb_Serv=") + count + "\n");
        try {
            loadServerList(folder());
            // Reached only when no exception was thrown.
            ADD_FAILURE() << count;
        } catch (const platform::UserError& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("'") + count + "' n'est pas une valeur entière correcte");
        }
    }
}

TEST_F(ConfigTest, VersionFileReadsAllDefaultsWhenItIsNoIniText) {
    // Server_File is present, but VersionInfo has no field for it, so it is not read.
    write("upkeep.upk",
          "[Options]\nServer_Update=http://maj/setup.exe\nProgram_Name=Kerf 1.90\n"
          "Current_Version=1.90\nWhats_New=Plus rapide\nSha256=ABC\nSignature=c2ln\nServer_File=ignored\n");
    VersionInfo v = loadVersionInfo(folder());
    EXPECT_EQ(v.setupAddress, "http://maj/setup.exe");
    EXPECT_EQ(v.programName, "Kerf 1.90");
    EXPECT_EQ(v.latestVersion, "1.90");
    EXPECT_EQ(v.whatsNew, "Plus rapide");
    EXPECT_EQ(v.sha256, "ABC");
    EXPECT_EQ(v.signature, "c2ln");

    // Text with no sections leaves every key at its default: None for the four text fields, and
    // empty for the digest and the signature.
    write("upkeep.upk", "<html><body>Not here</body></html>");
    VersionInfo html = loadVersionInfo(folder());
    EXPECT_EQ(html.setupAddress + html.programName + html.latestVersion + html.whatsNew, "NoneNoneNoneNone");
    EXPECT_EQ(html.sha256 + html.signature, "");
}

TEST(VersionOrder, IsPlainByteOrder) {
    struct Row {
        const char* current;
        const char* latest;
        bool advised;
    } rows[] = {{"1.9", "1.10", false},  {"1.10", "1.9", true},    {"1.2", "1.2.1", true},
                {"1.2.1", "1.2", false}, {"2.0", "10.0", false},   {"1.80", "1.80", false},
                {"None", "None", false}, {"1.0", "None", true},    {"None", "2.0", false},
                {"1.0a", "1.0B", false}, {"1.0", "1.0\xe9", true}, {"1.0\xe9", "1.0z", false}};
    for (const auto& row : rows)
        EXPECT_EQ(isUpdateAdvised(row.current, row.latest), row.advised)
            << row.current << " / " << row.latest;
}

TEST(Sha256, MatchesTheStandardVectors) {
    struct Row {
        std::string input;
        const char* digest;
    } rows[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& row : rows) {
        Sha256 hash;
        hash.update(row.input);
        EXPECT_EQ(hash.finishHex(), row.digest) << row.input.size();
    }
    // Fed in uneven pieces across block edges, the digest is the same.
    std::string text(200, 'q');
    Sha256 whole, pieces;
    whole.update(text);
    // Pieces of 1, 3, 7, 15, 31 and 63 bytes start at 0, 1, 4, 11, 26 and 57. The next piece
    // starts at 120 with a step of 127, and substr clips it to the 80 bytes left. So each of the
    // 200 bytes is fed once, and the pieces cross the 64-byte block edges at uneven points.
    for (std::size_t at = 0, step = 1; at < text.size(); at += step, step = step * 2 + 1)
        pieces.update(text.substr(at, step));
    EXPECT_EQ(whole.finishHex(), pieces.finishHex());
}

TEST(Sha256, DigestsCompareWithoutRegardToCaseButWholly) {
    const std::string d = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
    std::string upper = d;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Spaces around a digest are ignored, and case is not compared.
    EXPECT_TRUE(sameDigest(d, " " + upper + " "));
    // Both digests must be whole: 63 characters fail, and so does a changed last character.
    EXPECT_FALSE(sameDigest(d, d.substr(0, 63)));
    EXPECT_FALSE(sameDigest(d, d.substr(0, 63) + "e"));
    // Two equal strings still fail when they are not hexadecimal, and empty strings never match.
    EXPECT_FALSE(sameDigest(std::string(64, 'z'), std::string(64, 'z')));
    EXPECT_FALSE(sameDigest("", ""));
}

} // namespace
