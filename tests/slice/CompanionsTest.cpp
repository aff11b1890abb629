/*
 * Checks the companion files that a split leaves beside its slices: the batch file that rebuilds
 * the source, the readme, the copied rebuilder program, and the deletion of the source. Most tests
 * call writeBatch, writeReadme, copyRebuilder and deleteSource directly, with a ScriptedHost that
 * records logged lines and message boxes. The EngineTest cases run a whole split so that refusals
 * can be seen to leave the split going. crlfLines splits a written file into lines and reports a
 * last line that lacks its CRLF.
 */
#include "EngineFixture.h"
#include "platform/FileError.h"
#include "slice/Companions.h"
#include "slice/SliceSet.h"

namespace {

using namespace slice::testing;
using testsupport::patternBytes;
using testsupport::readWholeFile;
using testsupport::ScriptedHost;
using testsupport::TempFolder;
using testsupport::writeWholeFile;

std::vector<std::string> crlfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Each pass takes the text up to the next CRLF. start equals text.size() only when the text
    // ends with CRLF or is empty.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "last line without CRLF";
    return lines;
}

// For three slices the whole batch file is compared byte for byte, including the " " lines and the
// trailing space of the Choice prompt.
TEST(BatchFile, HoldsItsThirtyEightLinesByteForByte) {
    TempFolder dir;
    ScriptedHost host;
    slice::writeBatch(host, dir / "film.avi", 3);
    EXPECT_EQ(readWholeFile(dir / "film.bat"),
              "@echo off\r\n"
              "echo ============\r\n"
              "echo  Kerf batch \r\n"
              "echo ============\r\n"
              " \r\n"
              "If Exist \"film.avi\" GOTO pre\r\n"
              " \r\n"
              ":cop\r\n"
              "Copy /b /V \"film.k01\"+\"film.k02\"+\"film.k03\" \"film.avi\"\r\n"
              " \r\n"
              "Choice /c:ON Voulez-vous effacer les tranches,le script et le Lisezmoi.txt ?\r\n"
              "If Errorlevel 2 goto FinFinal\r\n"
              " \r\n"
              ":del\r\n"
              "del \"film\".k*\r\n"
              "If Exist \"film\".d GOTO deld\r\n"
              "goto txt\r\n"
              " \r\n"
              ":deld\r\n"
              "del \"film\".d\r\n"
              "goto txt\r\n"
              " \r\n"
              ":pre\r\n"
              "Choice /c:ON Le fichier existe voulez-vous continuer ? \r\n"
              "If Errorlevel 2 goto FinFinal\r\n"
              "If Errorlevel 1 goto cop\r\n"
              " \r\n"
              ":txt\r\n"
              "If Exist \"lisezmoi.txt\" GOTO deltxt\r\n"
              "goto fin\r\n"
              " \r\n"
              ":deltxt\r\n"
              "del lisezmoi.txt\r\n"
              " \r\n"
              ":Fin\r\n"
              "echo Pensez a effacer le .bat\r\n"
              ":FinFinal\r\n"
              "echo Termine.\r\n");
    // The host logs exactly one line, the batch file's path.
    EXPECT_EQ(host.lines, std::vector<std::string>{dir / "film.bat"});
}

