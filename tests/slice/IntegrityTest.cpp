/*
 * Checks that a join refuses damaged slice sets without touching the folder, rebuilds sound ones
 * byte for byte, and that XXH3-128 fingerprints in the script agree with the xxhsum tool. Each
 * case builds a set with splitForSending, may damage it or edit its script, then runs
 * JoinEngine::startJoin on film.d through a ScriptedHost. That host records log lines, questions,
 * boxes, errors and progress positions. Assertions read that record, the folder afterwards, and
 * the verified, busy and stop flags the engine leaves in EngineState. The sparse case runs
 * SplitEngine first, so split and join are tested as one round trip.
 */
#include "tests/common/DamagedSets.h"
#include "tests/common/PatternBytes.h"
#include "tests/common/SameBytes.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WholeFile.h"
#include "slice/Digest.h"
#include "slice/OpenedScript.h"
#include "slice/JoinEngine.h"
#include "slice/SliceSetFiles.h"

#include <array>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using testsupport::Damage;
using testsupport::damages;
using testsupport::editScript;
using testsupport::flipByte;
using testsupport::kFingerprintKeys;
using testsupport::kSentSize;
using testsupport::patternBytes;
using testsupport::readWholeFile;
using testsupport::ScriptedHost;
using testsupport::splitForSending;
using testsupport::TempFolder;
using testsupport::writeWholeFile;

// Lists the folder's entry names sorted, so two listings compare equal whatever order directory
// iteration returns.
std::vector<std::string> folderNames(const TempFolder& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The log after the four lines that repeat the script.
std::vector<std::string> afterHeader(const ScriptedHost& host) {
    // With four lines or more the first four are dropped. A shorter log is returned whole, so a
    // run that ended early still gives a vector to compare instead of an out-of-range iterator.
    return host.lines.size() < 4 ? host.lines : std::vector<std::string>(host.lines.begin() + 4, host.lines.end());
}

// Parameterised over the rows of damages(). Each row gives the damage to apply, whether a script
// key is bad, how many slices join before the fault, and the lines the engine should log for it.
class DamagedJoin : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedJoin, NamesEveryBadSliceAndWritesNothing) {
    const Damage& row = GetParam();
    TempFolder dir;
    // The expected lines below log each slice joined before the fault at 51200 bytes.
    splitForSending(dir.path(), patternBytes(kSentSize, 3));
    row.apply(dir.path());
    // The snapshot is taken after the damage, so the final check shows the join itself created,
    // deleted and renamed nothing.
    const auto before = folderNames(dir);

    ScriptedHost host;
    slice::EngineState state;
    slice::JoinEngine join(host, state);
    join.startJoin(dir / "film.d");

    std::vector<std::string> expected;
    // A bad key is caught while the script is read, before the existence check is logged. Such
    // rows end with "Arrêt." instead.
    if (!row.badKey)
        expected.push_back("Vérification de l'existence des tranches");
    // A joinedBefore of -1 means the existence check fails. A value of 0 or more means it passes
    // and that many slices are logged before the row's own lines. For example, joinedBefore 2 adds
    // the k01 and k02 lines.
    if (row.joinedBefore >= 0)
        expected.push_back("Vérification OK.");
    for (int n = 1; n <= row.joinedBefore; ++n)
        expected.push_back(dir / ("film" + slice::sliceSuffix(n) + ": 51200 octet(s)"));
    expected.insert(expected.end(), row.lines.begin(), row.lines.end());
    if (row.badKey)
        expected.push_back("Arrêt.");
    EXPECT_EQ(afterHeader(host), expected);
    EXPECT_EQ(folderNames(dir), before);
    EXPECT_TRUE(host.questions.empty());
    EXPECT_TRUE(host.errors.empty());
    // slicesVerified is left true exactly when the existence check passed, even though the rebuild
    // then failed.
    EXPECT_EQ(state.slicesVerified, row.joinedBefore >= 0);
    EXPECT_FALSE(state.busy);
}

// Names each generated case after its row, so a failure points at the damage that caused it.
INSTANTIATE_TEST_SUITE_P(Table, DamagedJoin, ::testing::ValuesIn(damages()),
                         [](const ::testing::TestParamInfo<Damage>& row) { return std::string(row.param.name); });

