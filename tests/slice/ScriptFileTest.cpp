/*
 * Checks the script file that accompanies a split. writeScript must write a [Kerf] section of CRLF
 * key lines holding the original name, size, slice count, slice size and digests, and openScript
 * must read those values back. Hand-written scripts fed to openScript and targetPathOf pin down
 * how other sections, key case, blanks, bad numbers, repeated keys and missing keys are handled.
 * Writing into a folder that is really a plain file must raise a UserError before anything is
 * logged.
 */
#include "tests/common/ScriptedHost.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WholeFile.h"
#include "platform/FileError.h"
#include "slice/OpenedScript.h"

#include <gtest/gtest.h>

namespace {

using testsupport::readWholeFile;
using testsupport::ScriptedHost;
using testsupport::TempFolder;
using testsupport::writeWholeFile;

// Digest texts that tell the slices apart, for the script's layout only.
std::string digestOf(int n) {
    // The number is left-padded with 'a' to 32 characters after the prefix. For example,
    // digestOf(7) is the prefix, 31 'a' and then 7, so it matches a 128-bit hex digest in length
    // only.
    std::string hex = std::to_string(n);
    return "XXH3-128:" + std::string(32 - hex.size(), 'a') + hex;
}

TEST(ScriptFile, WritesItsKeysAsCrlfLinesInOneGoAndReadsThemBack) {
    TempFolder dir;
    ScriptedHost host;
    struct Row {
        std::int64_t size;
        int count;
        std::int64_t sliceBytes;
    };
    // The second size exceeds 32 bits. Eight slices of 681572352 bytes cover it (5452578816),
    // while seven would not (4771006464).
    for (auto row : {Row{3500000, 3, 1456128}, Row{5368713217LL, 8, 681572352}}) {
        const std::string source = dir / "film.avi";
        std::remove((dir / "film.d").c_str());
        slice::Fingerprints prints{row.sliceBytes, digestOf(0), {}};
        std::string sliceLines;
        for (int n = 1; n <= row.count; ++n) {
            prints.slices.push_back(digestOf(n));
            // Slice keys carry a literal 0 before n, which gives two digits only for counts up to
            // 9; the rows here reach 8.
            sliceLines += "Empreinte0" + std::to_string(n) + "=" + digestOf(n) + "\r\n";
        }
        slice::writeScript(host, source, row.size, row.count, prints);
        EXPECT_EQ(readWholeFile(dir / "film.d"), "[Kerf]\r\nNomOriginal=" + source + "\r\nTailleOriginale=" +
                                               std::to_string(row.size) + "\r\nTranches=" +
                                               std::to_string(row.count) + "\r\nTailleTranche=" +
                                               std::to_string(row.sliceBytes) + "\r\nEmpreinte=" + digestOf(0) +
                                               "\r\n" + sliceLines);
        // Writing the script logs its path as the host's last line.
        EXPECT_EQ(host.lastLine(), dir / "film.d");
        const slice::ScriptFile script = slice::openScript(dir / "film.d").value().script;
        const slice::ScriptInfo& info = script.info;
        EXPECT_EQ(info.targetName, source);
        EXPECT_EQ(info.targetSize, row.size);
        EXPECT_EQ(info.sliceCount, row.count);
        const slice::ScriptFingerprints& read = script.fingerprints;
        EXPECT_TRUE(read.present);
        EXPECT_EQ(read.problems, std::vector<std::string>{});
        EXPECT_EQ(read.values.sliceBytes, row.sliceBytes);
        EXPECT_EQ(read.values.whole, prints.whole);
        EXPECT_EQ(read.values.slices, prints.slices);
    }
}

TEST(ScriptFile, ReadsWhatWindowsWroteAndDefaultsWhatIsMissing) {
    TempFolder dir;
    struct Row {
        const char* text;
        const char* target;
        std::int64_t size;
        int count;
        const char* rebuilt;
    };
    // Single-byte accented letters in the file are expected back as the UTF-8 forms in the target
    // name.
    for (auto row : {Row{"[Kerf]\r\nNomOriginal=C:\\Mes documents\\\xE9t\xE9 \xE0 Nice.avi\r\nTailleOriginale=3500000\r\n"
                         "Tranches=3\r\n",
                         "C:\\Mes documents\\\u00e9t\u00e9 \u00e0 Nice.avi", 3500000, 3, "\u00e9t\u00e9 \u00e0 Nice.avi"},
                     Row{"[Kerf]\r\n", "c:\\", 0, 0, ""},
                     Row{"[autre]\nx=1\n[KERF]\ntranches= 2\nTAILLEORIGINALE=12a\nnomoriginal=/loin/b.iso\n", "/loin/b.iso",
                         12, 2, "b.iso"},
                     Row{"[Kerf]\nTranches=99999999999\n", "c:\\", 0, 0, ""},
                     // The first of two equal keys wins.
                     Row{"[Kerf]\r\nNomOriginal=/a/premier.avi\r\nTailleOriginale=10\r\nTranches=1\r\n"
                         "NomOriginal=/a/second.avi\r\ntailleoriginale=20\r\nTRANCHES=2\r\n",
                         "/a/premier.avi", 10, 1, "premier.avi"}}) {
        writeWholeFile(dir / "x.d", row.text);
        // Every script here opens. A bare section, a foreign section, keys in other cases, a
        // padded value, a number with trailing letters and an out-of-range count each either fall
        // back to defaults or parse leading digits. For example, 12a reads as 12, and 99999999999
        // slices read as 0.
        auto info = slice::openScript(dir / "x.d").value().script.info;
        EXPECT_EQ(info.targetName, row.target) << row.text;
        EXPECT_EQ(info.targetSize, row.size) << row.text;
        EXPECT_EQ(info.sliceCount, row.count) << row.text;
        EXPECT_EQ(slice::targetPathOf(dir / "x.d", info), dir / row.rebuilt) << row.text;
    }
    EXPECT_FALSE(slice::openScript(dir / "absent.d"));
}

TEST(ScriptFile, RefusesAFolderItCannotWriteIn) {
    TempFolder dir;
    // plain is a file, so plain/film.d cannot be created.
    writeWholeFile(dir / "plain", "x");
    ScriptedHost host;
    try {
        slice::writeScript(host, dir / "plain/film.avi", 10, 1, {});
        FAIL();
    } catch (const platform::UserError& e) {
        EXPECT_EQ(std::string(e.what()), "Impossible d'écrire dans " + (dir / "plain/film.d"));
    }
    // The failure comes before the script path would be logged.
    EXPECT_TRUE(host.lines.empty());
}

} // namespace
