/*
 * Installs the build once into a fresh prefix whose name holds a blank and accented letters, then
 * checks what landed there and that the installed programs run. The Installed fixture does the
 * install in its suite setup and turns a failed install into a failure of each test. run starts a
 * program through QProcess with its standard input fed and its two output channels merged, and
 * slurp reads a whole file. Tests that start the window program give it an offscreen platform and
 * a home of its own through windowProgramEnvironment, and they kill what they started.
 */
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <csignal>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// exitCode stays -1 when the program did not exit normally, for example when it crashed or was
// killed; output holds standard output and error interleaved.
struct Result {
    int exitCode = -1;
    std::string output;
};

// All of input is written and the write channel closed, so a program reading standard input
// reaches end of file instead of waiting; an empty input gives end of file at once. An empty
// folder keeps the test's own working folder. The wait lasts at most 120 seconds.
Result run(const QString& program, const QStringList& arguments, const std::string& input = {},
           const fs::path& folder = {}) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.empty())
        process.setWorkingDirectory(QString::fromStdString(folder.string()));
    process.start(program, arguments);
    process.write(input.data(), static_cast<qint64>(input.size()));
    process.closeWriteChannel();
    process.waitForFinished(120000);
    // exitCode() only means something after a normal exit, so any other end is reported as -1.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAll().toStdString()};
}

// An unreadable or missing file gives an empty string, which then fails the comparison that uses
// it.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// One installation into a new prefix for every test of the program.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The root is named after the process id, so two test programs running at once do not
        // share it. Anything left from an earlier run with the same id is removed first.
        s_root = fs::temp_directory_path() / ("kerf-install-" + std::to_string(::getpid()));
        fs::remove_all(s_root);
        // The blank and the accented letters in the prefix make every installed path, launcher and
        // menu entry prove that it survives quoting.
        s_prefix = s_root / "préfixe à blancs";
        s_install = run(CMAKE_COMMAND_PATH,
                        {"--install", KERF_BUILD_DIR, "--prefix", QString::fromStdString(s_prefix.string())});
    }
    static void TearDownTestSuite() { fs::remove_all(s_root); }
    // The install result is kept, so each test fails on its own and shows cmake's output.
    void SetUp() override { ASSERT_EQ(s_install.exitCode, 0) << s_install.output; }

    static inline fs::path s_root;
    static inline fs::path s_prefix;
    static inline Result s_install;
};

TEST_F(Installed, ProgramsLiveTogetherWithTheirHelpAndLaunchersPointThere) {
    for (const char* name : {"kerf.exe", "KerfLite.exe", "upkeep.exe", "kerf.hlp"})
        EXPECT_TRUE(fs::is_regular_file(s_prefix / "lib/kerf" / name)) << name;
    // canonical follows every link, so a chain of links or a relative link passes as long as it
    // ends on the same file.
    EXPECT_EQ(fs::canonical(s_prefix / "bin/kerf"), fs::canonical(s_prefix / "lib/kerf/kerf.exe"));
    EXPECT_EQ(fs::canonical(s_prefix / "bin/kerflite"), fs::canonical(s_prefix / "lib/kerf/KerfLite.exe"));
    for (const char* page : {"kerf.1.gz", "kerflite.1.gz"}) {
        // The page path goes in as $0, so the blanks in the prefix need no quoting inside the
        // script. Exactly one .SH DESCRIPTION line gives the output "1\n".
        const Result text =
            run("sh", {"-c", "gzip -dc \"$0\" | grep -c '^\\.SH DESCRIPTION'",
                       QString::fromStdString((s_prefix / "share/man/man1" / page).string())});
        EXPECT_EQ(text.output, "1\n") << page;
    }
}

