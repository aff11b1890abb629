#include "EngineFixture.h"
#include "slice/SliceSet.h"
#include "tests/common/GeneratedNames.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using namespace slice::testing;
using testsupport::patternBytes;
using testsupport::readWholeFile;
using testsupport::TempFolder;
using testsupport::writeWholeFile;

// A program's full path found on PATH, empty when it is not there.
std::string onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string candidate = std::string(rest.substr(0, colon)) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return {};
}

struct Outcome {
    int status = -1;
    std::string output;
};

// Runs a command in a folder with `input` on its standard input, under
// `timeout`, so that a hung Wine ends instead of holding the suite.
Outcome run(std::vector<std::string> command, const std::string& folder, const std::string& input,
            const std::vector<std::string>& extraEnvironment, int seconds) {
    TempFolder io;
    writeWholeFile(io / "in", input);
    command.insert(command.begin(), {"timeout", "-k", "10", std::to_string(seconds)});
    std::vector<char*> argv;
    for (auto& word : command)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // A display or a locale of the caller would change what Wine does.
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry = *e;
        if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
            !entry.starts_with("LC_") && !entry.starts_with("LANG=") && !entry.starts_with("WINE"))
            environment.emplace_back(entry);
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    const std::string timeoutPath = onPath("timeout");
    const std::string inPath = io / "in";
    const std::string outPath = io / "out";

    const pid_t pid = ::fork();
    if (pid == 0) {
        const int in = ::open(inPath.c_str(), O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || ::chdir(folder.c_str()) != 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
            ::dup2(out, 2) < 0)
            ::_exit(126);
        ::execve(timeoutPath.c_str(), argv.data(), envp.data());
        ::_exit(127);
    }
    Outcome outcome;
    if (pid > 0 && ::waitpid(pid, &outcome.status, 0) == pid && WIFEXITED(outcome.status))
        outcome.status = WEXITSTATUS(outcome.status);
    outcome.output = readWholeFile(outPath);
    return outcome;
}

std::string inCodePage850(std::string text) {
    iconv_t cd = ::iconv_open("CP850", "UTF-8");
    std::string out(text.size(), '\0');
    char* in = text.data();
    char* at = out.data();
    std::size_t inLeft = text.size(), outLeft = out.size();
    const bool done = cd != reinterpret_cast<iconv_t>(-1) &&
                      ::iconv(cd, &in, &inLeft, &at, &outLeft) != static_cast<std::size_t>(-1);
    if (cd != reinterpret_cast<iconv_t>(-1))
        ::iconv_close(cd);
    EXPECT_TRUE(done) << text;
    out.resize(out.size() - outLeft);
    return out;
}

// One Wine prefix, running in a French locale (OEM code page 850) built for
// the test alone, for every batch file of the table.
class FrenchWine {
public:
    bool ready = false;
    std::string why;

    FrenchWine() {
        std::filesystem::create_directory(m_tools / "locales");
        if (onPath("localedef").empty() || !std::filesystem::exists("/usr/share/i18n/locales/fr_FR")) {
            why = "no French locale can be built here (localedef and the locales package are needed)";
            return;
        }
        run({"localedef", "-i", "fr_FR", "-f", "UTF-8", m_tools / "locales/fr_FR.UTF-8"}, m_tools.path(), "",
            {}, 120);
        if (!std::filesystem::exists(m_tools / "locales/fr_FR.UTF-8/LC_CTYPE")) {
            why = "localedef could not build fr_FR.UTF-8";
            return;
        }
        const Outcome boot = run({"wine", "cmd", "/c", "exit"}, m_tools.path(), "", environment(), 300);
        ready = boot.status == 0;
        if (!ready)
            why = "Wine could not make its prefix: " + boot.output;
    }
    ~FrenchWine() { run({"wineserver", "-k"}, m_tools.path(), "", environment(), 60); }
    FrenchWine(const FrenchWine&) = delete;
    FrenchWine& operator=(const FrenchWine&) = delete;

    // Runs the batch file as a double click would: cmd /c in the slices' folder,
    // the file's name between quotes (a bare ";" or "," would cut it), through a
    // one-line batch file of the test's own written in code page 850.
    Outcome cmd(const std::string& folder, const std::string& batchName, const std::string& keys) const {
        std::string name;
        for (char c : batchName)
            name += c == '%' ? std::string("%%") : std::string(1, c);
        writeWholeFile(m_tools / "lance.bat", "@call \"" + inCodePage850(name) + "\"\r\n");
        return run({"wine", "cmd", "/c", "Z:" + m_tools / "lance.bat"}, folder, keys, environment(), 120);
    }

private:
    TempFolder m_tools;

