/*
 * Each recovery-damage row sends pattern bytes together with recovery files, damages the set, and
 * runs the rebuilder with N as the second answer. The output lines of the recovery check must
 * equal the row's lines. The exit code is 0 whether or not repair succeeds. A repaired row must
 * print "...Ok" and produce a file whose digest equals the original's. An unrepaired row must
 * leave the folder listing exactly as it was.
 */
#include "Folder.h"
#include "Run.h"
#include "slice/Digest.h"
#include "tests/common/PatternBytes.h"
#include "tests/common/RecoverySets.h"
#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using kerflite_test::listFolder;
using kerflite_test::runKerfLite;
using testsupport::RecoveryDamage;

// Digest text of a byte string, used to compare the rebuilt file with the original.
std::string digestOf(const std::string& bytes) {
    slice::Digest digest;
    digest.update(bytes.data(), bytes.size());
    return digest.text();
}

// The recovery lines: from the check by the recovery files up to the line naming the rebuild's first slice or the end.
std::vector<std::string> recoveryLines(const std::string& output, std::size_t count) {
    std::vector<std::string> lines;
    const std::string start = "Vérification des tranches par les fichiers de secours\n";
    std::size_t at = output.find(start);
    // With no header line the result is empty, which fails any row that expects lines.
    if (at == std::string::npos)
        return lines;
    at += start.size();
    while (lines.size() < count && at < output.size()) {
        const std::size_t end = output.find('\n', at);
        std::string line = output.substr(at, end - at);
        if (const auto cut = line.find("n'est pas lu : Refusé"); cut != std::string::npos &&
                                                                  line.find("(lien symbolique)") != std::string::npos)
            line = line.substr(0, cut) + "n'est pas lu : LINK";
        lines.push_back(line);
        at = end == std::string::npos ? output.size() : end + 1;
    }
    return lines;
}

class RecoveryRun : public testing::TestWithParam<RecoveryDamage> {};

TEST_P(RecoveryRun, RepairsFirstOrSaysWhyNot) {
    const RecoveryDamage& row = GetParam();
    testsupport::TempFolder dir;
    const std::string original = testsupport::patternBytes(testsupport::kSentSize, 7);
    testsupport::sendWithRecovery(dir.path(), original, row);
    row.apply(dir.path());
    const auto before = listFolder(dir.folder());

    const auto outcome = runKerfLite("film\nN\n", {dir.folder()});
    EXPECT_EQ(recoveryLines(outcome.output, row.lines.size()), row.lines) << outcome.output;
    // A set that cannot be repaired is a normal end, as a missing slice is.
    EXPECT_EQ(outcome.exitCode, 0);
    if (row.repaired) {
        EXPECT_NE(outcome.output.find("...Ok\n"), std::string::npos);
        EXPECT_EQ(digestOf(testsupport::readWholeFile(dir / "film.avi")), digestOf(original));
    } else {
        // Failure to repair must not write, rename or delete anything.
        EXPECT_EQ(listFolder(dir.folder()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RecoveryRun, testing::ValuesIn(testsupport::recoveryDamages()),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
