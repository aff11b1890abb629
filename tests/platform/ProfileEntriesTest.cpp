/*
 * Checks the batch form of Profile::write and Profile::entries. A key's name matches whatever its
 * case, and the value list given to write may name one key twice. entries lists a section's keys
 * in file order, with the spelling each one is stored under.
 */
#include "platform/FileError.h"
#include "platform/Profile.h"
#include "tests/common/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Many keys set with one write, as a script with its fingerprints is: keys
// already there keep their line, new ones follow the section's last key.
TEST(ProfileEntries, SetsManyKeysWithOneWriteAndListsASection) {
    const auto dir = std::filesystem::temp_directory_path() / ("kerf-profile-entries-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "film.d").string();
    std::ofstream(path, std::ios::binary) << "[Kerf]\r\ntranches=2\r\n\r\n[Autre]\r\nEmpreinte=garde\r\n";

    platform::Profile profile(path);
    // Empreinte and EMPREINTE are one key: it is written once, with the last value c and the last
    // spelling. tranches keeps its line but takes the spelling Tranches. The new keys follow in
    // the order they first appear, and Empreinte in [Autre] is left alone.
    ASSERT_NO_THROW(profile.write("kerf", {{"Empreinte", "a"}, {"Tranches", "3"}, {"Empreinte01", "b"}, {"EMPREINTE", "c"}}));
    EXPECT_EQ(testsupport::readWholeFile(path),
              "[Kerf]\r\nTranches=3\r\nEMPREINTE=c\r\nEmpreinte01=b\r\n\r\n[Autre]\r\nEmpreinte=garde\r\n");
    // The section is found as KERF, and the keys come back with their stored spelling.
    EXPECT_EQ(platform::Profile(path).entries("KERF"),
              (std::vector<std::pair<std::string, std::string>>{{"Tranches", "3"}, {"EMPREINTE", "c"}, {"Empreinte01", "b"}}));

    platform::Profile fresh((dir / "new.d").string());
    ASSERT_NO_THROW(fresh.write("Kerf", {{"NomOriginal", "/x"}, {"Tranches", "1"}}));
    EXPECT_EQ(fresh.entries("Kerf"), (std::vector<std::pair<std::string, std::string>>{{"NomOriginal", "/x"}, {"Tranches", "1"}}));
    std::filesystem::remove_all(dir);
}

} // namespace