TEST(BatchFile, NamesTheSourceAndEverySliceInOrder) {
    struct Row {
        const char* source;
        int count;
        const char* line6;
        const char* line9;
        const char* line15;
        const char* line20;
    };
    // line6 through line20 are 1-based line numbers, read as lines[5] to lines[19]. A '%' is
    // written doubled so the interpreter does not expand it, while spaces and '&' stay inside the
    // quotes.
    for (auto row : {Row{"film.avi", 1, "If Exist \"film.avi\" GOTO pre", "Copy /b /V \"film.k01\" \"film.avi\"",
                         "del \"film\".k*", "del \"film\".d"},
                     Row{"film.avi", 12, "If Exist \"film.avi\" GOTO pre",
                         "Copy /b /V \"film.k01\"+\"film.k02\"+\"film.k03\"+\"film.k04\"+\"film.k05\"+\"film.k06\"+"
                         "\"film.k07\"+\"film.k08\"+\"film.k09\"+\"film.k10\"+\"film.k11\"+\"film.k12\" \"film.avi\"",
                         "del \"film\".k*", "del \"film\".d"},
                     Row{"README", 2, "If Exist \"README\" GOTO pre",
                         "Copy /b /V \"README.k01\"+\"README.k02\" \"README\"", "del \"README\".k*", "del \"README\".d"},
                     Row{"100%.a b&c", 1, "If Exist \"100%%.a b&c\" GOTO pre",
                         "Copy /b /V \"100%%.k01\" \"100%%.a b&c\"", "del \"100%%\".k*", "del \"100%%\".d"},
                     // Windows' command interpreter reads code page 850, not UTF-8.
                     Row{"été à 100%.avi", 1, "If Exist \"\x82t\x82 \x85 100%%.avi\" GOTO pre",
                         "Copy /b /V \"\x82t\x82 \x85 100%%.k01\" \"\x82t\x82 \x85 100%%.avi\"",
                         "del \"\x82t\x82 \x85 100%%\".k*", "del \"\x82t\x82 \x85 100%%\".d"}}) {
        TempFolder dir;
        ScriptedHost host;
        slice::writeBatch(host, dir / row.source, row.count);
        // The batch file takes the base name that SliceSet::of gives, so "README", which has no
        // extension, yields README.bat.
        auto lines = crlfLines(readWholeFile(dir / (slice::SliceSet::of(row.source).baseName + ".bat")));
        ASSERT_EQ(lines.size(), 38u) << row.source;
        EXPECT_EQ(lines[5], row.line6);
        EXPECT_EQ(lines[8], row.line9);
        EXPECT_EQ(lines[14], row.line15);
        EXPECT_EQ(lines[19], row.line20);
        // These 1-based lines hold a single space whatever the name or count.
        for (int spaceLine : {5, 7, 10, 13, 18, 22, 27, 31, 34})
            EXPECT_EQ(lines[static_cast<std::size_t>(spaceLine - 1)], " ") << spaceLine;
    }
}

// A copy line past the command interpreter's 8,191 characters is cut, and a
// copy cut before its target appends every slice into the first. Many slices
// are copied in steps: the first makes the file, each next one appends to it.
TEST(BatchFile, CopiesManySlicesInStepsThatEachFitALine) {
    // The 196-character base makes each slice name long, so the 2000 slices need many more steps
    // than "film" does.
    for (const std::string& base : {std::string("film"), std::string(196, 'n')}) {
        TempFolder dir;
        ScriptedHost host;
        slice::writeBatch(host, dir / (base + ".avi"), 2000);
        const auto lines = crlfLines(readWholeFile(dir / (base + ".bat")));
        const std::string target = "\"" + base + ".avi\"";
        std::string listed;
        std::size_t steps = 0;
        for (const std::string& line : lines) {
            EXPECT_LT(line.size(), 8191u);
            if (!line.starts_with("Copy "))
                continue;
            // The first step creates the target from its slices. Every later step starts with the
            // target itself followed by "+", so it appends to the target instead of into the first
            // slice.
            const std::string head = steps++ == 0 ? "Copy /b /V " : "Copy /b /V " + target + "+";
            ASSERT_TRUE(line.starts_with(head) && line.ends_with(" " + target)) << line.substr(0, 80);
            // Strips the head and the trailing " target", then rejoins the steps' slice lists with
            // "+", so the lists must add up to every slice once, in order.
            listed += (listed.empty() ? "" : "+") + line.substr(head.size(), line.size() - head.size() - target.size() - 1);
        }
        std::string expected;
        for (int n = 1; n <= 2000; ++n)
            expected += (n > 1 ? "+\"" : "\"") + base + slice::sliceSuffix(n) + "\"";
        EXPECT_EQ(listed, expected);
        EXPECT_GT(steps, 1u);
        // The fixed layout has 38 lines with one copy line, and each further step adds one line:
        // 37 + steps.
        EXPECT_EQ(lines.size(), 37u + steps);
    }
}

