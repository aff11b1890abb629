/*
 * Tests the settings and registry helpers against registry roots kept as text files under
 * .config/kerf/registry in a fresh home for each test. Reading an absent setting gives "None" and
 * creates nothing, while a write creates the whole key path. Names are matched without regard to
 * case. Failures reach the caller as platform::UserError with French texts, which errorOf turns
 * into strings. An unreadable root file is renamed rather than replaced, and the notice about it
 * is handed out once through takeStoreNotices.
 */
#include "kerf/desktop/Settings.h"

#include "TestApp.h"
#include "platform/FileError.h"
#include "tests/common/FileSizeCap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using kerf::RegistryRoot;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = kerftest::freshHome(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    void TearDown() override { fs::remove_all(m_home); }

    // Returns the text of a thrown platform::UserError, or "no error" when the call returns
    // normally; other exceptions are not caught and fail the test.
    std::string errorOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const platform::UserError& e) {
            return e.what();
        }
        return "no error";
    }

    fs::path m_home;
};

TEST_F(SettingsTest, AbsentSettingsReadNoneAndAWriteCreatesTheWholeKeyPath) {
    for (const char* name :
         {"Chemin", "Position", "Dragdrop", "Bat", "Pasd", "Kerflite", "Auto", "Nbtl", "Del", "Astuce"})
        EXPECT_EQ(kerf::readSetting(name), "None") << name;
    EXPECT_FALSE(fs::exists(m_home / ".config/kerf")) << "reading creates nothing";

    kerf::writeSetting("Dragdrop", "Ok");
    platform::Registry user(RegistryRoot::CurrentUser);
    for (const char* key : {"SOFTWARE", "SOFTWARE\\ZT", "SOFTWARE\\ZT\\kerf"})
        EXPECT_TRUE(user.keyExists(key)) << key;
    // Names match without regard to case: "DRAGDROP" reads the value, and writing "dragdrop"
    // replaces it, leaving "Dragdrop" as the key's only value name.
    EXPECT_EQ(kerf::readSetting("DRAGDROP"), "Ok");
    kerf::writeSetting("dragdrop", "No");
    EXPECT_EQ(kerf::readSetting("Dragdrop"), "No");
    EXPECT_EQ(user.valueNames(kerf::kSettingsKey), std::vector<std::string>{"Dragdrop"});
}

TEST_F(SettingsTest, TextOperationsOnBothRoots) {
    EXPECT_EQ(kerf::registryReadText(RegistryRoot::ClassesRoot, ".d", "", "defaut"), "defaut");
    EXPECT_FALSE(kerf::registryHasValue(RegistryRoot::ClassesRoot, ".d", ""));
    // A leading backslash and letter case make no difference: "\\.d" written here is found again
    // as ".D".
    kerf::registryWriteText(RegistryRoot::ClassesRoot, "\\.d", "", "Kerf");
    EXPECT_TRUE(kerf::registryHasValue(RegistryRoot::ClassesRoot, ".D", ""));
    EXPECT_FALSE(kerf::registryHasValue(RegistryRoot::ClassesRoot, ".d", "Content Type"));
    EXPECT_FALSE(kerf::registryHasValue(RegistryRoot::CurrentUser, ".d", ""));
    kerf::registryWriteText(RegistryRoot::ClassesRoot, ".d\\sub", "", "");
    // A second erase of a key that is already gone does not throw, and the first erase also
    // removed the subkey ".d\\sub".
    kerf::registryEraseKey(RegistryRoot::ClassesRoot, ".d");
    kerf::registryEraseKey(RegistryRoot::ClassesRoot, ".d");
    EXPECT_FALSE(platform::Registry(RegistryRoot::ClassesRoot).keyExists(".d\\sub"));
    EXPECT_EQ(kerf::registryReadText(RegistryRoot::ClassesRoot, ".d", "", ""), "");
}

TEST_F(SettingsTest, FailuresCarryTheirFrenchTexts) {
    platform::Registry user(RegistryRoot::CurrentUser);
    // A DWORD where text is expected makes readSetting throw, naming the value as it was asked
    // for, in lower case.
    ASSERT_NO_THROW(user.setValue(kerf::kSettingsKey, "Position", platform::RegistryValue::dword(1)));
    EXPECT_EQ(errorOf([] { kerf::readSetting("position"); }), "Type de données incorrect pour 'position'");
    // The type error belongs to that one value: other settings still read normally.
    EXPECT_EQ(kerf::readSetting("Bat"), "None");

    {
        // The new root file cannot be written, as on a full disk.
        testsupport::FileSizeCap cap;
        // A cap of zero bytes stops the new root file from being written, so both the value write
        // and the key creation fail.
        ASSERT_TRUE(cap.set(0));
        EXPECT_EQ(errorOf([] { kerf::writeSetting("Del", "Ok"); }),
                  "Echec à la définition des données pour 'Del'");
        EXPECT_EQ(errorOf([] { kerf::registryWriteText(RegistryRoot::CurrentUser, "Software\\Autre", "", "x"); }),
                  "Echec à la création de la clé Software\\Autre");
    }

    // No registry folder can be made under a regular file.
    fs::remove_all(m_home / ".config");
    std::ofstream(m_home / ".config") << "file";
    EXPECT_EQ(errorOf([] { kerf::writeSetting("Bat", "Ok"); }),
              "Echec à la création de la clé SOFTWARE\\ZT\\kerf");
    // The failed write leaves nothing behind to read.
    EXPECT_EQ(kerf::readSetting("Bat"), "None");

    // A root that is no text is set aside, not silently replaced: the write is
    // done and a notice waits to be shown once.
    fs::remove_all(m_home / ".config");
    const fs::path folder = m_home / ".config/kerf/registry";
    fs::create_directories(folder);
    // Bytes that do not read as text make the root unreadable.
    std::ofstream(folder / "HKEY_CURRENT_USER.txt", std::ios::binary) << std::string("\xFF\xFE[\0", 4);
    EXPECT_EQ(errorOf([] { kerf::writeSetting("Bat", "Ok"); }), "no error");
    EXPECT_EQ(kerf::takeStoreNotices(), std::vector<std::string>{
                                            "Le fichier " + (folder / "HKEY_CURRENT_USER.txt").string() +
                                            " était illisible : il est conservé sous le nom " +
                                            (folder / "HKEY_CURRENT_USER.txt.illisible").string() +
                                            " et un nouveau fichier le remplace."});
    // Notices are handed out once: the second take finds none.
    EXPECT_EQ(kerf::takeStoreNotices(), std::vector<std::string>{});
    EXPECT_EQ(kerf::readSetting("Bat"), "Ok");
}

} // namespace