TEST(SoundJoin, EverySizeUpToAOneByteLastSliceRebuildsAndOffersDeletion) {
    // The three sizes are the standard sent size, three full slices plus a one-byte fourth (3 *
    // 51200 + 1 = 153601), and exactly two full slices with no short remainder.
    for (std::int64_t size : {kSentSize, std::int64_t{3 * 51200 + 1}, std::int64_t{2 * 51200}}) {
        TempFolder dir;
        const std::string bytes = patternBytes(size, 4);
        splitForSending(dir.path(), bytes);
        ScriptedHost host;
        slice::EngineState state;
        slice::JoinEngine join(host, state);
        join.startJoin(dir / "film.d");
        // Success means "...Ok" last, one question (the delete offer), identical rebuilt bytes,
        // and the progress position back at 0.
        EXPECT_EQ(host.lastLine(), "...Ok") << size;
        EXPECT_EQ(host.questions.size(), 1u) << size;
        EXPECT_TRUE(readWholeFile(dir / "film.avi") == bytes) << size;
        EXPECT_EQ(host.positions.back(), 0);
    }
}

TEST(SoundJoin, ScriptFromBeforeTheFingerprintsRebuildsWhatItIsGiven) {
    TempFolder dir;
    std::string bytes = patternBytes(kSentSize, 5);
    splitForSending(dir.path(), bytes);
    // Blanks the fingerprint keys, giving a script of the older form. The byte flipped at offset 9
    // of the second slice then cannot be detected and is rebuilt as it stands.
    editScript(dir.path(), kFingerprintKeys, "");
    flipByte(dir / "film.k02", 9);
    ScriptedHost host;
    slice::EngineState state;
    slice::JoinEngine join(host, state);
    join.startJoin(dir / "film.d");

    // The existence check passes and the four slices log 51200, 51200, 51200 and 1000 bytes, so
    // kSentSize is 154600 here.
    std::vector<std::string> expected{"Vérification de l'existence des tranches", "Vérification OK."};
    for (const char* slice : {"film.k01: 51200", "film.k02: 51200", "film.k03: 51200", "film.k04: 1000"})
        expected.push_back(dir / slice + " octet(s)");
    expected.push_back("...Ok");
    EXPECT_EQ(afterHeader(host), expected);
    // Mirrors the flip in the expected bytes. The second slice starts at offset 51200, so its byte
    // 9 is byte 51209 of the whole, expected complemented.
    bytes[51200 + 9] = static_cast<char>(~bytes[51200 + 9]);
    EXPECT_TRUE(readWholeFile(dir / "film.avi") == bytes);
}

// Keys repeated after the script's own, as an edit by hand leaves them, are not read.
TEST(SoundJoin, TheFirstOfTwoEqualKeysWins) {
    TempFolder dir;
    const std::string bytes = patternBytes(kSentSize, 7);
    splitForSending(dir.path(), bytes);
    // Appends a second NomOriginal, Tranches, TailleTranche and Empreinte02 after the genuine
    // keys. If any of them were read, the name, count, slice size or a fingerprint would change,
    // and the join could not succeed under film.avi.
    writeWholeFile(dir / "film.d", readWholeFile(dir / "film.d") + "NomOriginal=autre.avi\r\nTranches=9\r\n"
                                   "TailleTranche=0\r\nEmpreinte02=XXH3-128:" + std::string(32, '0') + "\r\n");
    ScriptedHost host;
    slice::EngineState state;
    slice::JoinEngine join(host, state);
    join.startJoin(dir / "film.d");
    EXPECT_EQ(host.lastLine(), "...Ok");
    EXPECT_TRUE(testsupport::sameBytes(readWholeFile(dir / "film.avi"), bytes));
    // The absence of autre.avi confirms the later NomOriginal was not used.
    EXPECT_FALSE(std::filesystem::exists(dir / "autre.avi"));
}

TEST(SoundJoin, WholeDigestUnlikeTheRebuiltFileKeepsTheSlices) {
    TempFolder dir;
    splitForSending(dir.path(), patternBytes(kSentSize, 6));
    // A digest of the five bytes "autre", unlike the source's, replaces the whole-file
    // fingerprint.
    slice::Digest other;
    other.update("autre", 5);
    editScript(dir.path(), "Empreinte", other.text());
    ScriptedHost host;
    host.answers = {true};
    slice::EngineState state;
    slice::JoinEngine join(host, state);
    join.startJoin(dir / "film.d");
    // The slice fingerprints still match, so only the whole-file comparison fails. The run ends in
    // the warning instead of "...Ok", no delete question is asked (the scripted yes is never
    // consumed), and the slices are kept.
    EXPECT_EQ(host.lastLine(), slice::rebuiltDigestWarning());
    EXPECT_EQ(std::count(host.lines.begin(), host.lines.end(), "...Ok"), 0);
    EXPECT_TRUE(host.questions.empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "film.k01"));
}