// The pages name only windows and menus the program has, and man cuts no French
// word with another language's hyphenation, whatever the terminal's width.
TEST_F(Installed, ManualPagesNameRealWindowsAndCutNoWord) {
    std::string program = slurp(s_prefix / "lib/kerf/kerf.exe");
    // The name searched in the program's bytes has no '&'. Stripping the ampersands from the
    // program's bytes lets a label written with shortcut marks still match.
    std::erase(program, '&');
    for (const char* page : {"kerf.1.gz", "kerflite.1.gz"}) {
        const QString path = QString::fromStdString((s_prefix / "share/man/man1" / page).string());
        std::string source = run("sh", {"-c", "gzip -dc \"$0\"", path}).output;
        // Newlines become spaces, so a name that the page source breaks across lines is still
        // found between its quotes.
        std::replace(source.begin(), source.end(), '\n', ' ');
        // « is two bytes in UTF-8, followed by a space, so the name starts 3 bytes after open.
        // With "« Ab »" at open 0, close is 5 and the length 5-0-3 gives "Ab".
        for (std::size_t open = source.find("« "); open != std::string::npos; open = source.find("« ", open + 1)) {
            const std::size_t close = source.find(" »", open);
            ASSERT_NE(close, std::string::npos) << page;
            const std::string name = source.substr(open + 3, close - open - 3);
            EXPECT_NE(program.find(name), std::string::npos) << page << ": « " << name << " »";
        }
        // A line ending in a letter and then an ASCII hyphen or U+2010 marks a word cut at the
        // line's end. grep -c still prints 0 when nothing matches, though it then exits 1, so only
        // the output is compared.
        for (int width : {40, 50, 60, 70, 80}) {
            const Result text = run("sh", {"-c", "MANWIDTH=$1 man -l \"$0\" | grep -c '[[:alpha:]][-‐]$'", path,
                                           QString::number(width)});
            EXPECT_EQ(text.output, "0\n") << page << " at " << width << " columns";
        }
    }
}

TEST_F(Installed, DesktopFilesPassTheirCheckers) {
    const fs::path share = s_prefix / "share";
    const std::string entry = slurp(share / "applications/fr.zt.kerf.desktop");
    // The entry must sit under Utility and declare no MimeType, so the menu entry is offered for
    // no file type.
    EXPECT_NE(entry.find("\nCategories=Utility;\n"), std::string::npos) << entry;
    EXPECT_EQ(entry.find("MimeType"), std::string::npos) << "the menu entry opens no type by default";
    const std::pair<const char*, QStringList> checkers[] = {
        {"desktop-file-validate",
         {QString::fromStdString((share / "applications/fr.zt.kerf.desktop").string())}},
        {"appstreamcli",
         {"validate", "--no-net",
          QString::fromStdString((share / "metainfo/fr.zt.kerf.metainfo.xml").string())}},
    };
    // A validator missing from PATH counts as a failure, not a skip.
    for (const auto& [tool, arguments] : checkers) {
        const QString program = QStandardPaths::findExecutable(tool);
        if (program.isEmpty()) {
            ADD_FAILURE() << tool << " is not installed";
            continue;
        }
        const Result check = run(program, arguments);
        EXPECT_EQ(check.exitCode, 0) << tool << ": " << check.output;
    }
    EXPECT_TRUE(fs::is_regular_file(share / "icons/hicolor/scalable/apps/kerf.svg"));
    // A missing or unreadable PNG gives a null image of size 0×0, so each size also proves that
    // the file exists.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const auto png =
            share / "icons/hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps/kerf.png";
        EXPECT_EQ(QImage(QString::fromStdString(png.string())).size(), QSize(size, size)) << png;
    }
}

// A started window program draws offscreen and keeps its settings in a home of its own.
QProcessEnvironment windowProgramEnvironment(const fs::path& home) {
    // Settings go under home/.config because XDG_CONFIG_HOME is set there as well as HOME.
    fs::create_directories(home);
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("HOME", QString::fromStdString(home.string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home / ".config").string()));
    return environment;
}

// The pids of running processes whose program is the file.
std::vector<int> processesOf(const fs::path& program) {
    std::vector<int> pids;
    std::error_code error;
    // Only all-digit entries of /proc are processes, and each one's exe link names the binary it
    // runs. A link that cannot be read yields an empty path that never matches. program must be
    // canonical to compare equal to the link's resolved target.
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (fs::read_symlink(entry.path() / "exe", error) == program)
            pids.push_back(std::stoi(name));
    }
    return pids;
}

