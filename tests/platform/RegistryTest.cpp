/*
 * Checks platform::Registry, which keeps each registry root as a text file in a per-user
 * configuration folder. It covers typed values per key with names matched whatever their case, and
 * erasing a key together with its subkeys. It covers choosing the folder from XDG_CONFIG_HOME or
 * HOME, the texts of failed writes, and byte-for-byte keeping of the lines a write does not touch.
 * It also covers roots that cannot be read, which the next write moves aside under a second name,
 * and writers in several processes. A fixture points HOME and XDG_CONFIG_HOME at a fresh folder
 * for each test, so no stored root is shared.
 */
#include "platform/FileError.h"
#include "platform/Registry.h"
#include "tests/common/FileSizeCap.h"
#include "tests/common/Watchdog.h"
#include "tests/common/WholeFile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using platform::Registry;
using platform::RegistryRoot;
using platform::RegistryValue;

namespace {

// The French text a failed call throws; empty when it did not fail.
std::string failure(const std::function<void()>& call) {
    try {
        call();
    } catch (const platform::UserError& error) {
        return error.what();
    }
    return {};
}

// Each test gets its own configuration folder, set before any registry call.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Joining the process id and the test name gives each test its own tree, and remove_all
        // clears whatever an earlier run left there.
        m_dir = fs::temp_directory_path() /
                ("kerf-registry-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        ::setenv("HOME", m_dir.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // The root files live here when XDG_CONFIG_HOME is an absolute path, as SetUp makes it.
    fs::path folder() const { return m_dir / "config/kerf/registry"; }

    fs::path m_dir;
};

TEST_F(RegistryTest, StoresTypedValuesPerRootWithNamesMatchedWhateverTheirCase) {
    Registry user(RegistryRoot::CurrentUser);
    Registry classes(RegistryRoot::ClassesRoot);
    struct Row {
        Registry& root;
        const char* key;
        const char* name;
        RegistryValue value;
    };
    // The second row names the same key and value in another case, so Haut replaces Bas. A leading
    // backslash names the same key, and an empty name is the key's default value.
    const Row writes[] = {
        {user, "SOFTWARE\\ZT\\kerf", "Position", RegistryValue::string("Bas")},
        {user, "software\\zt\\KERF", "POSITION", RegistryValue::string("Haut")},
        {user, "\\SOFTWARE\\ZT\\kerf", "Dragdrop", RegistryValue::dword(7)},
        {classes, "*\\shell\\Kerf", "", RegistryValue::string("&Utiliser Kerf")},
        {classes, "\\Unknown\\shell", "", RegistryValue::string("")},
    };
    for (const auto& row : writes)
        ASSERT_NO_THROW(row.root.setValue(row.key, row.name, row.value)) << row.key;

    // The reads use yet other cases and backslashes to reach what the writes stored.
    const Row reads[] = {
        {user, "Software\\Zt\\Kerf", "position", RegistryValue::string("Haut")},
        {user, "SOFTWARE\\ZT\\kerf", "dragdrop", RegistryValue::dword(7)},
        {classes, "\\*\\SHELL\\kerf", "", RegistryValue::string("&Utiliser Kerf")},
        {classes, "Unknown\\shell", "", RegistryValue::string("")},
    };
    for (const auto& row : reads)
        EXPECT_EQ(row.root.value(row.key, row.name), row.value) << row.key << " " << row.name;

    EXPECT_FALSE(user.value("SOFTWARE\\ZT\\kerf", "").has_value()) << "no default value was set";
    // A value belongs to its own key and is not seen from the parent key.
    EXPECT_FALSE(user.value("SOFTWARE\\ZT", "Position").has_value());
    EXPECT_FALSE(classes.value("SOFTWARE\\ZT\\kerf", "Position").has_value()) << "roots are separate";
    // Nothing was written to LocalMachine, so it has no keys at all.
    EXPECT_FALSE(Registry(RegistryRoot::LocalMachine).keyExists("SOFTWARE"));
    EXPECT_TRUE(user.keyExists("software\\zt"));
    // The names keep the case they were first written with.
    EXPECT_EQ(user.valueNames("SOFTWARE\\ZT\\kerf"), (std::vector<std::string>{"Position", "Dragdrop"}));
    // With an empty path, subkeyNames lists the root's top keys.
    EXPECT_EQ(user.subkeyNames(""), std::vector<std::string>{"SOFTWARE"});
    // Each root written is kept in a file named after that root.
    EXPECT_TRUE(fs::exists(folder() / "HKEY_CURRENT_USER.txt"));
    EXPECT_TRUE(fs::exists(folder() / "HKEY_CLASSES_ROOT.txt"));
}

TEST_F(RegistryTest, KeepsAnyTextAndNameThroughTheFile) {
    Registry user(RegistryRoot::CurrentUser);
    const std::pair<std::string, std::string> values[] = {
        {"quote\"d=name", "C:\\Program Files\\Kerf\\kerf.exe \"%1\""},
        {"multi", "line one\r\nline two\t%41"},
        {"accents", "Géneral été"},
        {"vide", ""},
        {"@", "at sign, not the default value"},
    };
    // Quotes, equal signs, brackets, CRLF, tabs, percent signs, accents and a value named "@" all
    // come back unchanged. The "@" name is kept apart from the default value, which stays unset.
    for (const auto& [name, text] : values)
        ASSERT_NO_THROW(user.setValue("K\\[odd] key=", name, RegistryValue::string(text)));
    for (const auto& [name, text] : values)
        EXPECT_EQ(user.value("k\\[ODD] KEY=", name), RegistryValue::string(text)) << name;
    EXPECT_FALSE(user.value("K\\[odd] key=", "").has_value());
}

TEST_F(RegistryTest, ErasesAKeyWithAllItsSubkeysAndNothingElse) {
    Registry classes(RegistryRoot::ClassesRoot);
    // kerfx shares the prefix kerf but is a sibling key, so erasing kerf must match whole parts of
    // the path.
    for (const char* key : {"kerf\\shell\\open\\command", "kerf\\DefaultIcon", "kerf\\shell\\print", "kerfx", ".d"})
        ASSERT_NO_THROW(classes.setValue(key, "", RegistryValue::string(key)));
    ASSERT_NO_THROW(classes.setValue("kerf", "other", RegistryValue::dword(1)));

    // eraseKey matches the key whatever its case, as lookups do.
    EXPECT_TRUE(classes.eraseKey("KERF"));
    for (const char* gone : {"kerf", "kerf\\shell", "kerf\\shell\\open\\command", "kerf\\DefaultIcon"})
        EXPECT_FALSE(classes.keyExists(gone)) << gone;
    EXPECT_EQ(classes.subkeyNames(""), (std::vector<std::string>{"kerfx", ".d"}));
    EXPECT_EQ(classes.value(".d", ""), RegistryValue::string(".d"));

    // Erasing a key already gone, a missing path or a key in a root with no file returns false.
    EXPECT_FALSE(classes.eraseKey("kerf"));
    EXPECT_FALSE(classes.eraseKey("absent\\deeper"));
    EXPECT_FALSE(Registry(RegistryRoot::Users).eraseKey("anything"));
    EXPECT_FALSE(fs::exists(folder() / "HKEY_USERS.txt")) << "erasing nothing writes nothing";
}

TEST_F(RegistryTest, ReadingNeverCreatesAnything) {
    Registry user(RegistryRoot::CurrentUser);
    EXPECT_FALSE(user.value("SOFTWARE\\ZT\\kerf", "Position").has_value());
    EXPECT_FALSE(user.keyExists("SOFTWARE"));
    // Neither query created the configuration folder.
    EXPECT_FALSE(fs::exists(m_dir / "config"));
}

TEST_F(RegistryTest, FallsBackToTheHomeConfigFolderWithoutAnAbsoluteXdgConfigHome) {
    // An unset, empty or relative XDG_CONFIG_HOME all fall back to .config under HOME.
    for (const char* config : {static_cast<const char*>(nullptr), "", "relative/config"}) {
        if (config)
            ::setenv("XDG_CONFIG_HOME", config, 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        EXPECT_EQ(platform::registryFolder(), (m_dir / ".config/kerf/registry").string());
    }
}

TEST_F(RegistryTest, AFailedWriteNamesTheStepThatFailedAndKeepsTheStoredRoot) {
    Registry user(RegistryRoot::CurrentUser);
    ASSERT_NO_THROW(user.setValue("SOFTWARE\\ZT\\kerf", "Bat", RegistryValue::string("Ok")));

    {
        // The new file cannot be written, as on a full disk.
        testsupport::FileSizeCap cap;
        // set reports whether the cap took hold; at zero, writing the new root file fails.
        ASSERT_TRUE(cap.set(0));
        // For a key that exists the failure names the value, and for a new key it names the key
        // being created.
        EXPECT_EQ(failure([&] { user.setValue("SOFTWARE\\ZT\\kerf", "Del", RegistryValue::string("Ok")); }),
                  "Echec à la définition des données pour 'Del'");
        EXPECT_EQ(failure([&] { user.setValue("SOFTWARE\\ZT\\autre", "Del", RegistryValue::string("Ok")); }),
                  "Echec à la création de la clé SOFTWARE\\ZT\\autre");
        // eraseKey reports the same failure as a FileError, not with these texts.
        EXPECT_THROW(user.eraseKey("SOFTWARE"), platform::FileError);
    }
    // The stored root still holds the value from before the cap, and none of the failed writes.
    EXPECT_EQ(user.value("SOFTWARE\\ZT\\kerf", "Bat"), RegistryValue::string("Ok"));
    EXPECT_FALSE(user.value("SOFTWARE\\ZT\\kerf", "Del").has_value());
    // The failed writes leave no temporary file beside the root.
    for (const auto& entry : fs::directory_iterator(folder()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("HKEY_CURRENT_USER.txt.tmp")) << "left beside";

    // A root that cannot even be kept aside under a second name is never replaced by an empty one.
    Registry classes(RegistryRoot::ClassesRoot);
    // A folder stands where the root file belongs. The write fails with the key-creation text, and
    // the folder is left in place.
    fs::create_directories(folder() / "HKEY_CLASSES_ROOT.txt");
    EXPECT_EQ(failure([&] { classes.setValue(".d", "", RegistryValue::string("Kerf")); }),
              "Echec à la création de la clé .d");
    EXPECT_TRUE(fs::is_directory(folder() / "HKEY_CLASSES_ROOT.txt"));

    // The registry folder is a regular file: nothing can be created under it.
    fs::remove_all(m_dir / "config");
    // A regular file named config blocks creating config/kerf/registry under it.
    std::ofstream(m_dir / "config") << "not a folder";
    EXPECT_EQ(failure([&] { user.setValue("SOFTWARE\\ZT\\kerf", "Bat", RegistryValue::string("Ok")); }),
              "Echec à la création de la clé SOFTWARE\\ZT\\kerf");
    // Reading through the blocked folder finds nothing rather than throwing.
    EXPECT_FALSE(user.value("SOFTWARE\\ZT\\kerf", "Bat").has_value());
}

// A root edited with other tools keeps every byte a write does not change: its
// CRLF line ends, comments, blank lines and lines the store does not understand.
TEST_F(RegistryTest, AWriteChangesOnlyTheLinesOfWhatItChanges) {
    // The header line, the comments, the blank lines, a hex value and a foreign line with no line
    // end test what a write must leave untouched.
    const std::string head = "; edited by hand\r\n\r\nWindows Registry Editor Version 5.00\r\n"
                             "[SOFTWARE\\ZT\\kerf]\r\n\"Position\"=sz:\"Haut\"\r\n; a note\r\n";
    const std::string tail = "\"Binary\"=hex:01,02\r\n\"Bat\"=sz:\"Ok\"\r\n\r\n[SOFTWARE\\Other]\r\n@=sz:\"kept\"\r\n"
                             "foreign line";
    fs::create_directories(folder());
    const fs::path file = folder() / "HKEY_CURRENT_USER.txt";
    std::ofstream(file, std::ios::binary) << head + tail;
    Registry user(RegistryRoot::CurrentUser);
    EXPECT_EQ(user.value("SOFTWARE\\Other", ""), RegistryValue::string("kept"));

    // A key and a name given in other case match Position, and only Haut becomes Bas.
    ASSERT_NO_THROW(user.setValue("software\\zt\\kerf", "position", RegistryValue::string("Bas")));
    std::string expected = head + tail;
    expected.replace(expected.find("Haut"), 4, "Bas");
    EXPECT_EQ(testsupport::readWholeFile(file), expected);

    ASSERT_NO_THROW(user.setValue("SOFTWARE\\ZT\\kerf", "Del", RegistryValue::string("Ok")));
    ASSERT_NO_THROW(user.setValue("SOFTWARE\\ZT\\New", "Nbtl", RegistryValue::dword(3)));
    // A new value in an existing key goes after that key's last line, before the blank line ahead
    // of the next section. A new key goes at the end, after a CRLF that completes the unterminated
    // last line.
    expected.insert(expected.find("\r\n[SOFTWARE\\Other]"), "\"Del\"=sz:\"Ok\"\r\n");
    expected += "\r\n[SOFTWARE\\ZT\\New]\r\n\"Nbtl\"=dword:3\r\n";
    ASSERT_NO_THROW(user.setValue("SOFTWARE\\ZT\\New\\A\\B", "", RegistryValue::string("")));
    // Writing a deeper key also creates the missing key A between, each with its own section line.
    expected += "[SOFTWARE\\ZT\\New\\A]\r\n[SOFTWARE\\ZT\\New\\A\\B]\r\n@=sz:\"\"\r\n";
    EXPECT_EQ(testsupport::readWholeFile(file), expected);
    ASSERT_TRUE(user.eraseKey("SOFTWARE\\ZT\\New\\A\\B"));
    EXPECT_TRUE(user.keyExists("SOFTWARE\\ZT\\New\\A")) << "a key made by a write stays once empty";

    // Erasing removes the section lines and the value lines the store understands, down to the
    // subkeys. The comment and the hex line it cannot parse stay where they were.
    ASSERT_TRUE(user.eraseKey("SOFTWARE\\ZT"));
    EXPECT_EQ(testsupport::readWholeFile(file), "; edited by hand\r\n\r\nWindows Registry Editor Version 5.00\r\n; a note\r\n"
                             "\"Binary\"=hex:01,02\r\n\r\n[SOFTWARE\\Other]\r\n@=sz:\"kept\"\r\nforeign line\r\n");
}

// A root that is no text is kept under a second name before a new one replaces it.
TEST_F(RegistryTest, ARootThatCannotBeParsedIsKeptAside) {
    fs::create_directories(folder());
    const fs::path file = folder() / "HKEY_CURRENT_USER.txt";
    // These bytes do not parse as a root, so the key inside is not found and erasing leaves the
    // file untouched.
    const std::string utf16("\xFF\xFE[\0K\0]\0\r\0\n\0", 12);
    Registry user(RegistryRoot::CurrentUser);
    // The second pass finds the first name taken, so the copy goes under the -2 name.
    for (const char* aside : {"HKEY_CURRENT_USER.txt.illisible", "HKEY_CURRENT_USER.txt.illisible-2"}) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << utf16;
        EXPECT_FALSE(user.keyExists("K"));
        EXPECT_FALSE(user.eraseKey("K"));
        EXPECT_EQ(testsupport::readWholeFile(file), utf16) << "erasing touches nothing";
        // The write itself succeeds: it moves the old file aside and starts a fresh root.
        EXPECT_EQ(failure([&] { user.setValue("K", "v", RegistryValue::string("x")); }), "");
        EXPECT_EQ(user.setAsideNotice(), "Le fichier " + file.string() +
                                             " était illisible : il est conservé sous le nom " +
                                             (folder() / aside).string() + " et un nouveau fichier le remplace.");
        EXPECT_EQ(user.setAsideFile(), (folder() / aside).string());
        EXPECT_EQ(testsupport::readWholeFile(folder() / aside), utf16);
        EXPECT_EQ(user.value("K", "v"), RegistryValue::string("x"));
    }
    // A write that sets nothing aside clears the file name and the notice left by the one before.
    EXPECT_NO_THROW(user.setValue("K", "w", RegistryValue::string("y")));
    EXPECT_EQ(user.setAsideFile(), "");
    EXPECT_EQ(user.setAsideNotice(), "");
}

// Writers in several processes at once: the lock serializes their
// read-modify-write, so no update is lost and the file always parses.
TEST_F(RegistryTest, ConcurrentWritersInSeveralProcessesLoseNothing) {
    // Four forked children each write 40 distinct names to one key, and the parent then expects
    // all 160.
    constexpr int kWriters = 4;
    constexpr int kValuesEach = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Registry user(RegistryRoot::CurrentUser);
            for (int i = 0; i < kValuesEach; ++i) {
                auto name = "w" + std::to_string(w) + "-" + std::to_string(i);
                try {
                    user.setValue("SOFTWARE\\ZT\\kerf", name, RegistryValue::string(name));
                } catch (const platform::UserError&) {
                    ::_exit(1);
                }
                // A child exits with 1 when its write throws and 2 when it cannot read its own
                // value back; anything but 0 fails the parent's check.
                if (!user.value("SOFTWARE\\ZT\\kerf", name))
                    ::_exit(2);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    Registry user(RegistryRoot::CurrentUser);
    EXPECT_EQ(user.valueNames("SOFTWARE\\ZT\\kerf").size(), std::size_t{kWriters * kValuesEach});
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kValuesEach; ++i) {
            auto name = "w" + std::to_string(w) + "-" + std::to_string(i);
            EXPECT_EQ(user.value("SOFTWARE\\ZT\\kerf", name), RegistryValue::string(name));
        }
}

// Roots that are no settings file: each is read as empty without a hang, and the
// next write stores its value and keeps the old root aside, with a notice.
TEST_F(RegistryTest, ARootThatIsNoSettingsFileIsSetAsideByTheNextWrite) {
    fs::create_directories(folder());
    const fs::path file = folder() / "HKEY_CURRENT_USER.txt";
    const fs::path aside = folder() / "HKEY_CURRENT_USER.txt.illisible";
    // This guards against a hang while reading a pipe or a device.
    testsupport::Watchdog watchdog(60);
    struct Row {
        const char* what;
        std::function<void()> make;
        fs::file_type asideType;
    } rows[] = {
        {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); }, fs::file_type::fifo},
        {"a link to a device", [&] { fs::create_symlink("/dev/zero", file); }, fs::file_type::symlink},
        {"50 MB", [&] { fs::resize_file((std::ofstream(file) << "[K]\n", file), 50 << 20); }, fs::file_type::regular},
    };
    // The pipe, the link to /dev/zero and the 50 MB file each read as empty. The write then moves
    // the entry itself aside, so the link stays a link and is never followed.
    for (const auto& row : rows) {
        fs::remove(file);
        fs::remove(aside);
        row.make();
        Registry user(RegistryRoot::CurrentUser);
        EXPECT_FALSE(user.value("K", "v")) << row.what;
        EXPECT_FALSE(user.eraseKey("K")) << row.what;
        EXPECT_EQ(failure([&] { user.setValue("K", "v", RegistryValue::string("x")); }), "") << row.what;
        EXPECT_EQ(user.setAsideFile(), aside.string()) << row.what;
        // symlink_status does not follow a link, so it sees what was moved rather than its target.
        EXPECT_EQ(fs::symlink_status(aside).type(), row.asideType) << row.what;
        EXPECT_EQ(user.value("K", "v"), RegistryValue::string("x")) << row.what;
    }
}

