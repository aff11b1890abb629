/*
 * Checks that the platform file layer refuses to open, inspect, copy or replace anything at a path
 * that is not a regular file, and that it treats a dangling link as an existing name. It also
 * checks that read-only status is decided from the mode bits and that a path holding a NUL is
 * refused instead of cut short. The last test checks that control bytes in text are escaped for
 * display. The fixture makes an "outside" folder holding a read-only keep.bin, which links point
 * at, so each test can prove the target kept its bytes and its mode. refusal() turns a thrown
 * FileError into its message, so every operation's refusal is compared as plain text.
 */
#include "platform/File.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;

class SafeFile : public ::testing::Test {
protected:
    testsupport::TempFolder folder{"kerf-safe"};
    std::string dir = folder.path();
    // Assigned in the constructor body because it is built from dir. The trailing slash lets file
    // names be appended directly.
    std::string outside;

    SafeFile() {
        outside = dir + "outside/";
        std::filesystem::create_directory(outside);
        // Mode 0444 makes any chmod that follows a link show up as a changed mode in keepMode().
        put(outside + "keep.bin", "gardé");
        ::chmod((outside + "keep.bin").c_str(), 0444);
    }

    static void put(const std::string& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string keep() const { return testsupport::readWholeFile(outside + "keep.bin"); }
    mode_t keepMode() const {
        struct stat st {};
        ::stat((outside + "keep.bin").c_str(), &st);
        // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits, so
        // the result compares directly with 0444.
        return st.st_mode & 07777;
    }
};

// The text of the FileError op throws, or "" when it throws none.
std::string refusal(const std::function<void()>& op) {
    // Only FileError is caught. Any other exception escapes and fails the test, and an operation
    // that succeeds yields "".
    try {
        op();
    } catch (const platform::FileError& e) {
        return e.what();
    }
    return {};
}

TEST_F(SafeFile, NothingButARegularFileIsOpenedInspectedOrReplaced) {
    struct Row {
        const char* kind;
        std::function<int(const std::string&)> make;
    };
    // The first three links point at an existing file, at a name that does not exist yet
    // (dangling), and at a device. Each kind is the word expected in parentheses in the refusal
    // message.
    const Row rows[] = {
        {"lien symbolique",
         [&](const std::string& p) { return ::symlink((outside + "keep.bin").c_str(), p.c_str()); }},
        {"lien symbolique",
         [&](const std::string& p) { return ::symlink((outside + "new.bin").c_str(), p.c_str()); }},
        {"lien symbolique", [](const std::string& p) { return ::symlink("/dev/zero", p.c_str()); }},
        {"tube nommé", [](const std::string& p) { return ::mkfifo(p.c_str(), 0644); }},
        {"dossier", [](const std::string& p) { return ::mkdir(p.c_str(), 0755); }},
        {"périphérique",
         [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0644, makedev(1, 5)); }},
    };
    int n = 0;
    for (const Row& row : rows) {
        const std::string path = dir + "entry" + std::to_string(n++);
        // mknod usually needs privileges, so a row whose entry cannot be made is skipped, not
        // failed.
        if (row.make(path) != 0)
            continue; // a device node this machine does not let us make
        SCOPED_TRACE(path + " " + row.kind);
        const std::string expected =
            "Refusé : " + path + " n'est pas un fichier ordinaire (" + row.kind + ")";
        const std::function<void()> operations[] = {
            [&] { platform::File::openRead(path); },  [&] { platform::File::create(path); },
            [&] { platform::File::createNew(path); }, [&] { platform::File::append(path); },
            [&] { platform::fileSize(path); },        [&] { platform::regularFileExists(path); },
        };
        for (const auto& op : operations)
            EXPECT_EQ(refusal(op), expected);
        // Neither call may follow the entry to its target. keepMode() at the end proves
        // clearReadOnly changed nothing through the first link.
        EXPECT_FALSE(platform::isReadOnly(path));
        platform::clearReadOnly(path);
        EXPECT_THROW(platform::copyFile(outside + "keep.bin", path), platform::FileError);
        EXPECT_THROW(platform::copyFile(path, dir + "copy"), platform::FileError);
        // A refused copy must leave no partial destination behind.
        EXPECT_FALSE(std::filesystem::exists(dir + "copy"));
    }
    EXPECT_EQ(keep(), "gardé");
    EXPECT_EQ(keepMode(), 0444);
    // The dangling link's target was never created by create, createNew, append or copyFile.
    EXPECT_FALSE(std::filesystem::exists(outside + "new.bin"));
}

