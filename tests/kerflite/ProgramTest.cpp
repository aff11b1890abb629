#include "Run.h"
#include "tests/common/TempFolder.h"
#include "tests/common/WholeFile.h"

#include <csignal>
#include <cstring>
#include <elf.h>
#include <gtest/gtest.h>

using namespace kerflite_test;
using testsupport::TempFolder;

namespace {

// The copy left beside the slices has to start where no shared library is installed.
TEST(Program, IsStaticAndStartsInAnEmptyEnvironment) {
    const std::string image = testsupport::readWholeFile(kProgram);
    ASSERT_GE(image.size(), sizeof(Elf64_Ehdr));
    Elf64_Ehdr header;
    std::memcpy(&header, image.data(), sizeof header);
    ASSERT_EQ(header.e_ident[EI_CLASS], ELFCLASS64);
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment;
        std::memcpy(&segment, image.data() + header.e_phoff + static_cast<std::size_t>(i) * header.e_phentsize,
                    sizeof segment);
        EXPECT_NE(segment.p_type, static_cast<Elf64_Word>(PT_INTERP)) << "asks for a dynamic loader";
    }
    TempFolder dir;
    const Outcome outcome = runKerfLite("absent\n\n", {dir.folder()});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_NE(outcome.output.find(dir / "absent.d\nFichier introuvable !\n"), std::string::npos)
        << outcome.output;
}

TEST(Program, ColoursOnlyOnATerminal) {
    TempFolder dir;
    const Outcome piped = runKerfLite("\n\n", {dir.folder()});
    EXPECT_EQ(piped.output.find('\x1b'), std::string::npos);

    RunOptions options{dir.folder()};
    options.terminal = true;
    const std::string shown = runKerfLite("\n\n", options).output;
    for (const char* piece : {"\x1b[93m===================\r\n|", "|\x1b[97m Kerf Lite V1.02\x1b[93m |\r\n",
                              "\x1b[94mReconstitution", "\x1b[97m\r\nEntrez le non",
                              "(*.d) \r\n\x1b[37m", "Fichier introuvable !\r\n\x1b[0m"})
        EXPECT_NE(shown.find(piece), std::string::npos) << piece << " in " << shown;
}

// A typed line is held up to a path's length and no further: a longer one is
// refused before it costs its size in memory.
TEST(Program, ATypedLineLongerThanAPathIsRefused) {
    // The program stops reading: the rest of the input meets a closed pipe.
    std::signal(SIGPIPE, SIG_IGN);
    TempFolder dir;
    const std::string refusal = "Ligne refusée : elle dépasse 4096 octets.\n";
    struct Row {
        std::size_t length;
        bool refused;
    } rows[] = {{4096, false}, {4097, true}, {std::size_t{16} << 20, true}};
    for (const auto& row : rows) {
        const Outcome outcome = runKerfLite(std::string(row.length, 'n') + "\n\n", {dir.folder()});
        EXPECT_EQ(outcome.exitCode, row.refused ? 1 : 0) << row.length;
        EXPECT_EQ(outcome.output.ends_with(refusal), row.refused) << row.length;
    }
}

} // namespace