    std::vector<std::string> environment() const {
        return {"WINEPREFIX=" + m_tools / "prefix", "WINEDEBUG=-all",
                "WINEDLLOVERRIDES=mscoree,mshtml=", "LOCPATH=" + m_tools / "locales", "LC_ALL=fr_FR.UTF-8"};
    }
};

TEST_F(EngineTest, BatchFileRebuildsTheSourceUnderWindowsCommandInterpreter) {
    if (onPath("wine").empty())
        GTEST_SKIP()
            << "Wine is not installed: the batch file cannot be run under a Windows command interpreter";
    const FrenchWine wine;
    if (!wine.ready)
        GTEST_SKIP() << wine.why;

    struct Row {
        std::string source;
        std::int64_t size;
        bool staleTarget; // the rebuilt name already there: the batch file asks first
        std::string keys;
        bool deletesTheSet;
        bool smallSlices = false; // 2 KiB slices (the custom size of 3 Ko) instead of 50 Ko
    };
    std::vector<Row> rows = {
        Row{"film.avi", 12 * 51200 - 7, false, "N", false}, Row{"a 100%.avi", 120000, false, "O", true},
        Row{"été ça à.avi", 120000, false, "O", true}, Row{"À bientôt 100%.tar.gz", 120000, true, "OO", true},
        // One copy line of 733 slices was past the interpreter's 8,191 characters.
        Row{"film.avi", 732 * 2048 + 1, false, "N", false, true},
        Row{"film.avi", 1999 * 2048 + 1, false, "O", true, true},
        Row{std::string(196, 'n') + ".avi", 120000, false, "N", false},
    };
    // Three of the names the property test draws, each with a set of 2 KiB slices:
    // Wine is slow to start, so a sample.
    const std::size_t fixed = rows.size();
    for (const std::string& name : testsupport::generatedNames(300, 24, 850))
        rows.push_back(Row{name, 5000, false, "N", false, true});
    std::size_t ran = 0;
    for (const Row& row : rows) {
        if (ran == fixed + 3)
            break;
        SCOPED_TRACE(testing::PrintToString(row.source) + ", " + std::to_string(row.size) + " bytes");
        emptyFolder();
        host = testsupport::ScriptedHost();
        const std::string source = makeSource(row.source, row.size, 7);
        choices.defaults = {true, false, true, false, true};
        choices.toggles.readmeText = {"Bonjour"};
        choices.customValue = 3;
        choices.customUnit = "Ko";
        runSplit(split, source, row.smallSlices ? slice::kCustomPreset : 10, {}, choices);
        const std::string batchName = slice::SliceSet::of(row.source).baseName + ".bat";
        // A drawn name the split refuses, or whose batch file is skipped with its message, has nothing to run.
        if (host.lastLine() != "...Ok" || !std::filesystem::exists(dir / batchName))
            continue;
        ++ran;
        const std::string batch = readWholeFile(dir / batchName);
        for (std::size_t at = 0, end; at < batch.size(); at = end + 2) {
            end = batch.find("\r\n", at);
            EXPECT_LT(end - at, 8191u);
        }
        std::vector<std::string> expected =
            row.deletesTheSet ? std::vector<std::string>{"KerfLite.exe", batchName} : files();
        expected.push_back(row.source);
        std::sort(expected.begin(), expected.end());
        if (row.staleTarget)
            writeWholeFile(source, "ancien");

        const Outcome outcome = wine.cmd(dir.path(), batchName, row.keys);

        ASSERT_TRUE(outcome.status != 124 && outcome.status != 137)
            << "the command interpreter did not end\n"
            << outcome.output;
        EXPECT_TRUE(readWholeFile(source) == patternBytes(row.size, 7)) << outcome.output;
        EXPECT_EQ(files(), expected) << outcome.output;
        EXPECT_EQ(outcome.output.find("Le fichier existe voulez-vous continuer ?") != std::string::npos,
                  row.staleTarget)
            << outcome.output;
    }
    EXPECT_EQ(ran, fixed + 3);
}

} // namespace