TEST_F(SafeFile, ADanglingLinkCountsAsAnExistingFile) {
    ASSERT_EQ(::symlink((outside + "new.bin").c_str(), (dir + "film.avi").c_str()), 0);
    // fileExists sees the link itself, while regularFileExists is false for a name that is absent.
    EXPECT_TRUE(platform::fileExists(dir + "film.avi"));
    EXPECT_FALSE(platform::regularFileExists(dir + "absent"));
    put(dir + "plain", "x");
    EXPECT_TRUE(platform::regularFileExists(dir + "plain"));
    // An existing regular file makes createNew fail with an I/O error, not with the
    // not-a-regular-file refusal.
    EXPECT_EQ(refusal([&] { platform::File::createNew(dir + "plain"); }), "Erreur E/S 17");
}

TEST_F(SafeFile, OnlyAReadableFileWithoutWriteRightIsReadOnlyAndItsModeChangesOnItself) {
    // Only a file the owner can read but not write is read-only: 0000 is not readable and 0200 is
    // writable.
    const std::pair<mode_t, bool> rows[] = {
        {0444, true}, {0400, true}, {0644, false}, {0000, false}, {0200, false}};
    for (const auto& [mode, readOnly] : rows) {
        SCOPED_TRACE(mode);
        const std::string path = dir + "slice";
        put(path, "x");
        ::chmod(path.c_str(), mode);
        EXPECT_EQ(platform::isReadOnly(path), readOnly);
        platform::unprotect(path);
        struct stat st {};
        ::stat(path.c_str(), &st);
        // unprotect adds only the owner's write bit, and only to a read-only file. For example
        // 0444 becomes 0644 and 0400 becomes 0600, while 0000 and 0200 stay as they were.
        EXPECT_EQ(st.st_mode & 07777, readOnly ? (mode | S_IWUSR) : mode);
        std::filesystem::remove(path);
    }
}

TEST_F(SafeFile, APathHoldingANulIsAnIncorrectNameNeverCutThere) {
    put(dir + "film.k01", "tranche");
    // The s suffix keeps the NUL and "junk" inside the std::string. A plain literal would stop at
    // the NUL and name film.k01 itself.
    const std::string cut = dir + "film.k01\0junk"s;
    EXPECT_FALSE(platform::fileExists(cut));
    // removeFile on such a name does nothing and does not throw, while every operation in the loop
    // below throws.
    EXPECT_NO_THROW(platform::removeFile(cut));
    for (const auto& op : std::vector<std::function<void()>>{
             [&] { platform::File::openRead(cut); }, [&] { platform::File::create(cut); },
             [&] { platform::eraseFile(cut); }, [&] { platform::fileSize(cut); }})
        EXPECT_EQ(refusal(op), "Nom de fichier incorrect");
    // The file that the part before the NUL names is untouched.
    EXPECT_EQ(testsupport::readWholeFile(dir + "film.k01"), "tranche");
}

TEST(VisibleText, ControlCharactersAndStrayBytesAreShownNotSent) {
    struct Row {
        std::string text, shown;
        bool control;
    };
    const Row rows[] = {
        {"film.avi", "film.avi", false},
        {"C:\\Mes documents\\été 98.avi", "C:\\Mes documents\\été 98.avi", false},
        {"œuvre", "œuvre", false}, // its second byte is 0x93, inside UTF-8
        {"film.k01\0"s, "film.k01\\x00", true},
        {"\x1b[2J\x1b]0;titre\x07x", "\\x1b[2J\\x1b]0;titre\\x07x", true},
        {"a\rb\x7f", "a\\x0db\\x7f", true},
        {"\xc2\x9b"
         "31m",
         "\\x9b31m", true}, // C1 control in UTF-8
        {"\x9b"
         "31m\xe9",
         "\\x9b31m\\xe9", true}, // 8-bit control and Latin-1 outside UTF-8
    };
    for (const Row& row : rows) {
        EXPECT_EQ(platform::visibleText(row.text), row.shown);
        EXPECT_EQ(platform::hasControlCharacter(row.text), row.control) << row.shown;
        // Escaping its own output changes nothing, because every escape is made only of printable
        // ASCII.
        EXPECT_EQ(platform::visibleText(row.shown), row.shown);
    }
}

} // namespace