TEST(BatchFile, IsSkippedForANameItCannotCarrySafely) {
    const std::string forbidden = "contient des caractères interdits dans un fichier de commandes.";
    const std::string notIn850 =
        "contient des caractères qu'un fichier de commandes Windows ne peut pas représenter.";
    const std::string renamed =
        "désignerait un autre fichier sous Windows (point ou espace final, nom de périphérique).";
    struct Row {
        const char* name;
        const std::string& reason;
    };
    // The first ten names hold a character Windows forbids in a file name, the next five cannot be
    // written in code page 850, and the last five would name another file under Windows.
    for (const Row& row : {Row{"a\"b.avi", forbidden}, Row{"a<b.avi", forbidden}, Row{"a>b.avi", forbidden},
                           Row{"a|b.avi", forbidden}, Row{"a*b.avi", forbidden}, Row{"a?b.avi", forbidden},
                           Row{"a\tb.avi", forbidden}, Row{"a\rb.avi", forbidden}, Row{"a\\b.avi", forbidden},
                           Row{"c:b.avi", forbidden}, Row{"€uro.avi", notIn850}, Row{"日本.avi", notIn850},
                           // A Unicode tag, which the converter drops without an error.
                           Row{"a\U000E0041.avi", notIn850}, Row{"\xE9t\xE9.avi", notIn850},
                           Row{"a\u0080.avi", notIn850}, Row{"film.avi ", renamed}, Row{"film.", renamed},
                           Row{"con.avi", renamed}, Row{"LPT1", renamed}, Row{"Aux .tar.gz", renamed}}) {
        TempFolder dir;
        ScriptedHost host;
        slice::writeBatch(host, dir / row.name, 2);
        // A skipped batch file gives exactly one box with the reason, logs no line and writes
        // nothing to the folder.
        EXPECT_EQ(host.boxes,
                  std::vector<std::string>{"Fichier .bat non créé : le nom \"" + std::string(row.name) + "\" " +
                                           row.reason});
        EXPECT_TRUE(host.lines.empty());
        EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << row.name;
    }
}

TEST_F(EngineTest, SplitGoesOnWithoutTheBatchFileOfAnUnsafeName) {
    for (const std::string base : {"a|b", "€uro"}) {
        emptyFolder();
        host.boxes.clear();
        const std::string source = makeSource(base + ".avi", 120000);
        choices.defaults.batchByDefault = true;
        // The split still ends with "...Ok" and leaves the source, the .d file and three slices,
        // just without a .bat.
        runSplit(source, 10);
        EXPECT_EQ(host.boxes.size(), 1u) << base;
        EXPECT_EQ(host.lastLine(), "...Ok");
        EXPECT_EQ(files(), (std::vector<std::string>{base + ".avi", base + ".d", base + ".k01", base + ".k02",
                                                     base + ".k03"}));
    }
}

TEST_F(EngineTest, BatchFileOrReadmeNamedAsTheSourceLeavesTheSourceAlone) {
    struct Row {
        const char* source;
        std::vector<std::string> files; // besides the slices
    };
    // In the first row the batch file would take the source's name, and in the second the readme
    // would. Each list of expected names includes the source.
    for (const Row& row : {Row{"film.bat", {"film.bat", "film.d", "lisezmoi.txt"}},
                           Row{"lisezmoi.txt", {"lisezmoi.bat", "lisezmoi.d", "lisezmoi.txt"}}}) {
        emptyFolder();
        const std::string source = makeSource(row.source, 120000);
        ScriptedHost fresh;
        slice::SplitEngine engine(fresh, state, programDir / "kerf.exe");
        slice::SplitChoices chosen;
        chosen.defaults.batchByDefault = true;
        chosen.toggles.readmeText = {"x"};
        runSplit(engine, source, 10, {}, chosen);
        // A single box names the source path that the companion would have overwritten.
        EXPECT_EQ(fresh.boxes, std::vector<std::string>{"Fichier " + source +
                                                        " non créé : il remplacerait le fichier découpé."});
        EXPECT_EQ(fresh.lastLine(), "...Ok");
        // The source keeps its pattern bytes, so the companion never replaced it.
        EXPECT_TRUE(readWholeFile(source) == patternBytes(120000)) << row.source;
        std::vector<std::string> companions;
        // Slices are left out by their ".k" in the name, leaving only the source and its
        // companions.
        for (const std::string& name : files())
            if (name.find(".k") == std::string::npos)
                companions.push_back(name);
        EXPECT_EQ(companions, row.files) << row.source;
    }
}

