/*
 * Checks platform::Profile, a reader and writer of INI-style files. Sections and keys are found
 * whatever their case. readString, readInteger and value parse quotes, blanks, signs, text
 * encodings and line ends. Writes keep the lines they do not change and quote values so that they
 * read back exactly. A size bound, fixed or taken from the file's own head, beyond which a file is
 * neither read nor replaced. Each test writes its file into a per-process temporary folder and
 * opens a fresh Profile to see what a later reader would see.
 */
#include "platform/FileError.h"
#include "platform/Profile.h"
#include "tests/common/WholeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>

namespace {

// The folder name carries the process id so that separate test processes never share files; this
// helper creates the folder but never removes it.
std::string tempPath(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("kerf-profile-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

TEST(Profile, WritesKeysInOrderWithCrlfAndReadsThemBack) {
    auto path = tempPath("order.ini");
    // Starting with no file makes the expected text exactly the three lines written.
    std::filesystem::remove(path);
    platform::Profile p(path);
    ASSERT_NO_THROW(p.write("Kerf", "NomOriginal", "/d/film.avi"));
    ASSERT_NO_THROW(p.write("Kerf", "TailleOriginale", "3500000"));
    ASSERT_NO_THROW(p.write("Kerf", "Tranches", "3"));
    EXPECT_EQ(testsupport::readWholeFile(path), "[Kerf]\r\nNomOriginal=/d/film.avi\r\nTailleOriginale=3500000\r\nTranches=3\r\n");
    platform::Profile again(path);
    // Both the section and the key are matched here in a case other than the one written.
    EXPECT_EQ(again.readInteger("kerf", "TRANCHES", 0), 3);
}

TEST(Profile, FindsKeysByNameWhateverTheirCaseOrderAndNeighbours) {
    auto path = tempPath("windows.ini");
    std::ofstream(path, std::ios::binary) << "; note\r\n[Autre]\r\nTranches=9\r\n[KERF]\r\n  tranches = 12 \r\n"
                                             "nomoriginal=C:\\Envoi\\\xE9t\xE9.avi\r\nTailleOriginale=x12\r\n";
    platform::Profile p(path);
    // Blanks around the key, the equal sign and the value are trimmed, and Tranches=9 in [Autre]
    // is not taken for this section.
    EXPECT_EQ(p.readInteger("Kerf", "Tranches", 0), 12);
    // The bytes that are not valid UTF-8 are read in the single-byte code page and come back as
    // UTF-8, as the expected text shows.
    EXPECT_EQ(p.readString("Kerf", "NomOriginal", ""), "C:\\Envoi\\\u00e9t\u00e9.avi");
    // "x12" starts with no digit, so the fallback comes back.
    EXPECT_EQ(p.readInteger("Kerf", "TailleOriginale", -7), -7);
    EXPECT_EQ(p.readString("Kerf", "Absent", "c:\\"), "c:\\");
    ASSERT_NO_THROW(p.write("Kerf", "Tranches", "4"));
    // The write changes only the key in its own section, so [Autre] keeps 9.
    EXPECT_EQ(platform::Profile(path).readInteger("Autre", "Tranches", 0), 9);
    EXPECT_EQ(platform::Profile(path).readInteger("Kerf", "Tranches", 0), 4);
}

TEST(Profile, ReadsAFileThatStartsWithAByteOrderMark) {
    auto path = tempPath("bom.ini");
    std::ofstream(path, std::ios::binary) << "\xEF\xBB\xBF[Kerf]\r\nNomOriginal=C:\\\xC3\xA9t\xC3\xA9.avi\r\nTranches=2\r\n";
    platform::Profile p(path);
    // The byte-order mark is skipped, so the first section is still found, and the UTF-8 name
    // comes back unchanged.
    EXPECT_EQ(p.readInteger("Kerf", "Tranches", 0), 2);
    EXPECT_EQ(p.readString("Kerf", "NomOriginal", ""), "C:\\\u00e9t\u00e9.avi");
}

TEST(Profile, ReadsLargeSizesAndRefusesAWriteIntoAMissingFolder) {
    auto path = tempPath("large.ini");
    std::ofstream(path, std::ios::binary) << "[Kerf]\nTailleOriginale=5368709120\n";
    // 5368709120 does not fit in 32 bits, so readInteger carries 64-bit values.
    EXPECT_EQ(platform::Profile(path).readInteger("Kerf", "TailleOriginale", 0), 5368709120LL);
    platform::Profile nowhere(path + "/under-a-file.ini");
    // The target lies under a regular file, so it cannot be created and the write raises
    // UserError.
    EXPECT_THROW(nowhere.write("Kerf", "Tranches", "1"), platform::UserError);
}

// UTF-16 bytes of ASCII text, each unit in the order given.
std::string utf16(const std::string& bom, const std::string& ascii, bool bigEndian) {
    std::string out = bom;
    for (char c : ascii)
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

// One file's bytes, the section and key to look up, and what value and readInteger must give for
// them.
struct ReadRow {
    const char* name;
    std::string bytes;
    const char* section;
    const char* key;
    std::optional<std::string> text; // readString, nothing when the key is not found
    std::int64_t number;             // readInteger with the fallback -1
};

// Files as Windows tools and people write them read as the profile functions read them.
TEST(Profile, ReadsFilesAsTheProfileFunctionsDo) {
    const std::string utf16Text = "[Kerf]\r\nNomOriginal=q.bin\r\n";
    // These rows fix the reading rules. A value in one matching pair of quotes loses them once the
    // outer blanks are trimmed, while mismatched or lone quotes stay. Text after a number, even
    // after a ';', stays in the string, and readInteger takes the leading signed digits, giving
    // the fallback when there are none or they overflow. A CR alone ends a line. A section line
    // may carry a comment but no other text. The first of two equal keys wins.
    const ReadRow rows[] = {
        {"double quotes", "[Kerf]\r\nNomOriginal=\"q.bin\"\r\n", "Kerf", "NomOriginal", "q.bin", -1},
        {"single quotes", "[Kerf]\r\nNomOriginal='q.bin'\r\n", "Kerf", "NomOriginal", "q.bin", -1},
        {"quotes inside the blanks", "[Kerf]\r\nNomOriginal =  \" q.bin \"  \r\n", "Kerf", "NomOriginal", " q.bin ", -1},
        {"quotes that do not match", "[Kerf]\r\nNomOriginal=\"q.bin'\r\n", "Kerf", "NomOriginal", "\"q.bin'", -1},
        {"a lone quote", "[Kerf]\r\nNomOriginal=\"\r\n", "Kerf", "NomOriginal", "\"", -1},
        {"quoted count", "[Kerf]\r\nTranches=\"2\"\r\n", "Kerf", "Tranches", "2", 2},
        {"quoted size", "[Kerf]\r\nTailleOriginale=\"5\"\r\n", "Kerf", "TailleOriginale", "5", 5},
        {"quoted address", "[Options]\r\nServer_File=\"http://host/v.upk\"\r\n", "options", "server_file",
         "http://host/v.upk", -1},
        {"count then a comment", "[Kerf]\r\nTranches=2 ; deux tranches\r\n", "Kerf", "Tranches", "2 ; deux tranches", 2},
        {"size then a word", "[Kerf]\r\nTailleOriginale=5 octets\r\n", "Kerf", "TailleOriginale", "5 octets", 5},
        {"blanks and signs", "[Kerf]\r\nTranches=\" -3x\"\r\n", "Kerf", "Tranches", " -3x", -3},
        {"plus sign", "[Kerf]\r\nTranches=+7\r\n", "Kerf", "Tranches", "+7", 7},
        {"no digits", "[Kerf]\r\nTranches=deux\r\n", "Kerf", "Tranches", "deux", -1},
        {"beyond 64 bits", "[Kerf]\r\nTranches=99999999999999999999\r\n", "Kerf", "Tranches", "99999999999999999999", -1},
        {"CR line ends", "[Autre]\rTranches=9\r[Kerf]\rTranches=3\r", "Kerf", "Tranches", "3", 3},
        {"UTF-16LE", utf16("\xFF\xFE", utf16Text, false), "Kerf", "NomOriginal", "q.bin", -1},
        {"UTF-16BE", utf16("\xFE\xFF", utf16Text, true), "Kerf", "NomOriginal", "q.bin", -1},
        {"UTF-16LE beyond the BMP", std::string("\xFF\xFE[\0K\0]\0\n\0k\0=\0\x3D\xD8\x00\xDE\xE9\0", 20), "K", "k",
         "\U0001F600\u00e9", -1},
        {"section with a comment", "[Kerf] ; commentaire\r\nTranches=4\r\n", "Kerf", "Tranches", "4", 4},
        {"section followed by text", "[Kerf]x\r\nTranches=4\r\n", "Kerf", "Tranches", std::nullopt, -1},
        {"64-bit size", "[Kerf]\r\nTailleOriginale=5368709120\r\n", "Kerf", "TailleOriginale", "5368709120",
         5368709120LL},
        {"first of two keys", "[Kerf]\r\nTranches=1\r\ntranches=2\r\n", "Kerf", "Tranches", "1", 1},
        {"case ignored", "[kERF]\r\ntRANCHES=6\r\n", "Kerf", "Tranches", "6", 6},
        {"UTF-8", "[Kerf]\r\nNomOriginal=\xC3\xA9t\xC3\xA9\r\n", "Kerf", "NomOriginal", "\u00e9t\u00e9", -1},
        {"Windows-1252", "[Kerf]\r\nNomOriginal=\xE9t\xE9\x80\r\n", "Kerf", "NomOriginal", "\u00e9t\u00e9\u20ac", -1},
        {"UTF-8 BOM", "\xEF\xBB\xBF[Kerf]\nTranches=8\n", "Kerf", "Tranches", "8", 8},
    };
    for (const auto& row : rows) {
        // Every row uses the same path, truncated on each write, so no row sees the bytes of
        // another.
        const auto path = tempPath("read.ini");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << row.bytes;
        platform::Profile p(path);
        // value gives nullopt for a missing key, which readString would hide behind its fallback.
        EXPECT_EQ(p.value(row.section, row.key), row.text) << row.name;
        EXPECT_EQ(p.readInteger(row.section, row.key, -1), row.number) << row.name;
    }
}

// Writing adds no quotes where none are needed and keeps what it read, whatever the line ends were.
TEST(Profile, WritesCrlfLinesOverAFileReadWithOtherLineEnds) {
    const auto path = tempPath("cr.ini");
    // CR alone, LF alone and no final line end are mixed here, with a quoted value that holds a
    // blank.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "; note\r[Kerf] ; c\rNomOriginal=\"a b\"\nTranches=1";
    platform::Profile p(path);
    // Tranches changes in place and Empreinte follows it. Every line is written back ending in
    // CRLF, even the last one, which had no line end.
    ASSERT_NO_THROW(p.write("Kerf", {{"Tranches", "2"}, {"Empreinte", "x y"}}));
    EXPECT_EQ(testsupport::readWholeFile(path), "; note\r\n[Kerf] ; c\r\nNomOriginal=\"a b\"\r\nTranches=2\r\nEmpreinte=x y\r\n");
    EXPECT_EQ(p.readString("Kerf", "NomOriginal", ""), "a b");
    EXPECT_EQ(p.readInteger("Kerf", "Tranches", 0), 2);
}

// No profile comes near a mebibyte: a larger file is neither held nor replaced.
TEST(Profile, AFileBeyondTheBoundReadsAsEmptyAndIsNeverReplaced) {
    const auto path = tempPath("big.ini");
    // The two text lines take 18 bytes, so the file is exactly kMaxBytes long and still read.
    const std::string atBound = "[Kerf]\nTranches=3\n" + std::string(platform::Profile::kMaxBytes - 18, '\n');
    std::ofstream(path, std::ios::binary | std::ios::trunc) << atBound;
    platform::Profile full(path);
    EXPECT_FALSE(full.oversized());
    EXPECT_EQ(full.readInteger("Kerf", "Tranches", 0), 3);

    // A single extra byte puts the file one past the bound.
    std::ofstream(path, std::ios::binary | std::ios::app) << ";";
    platform::Profile over(path);
    EXPECT_TRUE(over.oversized());
    EXPECT_FALSE(over.value("Kerf", "Tranches").has_value());
    // The refused write leaves every byte as it was, so an oversized file is never cut down to
    // what was read.
    EXPECT_THROW(over.write("Kerf", "Tranches", "4"), platform::UserError);
    EXPECT_EQ(testsupport::readWholeFile(path), atBound + ";");
}

// Whatever is written is what a reader finds: blanks and quotes at a value's
// ends would be read away, so the value goes between quotes; a value no line
// can carry is refused and the file stays as it was.
TEST(Profile, WritesEveryValueSoThatItReadsBackExactly) {
    // Each value has a blank at one end, quotes at its ends, a ';' or '=', or is empty or a lone
    // tab. Written plainly, each would read back changed.
    const std::string kept[] = {"film.avi ", " film", "\"q\"", "'q'", "\"", "a=b ; c", "", "\t", "\xC3\xA9t\xC3\xA9 "};
    const std::string path = tempPath("exact.ini");
    for (const std::string& value : kept) {
        std::filesystem::remove(path);
        platform::Profile p(path);
        ASSERT_NO_THROW(p.write("Kerf", {{"NomOriginal", value}, {"Tranches", "1"}}));
        // A fresh Profile and lower-case names check the value as a later reader parses it.
        EXPECT_EQ(platform::Profile(path).value("kerf", "nomoriginal"), value) << value;
        EXPECT_EQ(platform::Profile(path).readInteger("Kerf", "Tranches", 0), 1) << value;
    }
    // A CR or LF in the value would split its line, and a lone byte above 0x7F is not valid UTF-8.
    // Each write throws and leaves the file byte for byte.
    for (const std::string value : {"vid\neo", "vid\reo", "caf\xE9.avi"}) {
        testsupport::writeWholeFile(path, "[Kerf]\r\nTranches=1\r\n");
        platform::Profile p(path);
        EXPECT_THROW(p.write("Kerf", "NomOriginal", value), platform::UserError) << value;
        EXPECT_EQ(testsupport::readWholeFile(path), "[Kerf]\r\nTranches=1\r\n");
    }
}

// A file may be larger than the usual bound when what it describes says so:
// the bound is taken from its first whole lines, through the same descriptor.
TEST(Profile, TakesItsBoundFromWhatItsHeadDescribes) {
    const std::string path = tempPath("bounded.ini");
    const std::size_t head = platform::Profile::kMaxBytes;
    std::optional<std::int64_t> seen;
    // The callback gets a Profile parsed from the head and returns the size allowed: kMaxBytes
    // plus 100 bytes for each Tranches. For 30000 that is kMaxBytes + 3000000, and a missing count
    // (-1) is clamped to 0.
    const platform::Profile::BoundOf bound = [&](const platform::Profile& first) {
        seen = first.readInteger("Kerf", "Tranches", -1);
        return head + static_cast<std::size_t>(std::max<std::int64_t>(*seen, 0)) * 100;
    };
    struct Row {
        const char* name;
        std::string bytes;
        std::optional<std::int64_t> seen; // what the head told, nothing when it was not asked
        bool oversized;
    };
    const std::string lines = "[Kerf]\nTranches=30000\n";
    // The first row fits in kMaxBytes, so the callback is never asked. The next two are exactly
    // at, and one byte past, kMaxBytes + 3000000. In the last, the Tranches line starts 5 bytes
    // before the edge, so the callback reads -1 and the bound stays kMaxBytes, which the file
    // passes.
    const Row rows[] = {
        {"within the usual bound", lines + std::string(head - lines.size(), '\n'), std::nullopt, false},
        {"within its own bound", lines + std::string(head + 3000000 - lines.size(), '\n'), 30000, false},
        {"past its own bound", lines + std::string(head + 3000001 - lines.size(), '\n'), 30000, true},
        // The line the first mebibyte cuts in two is no part of the head.
        {"count cut at the edge", std::string(head - 12, '\n') + "[Kerf]\nTranches=90000\n" + std::string(1000, ';'),
         -1, true},
    };
    for (const Row& row : rows) {
        testsupport::writeWholeFile(path, row.bytes);
        seen.reset();
        // Only the constructor runs the callback and decides oversized, since nothing else is
        // called before the checks.
        const platform::Profile p(path, bound);
        EXPECT_EQ(seen, row.seen) << row.name;
        EXPECT_EQ(p.oversized(), row.oversized) << row.name;
        // An oversized file reads as empty, so the key is missing exactly when the flag is set.
        EXPECT_EQ(p.value("Kerf", "Tranches").has_value(), !row.oversized) << row.name;
    }
}

// Lines made to cost a reader the square of their length: a watchdog ends the
// test program if one is read that way again.
TEST(Profile, ReadsLinesBuiltToBeSlowInOnePass) {
    const std::string path = tempPath("hostile.ini");
    // Together with the 19 bytes appended after it, each line still stays under kMaxBytes, so the
    // file is parsed rather than refused.
    const std::size_t size = platform::Profile::kMaxBytes - 64;
    const std::string rows[] = {
        "[" + std::string(size, ']'),
        "[" + std::string(size, ' ') + "]",
        std::string(size / 2, '[') + std::string(size / 2, ']'),
        std::string(size, '='),
    };
    for (const std::string& bytes : rows) {
        testsupport::writeWholeFile(path, bytes + "\n[Kerf]\nTranches=2\n");
        ::alarm(20);
        // The alarm set above ends the process if this parse runs past 20 seconds; alarm(0)
        // cancels it once the checks pass.
        const platform::Profile p(path);
        EXPECT_EQ(p.readInteger("Kerf", "Tranches", 0), 2);
        // The huge first line adds no entry to [Kerf], which holds only Tranches.
        EXPECT_EQ(p.entries("Kerf").size(), 1u);
        ::alarm(0);
    }
}

} // namespace