TEST(SoundJoin, StopKeyEndsTheRebuildBeforeTheTargetIsWritten) {
    TempFolder dir;
    splitForSending(dir.path(), patternBytes(kSentSize, 7));
    ScriptedHost host;
    slice::EngineState state;
    // Raises stop on the first event seen while the engine is busy. The first two lines after the
    // header show the existence check completed before the stop took effect.
    host.onEvents = [&] { state.stopRequested = state.busy.load(); };
    slice::JoinEngine join(host, state);
    join.startJoin(dir / "film.d");
    const auto lines = afterHeader(host);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Vérification de l'existence des tranches");
    EXPECT_EQ(lines[1], "Vérification OK.");
    EXPECT_EQ(lines.back(), "Arrêt.");
    // Only the script and its four slices remain, so no partly written target is left under any
    // name.
    EXPECT_EQ(folderNames(dir), (std::vector<std::string>{"film.d", "film.k01", "film.k02", "film.k03", "film.k04"}));
    // The engine clears the stop request once it has acted on it.
    EXPECT_FALSE(state.stopRequested);
}

// Holes are hashed as the zeros they read as, and stay holes in the slices and the rebuilt file.
TEST(SoundJoin, SparseSourceKeepsItsHolesThroughSplitAndJoin) {
    TempFolder dir;
    // The file is 8 MiB plus 5 bytes, all hole except six bytes at the middle, so readWholeFile
    // sees zeros everywhere else.
    const std::int64_t size = 8 * 1024 * 1024 + 5;
    {
        int fd = ::open((dir / "film.avi").c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        // ftruncate extends the file with a hole, and pwrite at size / 2 allocates only the block
        // it touches.
        ASSERT_EQ(::ftruncate(fd, size), 0);
        ASSERT_EQ(::pwrite(fd, "milieu", 6, size / 2), 6);
        ::close(fd);
    }
    const std::string bytes = readWholeFile(dir / "film.avi");
    ScriptedHost host;
    slice::EngineState state;
    slice::SplitEngine split(host, state, dir / "kerf.exe");
    slice::SplitChoices chosen;
    chosen.defaults.deleteSourceByDefault = true;
    chosen.presetIndex = 1;
    auto opened = split.prepareSplit(dir / "film.avi");
    ASSERT_TRUE(opened);
    // planSlices on the same choices and size gives the slice count used to find every slice
    // below.
    const slice::SlicePlan plan = slice::planSlices(chosen, opened->size);
    split.startSplit(*opened, chosen);
    ASSERT_EQ(host.lastLine(), "...Ok");
    // st_blocks counts 512-byte units, giving allocated bytes on disk. st is zeroed first, so a
    // failed stat counts as 0.
    auto allocated = [](const std::string& path) {
        struct stat st {};
        ::stat(path.c_str(), &st);
        return static_cast<std::int64_t>(st.st_blocks) * 512;
    };
    std::int64_t sliceBlocks = 0;
    for (int n = 1; n <= plan.sliceCount; ++n)
        sliceBlocks += allocated(dir / ("film" + slice::sliceSuffix(n)));
    // Less than an eighth of the logical size allocated across all slices means the zero runs were
    // not written out as data.
    EXPECT_LT(sliceBlocks, size / 8);

    slice::JoinEngine join(host, state);
    join.startJoin(dir / "film.d");
    EXPECT_EQ(host.lastLine(), "...Ok");
    EXPECT_TRUE(readWholeFile(dir / "film.avi") == bytes);
    // The rebuilt file must likewise stay mostly holes, not only read back as the same bytes.
    EXPECT_LT(allocated(dir / "film.avi"), size / 8);
}

// Checks text() against values printed by xxhsum for two inputs. It also checks that feeding one
// byte at a time gives the same text as one update, so chunking does not change these results.
TEST(Digest, TextIsTheCanonicalFormXxhsumPrints) {
    struct Row {
        std::string bytes;
        const char* text;
    };
    // Values printed by `xxhsum -H2`.
    for (const Row& row : {Row{"", "XXH3-128:99aa06d3014798d86001c324468d497f"},
                           Row{"abc", "XXH3-128:06b05ab6733a618578af5f94892f3950"}}) {
        slice::Digest whole, pieces;
        whole.update(row.bytes.data(), row.bytes.size());
        for (char c : row.bytes)
            pieces.update(&c, 1);
        EXPECT_EQ(whole.text(), row.text);
        EXPECT_EQ(pieces.text(), row.text);
    }
}

// Runs xxhsum -H2 on one file, with stderr discarded, and returns the first space-separated field
// of its output. The caller prefixes "XXH3-128:" to it. If the tool prints nothing, the result is
// empty and the comparisons fail.
std::string xxhsum(const std::string& path) {
    std::string output;
    if (FILE* pipe = ::popen(("xxhsum -H2 '" + path + "' 2>/dev/null").c_str(), "r")) {
        std::array<char, 256> buffer{};
        while (std::fgets(buffer.data(), buffer.size(), pipe))
            output += buffer.data();
        ::pclose(pipe);
    }
    return output.substr(0, output.find(' '));
}

TEST(Digest, SliceAndSourceDigestsAgreeWithXxhsum) {
    // The test is skipped rather than failed where the tool is absent.
    if (std::system("command -v xxhsum >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xxhsum is not installed";
    TempFolder dir;
    const std::string bytes = patternBytes(kSentSize, 8);
    // An unsliced copy of the source, so the whole-file fingerprint can be checked against xxhsum
    // over the same bytes.
    writeWholeFile(dir / "copie", bytes);
    splitForSending(dir.path(), bytes);
    const auto prints = slice::openScript(dir / "film.d").value().script.fingerprints;
    ASSERT_TRUE(prints.present);
    ASSERT_EQ(prints.values.slices.size(), 4u);
    // Index 1 is film.k02, a full slice, and index 3 is film.k04, the short last one, so both
    // slice lengths are covered.
    EXPECT_EQ(prints.values.slices[1], "XXH3-128:" + xxhsum(dir / "film.k02"));
    EXPECT_EQ(prints.values.slices[3], "XXH3-128:" + xxhsum(dir / "film.k04"));
    EXPECT_EQ(prints.values.whole, "XXH3-128:" + xxhsum(dir / "copie"));
}

// Each row appends keys to a head that announces two slices of a 3000-byte file. It then checks
// whether the fingerprint block counts as present and which problems are reported, in order.
TEST(Fingerprints, ReadByNameAndRefusedWhenIncomplete) {
    const std::string digest = "XXH3-128:0123456789abcdef0123456789abcdef";
    const std::string head = "[Kerf]\r\nNomOriginal=f\r\nTailleOriginale=3000\r\nTranches=2\r\n";
    struct Row {
        std::string keys;
        bool present;
        std::vector<std::string> problems;
    };
    // Key names match in any case and in any order, and upper-case hex in empreinte02 reads back
    // equal to the lower-case digest. When only the whole-file key and the slice size are given,
    // just Empreinte01 is named, though Empreinte02 is absent too. A missing TailleTranche is
    // reported before a whole-file value that is not in the XXH3-128 form.
    for (const Row& row : {
             // A script with no fingerprint keys has no block present and no problem: the older
             // form.
             Row{"", false, {}},
             Row{"tailletranche=2048\r\nEMPREINTE=" + digest + "\r\nempreinte02=XXH3-128:0123456789ABCDEF0123456789ABCDEF\r\n"
                 "Empreinte01=" + digest + "\r\n",
                 true, {}},
             Row{"TailleTranche=2048\r\nEmpreinte=" + digest + "\r\n", true,
                 {"Il manque la clé Empreinte01 dans le script."}},
             Row{"Empreinte01=" + digest + "\r\nEmpreinte02=" + digest + "\r\nEmpreinte=sha1:00\r\n", true,
                 {"Il manque la clé TailleTranche dans le script.", "La clé Empreinte du script est endommagée."}},
         }) {
        TempFolder dir;
        writeWholeFile(dir / "film.d", head + row.keys);
        const auto prints = slice::openScript(dir / "film.d").value().script.fingerprints;
        EXPECT_EQ(prints.present, row.present) << row.keys;
        EXPECT_EQ(prints.problems, row.problems) << row.keys;
        // Values are checked only for the row that is complete and valid.
        if (row.present && row.problems.empty()) {
            EXPECT_EQ(prints.values.sliceBytes, 2048);
            EXPECT_EQ(prints.values.slices, (std::vector<std::string>{digest, digest}));
        }
    }
}

} // namespace