// The menu entry starts the installed program though its folder is not on PATH.
TEST_F(Installed, MenuEntryStartsTheInstalledProgram) {
    const fs::path entry = s_prefix / "share/applications/fr.zt.kerf.desktop";
    // The absolute launcher path must be in double quotes, because the prefix has a blank in it.
    EXPECT_NE(slurp(entry).find("\nExec=\"" + (s_prefix / "bin/kerf").string() + "\" %f\n"), std::string::npos);
    const QString gio = QStandardPaths::findExecutable("gio");
    if (gio.isEmpty())
        GTEST_SKIP() << "gio is not installed";
    QProcess launch;
    auto environment = windowProgramEnvironment(s_root / "menu-home");
    // A PATH of system folders only, so the entry can start the program through nothing but its
    // absolute path.
    environment.insert("PATH", "/usr/bin:/bin");
    launch.setProcessEnvironment(environment);
    // The program inherits gio's output: a file, so that it outlives gio without a broken pipe.
    const fs::path output = s_root / "gio-launch.txt";
    launch.setProcessChannelMode(QProcess::MergedChannels);
    launch.setStandardOutputFile(QString::fromStdString(output.string()));
    launch.start(gio, {"launch", QString::fromStdString(entry.string())});
    ASSERT_TRUE(launch.waitForFinished(20000)) << "gio launch hangs";
    EXPECT_EQ(launch.exitCode(), 0) << slurp(output);
    const fs::path program = fs::canonical(s_prefix / "lib/kerf/kerf.exe");
    std::vector<int> started;
    // Polls up to 200 times every 25 ms, about 5 seconds, because the program may still be
    // starting after gio has returned.
    for (int i = 0; i < 200 && started.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
        started = processesOf(program);
    }
    EXPECT_EQ(started.size(), 1u) << "the menu entry started no program: " << slurp(output);
    // Killed so that the program does not outlive the suite, whose teardown removes its folder.
    for (int pid : started)
        ::kill(pid, SIGKILL);
}

// A file split by the engine comes back whole through the installed console rebuilder.
TEST_F(Installed, InstalledKerfLiteRebuildsASplitFile) {
    const fs::path folder = s_root / "tranches";
    fs::create_directories(folder);
    // 3 * 1457664 + 12345 = 4385337 bytes. Each byte is (i*7919)>>3 cut to 8 bits: i=1 gives 989,
    // stored as 221.
    std::string bytes(3 * 1457664 + 12345, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7919) >> 3);
    std::ofstream(folder / "film.avi", std::ios::binary) << bytes;

    const Result split = run(KERF_BUILD_DIR "/tests-bin/kerf_bench",
                             {"split", QString::fromStdString((folder / "film.avi").string()), "4"});
    ASSERT_EQ(split.exitCode, 0) << split.output;
    // The original is removed, so the file compared afterwards can only have come from the
    // rebuilder.
    fs::remove(folder / "film.avi");
    // The rebuilder runs in the folder of pieces and reads its answers "film" and "O" from
    // standard input, one per line.
    const Result join =
        run(QString::fromStdString((s_prefix / "bin/kerflite").string()), {}, "film\nO\n", folder);
    EXPECT_EQ(join.exitCode, 0) << join.output;
    EXPECT_TRUE(slurp(folder / "film.avi") == bytes) << join.output;
}

// Started through its launcher, the installed window program runs from the
// folder that holds its help and the console rebuilder it copies.
TEST_F(Installed, InstalledKerfStartsFromItsOwnFolder) {
    QProcess kerf;
    kerf.setProcessEnvironment(windowProgramEnvironment(s_root / "home"));
    kerf.start(QString::fromStdString((s_prefix / "bin/kerf").string()), {});
    ASSERT_TRUE(kerf.waitForStarted());
    const fs::path exe = "/proc/" + std::to_string(kerf.processId()) + "/exe";
    std::error_code error;
    // The link is polled until it can be read, for at most 100 × 20 ms.
    for (int i = 0; i < 100 && fs::read_symlink(exe, error) == fs::path(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const fs::path folder = fs::read_symlink(exe, error).parent_path();
    // Still running after a while: it found its libraries, plugins and windows.
    EXPECT_FALSE(kerf.waitForFinished(1500)) << kerf.readAll().toStdString();
    kerf.kill();
    kerf.waitForFinished();
    // The folder is compared in canonical form, because the exe link of a process holds a resolved
    // path.
    EXPECT_EQ(folder, fs::canonical(s_prefix / "lib/kerf"));
    for (const char* name : {"kerf.hlp", "KerfLite.exe", "upkeep.exe"})
        EXPECT_TRUE(fs::is_regular_file(folder / name)) << name;
}

} // namespace