TEST(Readme, IsTheTextThenTheFooter) {
    const std::string rule(28, '=');
    const std::string site = std::string("| ") + slice::kMakerSite + " |";
    // The site line must be exactly as wide as the 28-character rules.
    EXPECT_EQ(site.size(), 28u);
    struct Row {
        std::vector<std::string> text;
        bool countLine;
        std::vector<std::string> lines;
    };
    // countLine puts "Nombre de tranches: 3" in place of one " " line, using the count of 3 passed
    // below. A text of one empty line still writes a readme.
    for (const Row& row :
         {Row{{"Bonjour,", "voici le film"}, true,
              {"Bonjour,", "voici le film", " ", " ", "Nombre de tranches: 3", " ", rule, rule, site, rule}},
          Row{{"Bonjour,", "voici le film"}, false,
              {"Bonjour,", "voici le film", " ", " ", " ", rule, rule, site, rule}},
          Row{{""}, false, {"", " ", " ", " ", rule, rule, site, rule}}}) {
        TempFolder dir;
        ScriptedHost host;
        slice::writeReadme(host, dir / "film.avi", row.text, row.countLine, 3);
        EXPECT_EQ(crlfLines(readWholeFile(dir / "lisezmoi.txt")), row.lines);
        EXPECT_EQ(host.lines, std::vector<std::string>{dir / "lisezmoi.txt"});
    }
}

TEST(Readme, NoTextLeavesAnyReadmeAsItWas) {
    TempFolder dir;
    writeWholeFile(dir / "lisezmoi.txt", "ancien");
    ScriptedHost host;
    // An empty text list writes no readme and logs nothing, so an existing lisezmoi.txt keeps its
    // bytes.
    slice::writeReadme(host, dir / "film.avi", {}, true, 3);
    EXPECT_EQ(readWholeFile(dir / "lisezmoi.txt"), "ancien");
    EXPECT_TRUE(host.lines.empty());
}

TEST(Rebuilder, IsCopiedBesideTheSlicesOrReportedOnce) {
    TempFolder program;
    TempFolder dir;
    writeWholeFile(program / "KerfLite.exe", "console rebuilder");
    struct Row {
        std::string programFolder;
        std::string source;
        bool copied;
    };
    // The rebuilder is copied only when the program folder differs from the source's folder.
    // Otherwise it is not copied and one box is shown.
    for (const Row& row : {Row{program.path(), dir / "film.avi", true}, Row{dir.path(), dir / "film.avi", false},
                           Row{program.path(), program / "film.avi", false}}) {
        // Removed before each row so the check below sees only what this row wrote.
        std::filesystem::remove(dir / "KerfLite.exe");
        ScriptedHost host;
        slice::copyRebuilder(host, row.programFolder, row.source);
        EXPECT_EQ(host.lines, row.copied ? std::vector<std::string>{dir / "KerfLite.exe"} : std::vector<std::string>{});
        EXPECT_EQ(host.boxes, row.copied ? std::vector<std::string>{}
                                         : std::vector<std::string>{"Erreur dans la copie de KerfLite"});
        EXPECT_EQ(readWholeFile(dir / "KerfLite.exe"), row.copied ? "console rebuilder" : "");
    }
    // The program folder's own copy is never altered, including in the row where the source's
    // folder and the program folder are the same.
    EXPECT_EQ(readWholeFile(program / "KerfLite.exe"), "console rebuilder");

    // A source of that name stays itself.
    writeWholeFile(dir / "KerfLite.exe", "source");
    ScriptedHost host;
    // A source that has the rebuilder's name is refused with the same box and keeps its bytes.
    slice::copyRebuilder(host, program.path(), dir / "KerfLite.exe");
    EXPECT_EQ(host.boxes, std::vector<std::string>{"Erreur dans la copie de KerfLite"});
    EXPECT_EQ(readWholeFile(dir / "KerfLite.exe"), "source");
}

TEST(SourceDeletion, LogsOrRaisesAFileError) {
    TempFolder dir;
    writeWholeFile(dir / "film.avi", "x");
    ScriptedHost host;
    slice::deleteSource(host, dir / "film.avi", 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "film.avi"));
    EXPECT_EQ(host.lines, std::vector<std::string>{"Fichier source effacé."});
    // A second deletion of the now-missing source throws FileError and adds no log line.
    EXPECT_THROW(slice::deleteSource(host, dir / "film.avi", 0), platform::FileError);
    EXPECT_EQ(host.lines.size(), 1u);
}

} // namespace
