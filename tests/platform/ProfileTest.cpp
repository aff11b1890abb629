#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

std::string tempPath(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("kerf-profile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(Profile, WritesKeysInOrderWithCrlfAndReadsThemBack) {
    auto path = tempPath("order.ini");
    std::filesystem::remove(path);
    platform::Profile p(path);
    ASSERT_TRUE(p.write("Kerf", "NomOriginal", "/d/film.avi"));
    ASSERT_TRUE(p.write("Kerf", "TailleOriginale", "3500000"));
    ASSERT_TRUE(p.write("Kerf", "Tranches", "3"));
    EXPECT_EQ(slurp(path), "[Kerf]\r\nNomOriginal=/d/film.avi\r\nTailleOriginale=3500000\r\nTranches=3\r\n");
    platform::Profile again(path);
    EXPECT_EQ(again.readInteger("kerf", "TRANCHES", 0), 3);
}

TEST(Profile, FindsKeysByNameWhateverTheirCaseOrderAndNeighbours) {
    auto path = tempPath("windows.ini");
    std::ofstream(path, std::ios::binary) << "; note\r\n[Autre]\r\nTranches=9\r\n[KERF]\r\n  tranches = 12 \r\n"
                                             "nomoriginal=C:\\Envoi\\\xE9t\xE9.avi\r\nTailleOriginale=x12\r\n";
    platform::Profile p(path);
    EXPECT_EQ(p.readInteger("Kerf", "Tranches", 0), 12);
    EXPECT_EQ(p.readString("Kerf", "NomOriginal", ""), "C:\\Envoi\\\u00e9t\u00e9.avi");
    EXPECT_EQ(p.readInteger("Kerf", "TailleOriginale", -7), -7);
    EXPECT_EQ(p.readString("Kerf", "Absent", "c:\\"), "c:\\");
    ASSERT_TRUE(p.write("Kerf", "Tranches", "4"));
    EXPECT_EQ(platform::Profile(path).readInteger("Autre", "Tranches", 0), 9);
    EXPECT_EQ(platform::Profile(path).readInteger("Kerf", "Tranches", 0), 4);
}

TEST(Profile, ReadsAFileThatStartsWithAByteOrderMark) {
    auto path = tempPath("bom.ini");
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF[Kerf]\r\nNomOriginal=C:\\\xC3\xA9t\xC3\xA9.avi\r\nTranches=2\r\n";
    platform::Profile p(path);
    EXPECT_EQ(p.readInteger("Kerf", "Tranches", 0), 2);
    EXPECT_EQ(p.readString("Kerf", "NomOriginal", ""), "C:\\\u00e9t\u00e9.avi");
}

TEST(Profile, ReadsLargeSizesAndRefusesAWriteIntoAMissingFolder) {
    auto path = tempPath("large.ini");
    std::ofstream(path, std::ios::binary) << "[Kerf]\nTailleOriginale=5368709120\n";
    EXPECT_EQ(platform::Profile(path).readInteger("Kerf", "TailleOriginale", 0), 5368709120LL);
    platform::Profile nowhere(path + "/under-a-file.ini");
    EXPECT_FALSE(nowhere.write("Kerf", "Tranches", "1"));
}

} // namespace