// Roots written by other tools, and the files killed writers leave behind.
TEST_F(RegistryTest, ReadsRootsAsWrittenElsewhereAndLosesNoValue) {
    fs::create_directories(folder());
    const fs::path file = folder() / "HKEY_CURRENT_USER.txt";
    testsupport::Watchdog watchdog(60);
    Registry user(RegistryRoot::CurrentUser);

    // A byte-order mark and CR alone: both values found, the old one changed in place.
    struct Row {
        const char* what;
        std::string stored, after;
    } rows[] = {
        {"byte-order mark", "\xEF\xBB\xBF[SOFTWARE\\ZT\\kerf]\r\n\"Bat\"=sz:\"Ok\"\r\n",
         "\xEF\xBB\xBF[SOFTWARE\\ZT\\kerf]\r\n\"Bat\"=sz:\"No\"\r\n\"Del\"=sz:\"Ok\"\r\n"},
        {"CR alone", "[SOFTWARE\\ZT\\kerf]\r\"Bat\"=sz:\"Ok\"\r",
         "[SOFTWARE\\ZT\\kerf]\r\"Bat\"=sz:\"No\"\r\"Del\"=sz:\"Ok\"\r"},
    };
    for (const auto& row : rows) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << row.stored;
        // The byte-order mark and the CR-only line ends are recognized. The rewrite keeps both,
        // and the new line uses the file's own line end.
        EXPECT_EQ(user.value("SOFTWARE\\ZT\\kerf", "Bat"), RegistryValue::string("Ok")) << row.what;
        user.setValue("SOFTWARE\\ZT\\kerf", "Bat", RegistryValue::string("No"));
        user.setValue("SOFTWARE\\ZT\\kerf", "Del", RegistryValue::string("Ok"));
        EXPECT_EQ(testsupport::readWholeFile(file), row.after) << row.what;
    }

    // Keys nested 600,000 deep: read and kept without the stack growing with them.
    std::string deep = "a";
    // With 600,000 levels the path is about 1.2 million characters long.
    for (int level = 1; level < 600000; ++level)
        deep += "\\a";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "[" + deep + "]\n\"v\"=sz:\"deep\"\n";
    EXPECT_EQ(user.value(deep, "v"), RegistryValue::string("deep"));
    // A write elsewhere in the root keeps the deep key and its value.
    user.setValue("SOFTWARE\\ZT\\kerf", "Bat", RegistryValue::string("Ok"));
    EXPECT_EQ(user.value(deep, "v"), RegistryValue::string("deep"));
    // Erasing the top key removes the whole chain.
    EXPECT_TRUE(user.eraseKey("a"));
    EXPECT_FALSE(user.keyExists("a"));

    // Writers killed in the middle of their write, and a file under the name a
    // writer of this very process would once have used: none is in the way.
    std::ofstream(folder() / ("HKEY_CURRENT_USER.txt.tmp" + std::to_string(::getpid()))) << "left";
    // Before the writers start, a stale temporary file carries this process's id.
    for (int writer = 0; writer < 3; ++writer) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Past its first bytes the write kills the writer, as SIGKILL would.
            std::signal(SIGXFSZ, SIG_DFL);
            // Beyond 8 bytes the child's write raises SIGXFSZ. Its default action, restored just
            // above, kills the child mid-write and leaves its temporary file.
            rlimit limit{8, 8};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            try {
                Registry(RegistryRoot::CurrentUser).setValue("SOFTWARE\\ZT\\kerf", "Del", RegistryValue::string("No"));
            } catch (const platform::UserError&) {
            }
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // The killed writer must have died from the signal, not have exited.
        EXPECT_TRUE(WIFSIGNALED(status)) << "the writer was killed in its write";
    }
    int left = 0;
    for (const auto& entry : fs::directory_iterator(folder()))
        left += entry.path().filename().string().starts_with("HKEY_CURRENT_USER.txt.tmp");
    // The stale file plus one from each of the three killed writers makes 4.
    EXPECT_EQ(left, 4);
    // A new write still succeeds with those files present, and the earlier value survives.
    EXPECT_EQ(failure([&] { user.setValue("SOFTWARE\\ZT\\kerf", "Chemin", RegistryValue::string("/")); }), "");
    EXPECT_EQ(user.value("SOFTWARE\\ZT\\kerf", "Chemin"), RegistryValue::string("/"));
    EXPECT_EQ(user.value("SOFTWARE\\ZT\\kerf", "Bat"), RegistryValue::string("Ok"));
}

} // namespace
