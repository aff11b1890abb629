// What the desktop does with the entries once written: GLib launches them,
// the defaults they set, and the tree they leave behind when unticked.
#include "ShellFixture.h"

#include <sys/stat.h>

namespace {

using namespace shelltest;

// The desktop really starts the program with every chosen path as one argument,
// blanks and shell characters in the program's folder and in the files included.
TEST_F(ShellIntegrationTest, EntriesStartTheProgramWithEachFileAsOneArgument) {
    // gio launch runs an entry the way the desktop does. The expected outputs are each path on its
    // own line, so a path split at its blanks or quotes would show up as extra lines.
    if (QStandardPaths::findExecutable("gio").isEmpty())
        GTEST_SKIP() << "gio is not installed";
    const std::string program = fakeProgram();
    const QString first = QString::fromStdString((m_home / "mon fichier 'n' \"x\".d").string());
    const QString second = QString::fromStdString((m_home / "autre fichier.zip").string());
    spit(first.toStdString(), "[Kerf]\n");
    spit(second.toStdString(), "zip");

    kerf::registerScriptType(program, kerf::iconPng("kerf", 48));
    // The type entry is given one file and the send-to link two. Each file must come back as
    // exactly one line, in the order it was given.
    EXPECT_EQ(launch(kerf::scriptTypeEntryPath(), {first}), first.toStdString() + "\n");
    kerf::addSendToLink(program);
    EXPECT_EQ(launch(kerf::sendToLinkPath(program), {second, first}),
              second.toStdString() + "\n" + first.toStdString() + "\n");
}

TEST_F(ShellIntegrationTest, TheDesktopOpensScriptFilesWithKerfOnceTicked) {
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty())
        GTEST_SKIP() << "xdg-mime is not installed";
    const std::string program = fakeProgram();
    const QString script = QString::fromStdString((m_home / "film.d").string());
    spit(script.toStdString(), "[Kerf]\n");

    kerf::registerScriptType(program, kerf::iconPng("kerf", 48));
    // Registering alone must make xdg-mime name Kerf's script entry as the default for the type.
    EXPECT_EQ(run("xdg-mime", {"query", "default", kerf::kScriptMimeType}), "kerf-script.desktop");
    if (!QStandardPaths::findExecutable("gio").isEmpty()) {
        // GNOME's lookup weighs the globs, so "*.d" is ours rather than D source.
        auto gnome = QProcessEnvironment::systemEnvironment();
        gnome.insert("XDG_CURRENT_DESKTOP", "GNOME");
        EXPECT_EQ(run("xdg-mime", {"query", "filetype", script}, gnome), kerf::kScriptMimeType);
        EXPECT_EQ(run("xdg-mime", {"query", "default", kerf::kScriptMimeType}, gnome), "kerf-script.desktop");
        // GTK file managers show the icon the database names, found in the hicolor theme's mimetypes.
        EXPECT_NE(run("gio", {"info", "-a", "standard::icon", script})
                      ->indexOf("standard::icon: application-x-kerf-script,"),
                  -1);
        // The icons list of the user's mime database must map the type to its icon name.
        EXPECT_NE(testsupport::readWholeFile(m_data / "mime/icons")
                      .find("application/x-kerf-script:application-x-kerf-script\n"),
                  std::string::npos);
        EXPECT_EQ(fs::path(kerf::scriptIconPath()),
                  m_data / "icons/hicolor/48x48/mimetypes/application-x-kerf-script.png");
    }

    // Once the type is unregistered, xdg-mime prints nothing for it, which means no list it reads
    // still names a default.
    kerf::unregisterScriptType();
    EXPECT_EQ(run("xdg-mime", {"query", "default", kerf::kScriptMimeType}), "");
}

// Every folder, file (with its bytes), mode and link under a folder, but Kerf's own settings.
std::map<std::string, std::string> treeSnapshot(const fs::path& top) {
    // Names are relative to top, so two homes at different paths compare equal. Anything under
    // .config/kerf is skipped. symlink_status keeps a link as a link, recording only its target
    // text, so a link replaced by a file with the same bytes counts as a change. The mode is
    // stored as an integer: 0600 gives 384.
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        const std::string name = fs::relative(entry.path(), top).string();
        if (name.rfind(".config/kerf", 0) == 0)
            continue;
        const auto status = entry.symlink_status();
        const auto mode = std::to_string(static_cast<int>(status.permissions()));
        if (fs::is_symlink(status))
            tree[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (fs::is_directory(status))
            tree[name] = "folder " + mode;
        else
            tree[name] = mode + ' ' + testsupport::readWholeFile(entry.path());
    }
    return tree;
}

// The comparison runs both ways. A name new in actual is reported against "(absent)", and a name
// expected but missing from actual is reported as gone. The label names the case in each failure.
void expectSameTree(const std::map<std::string, std::string>& expected,
                    const std::map<std::string, std::string>& actual, const std::string& label) {
    for (const auto& [name, content] : actual)
        EXPECT_EQ(expected.count(name) ? expected.at(name) : "(absent)", content) << label << ": " << name;
    for (const auto& [name, content] : expected)
        EXPECT_TRUE(actual.count(name)) << label << ": " << name << " is gone";
}

// Points the desktop's folders at another home of the test.
void useHome(const fs::path& home) {
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
}

// A lived-in home: the user's own choices, actions, entries and folders, the
// lists kept in a dotfiles folder behind links, one of them private, in CRLF,
// naming another program for Kerf's type; a uca.xml identical to the system's.
void seedLivedInHome(const fs::path& home, const std::string& systemActions) {
    // The mimeapps.list is private (owner read and write only), written with CRLF endings, and
    // already names other.desktop for Kerf's type. The two config files are links into dotfiles,
    // so writing through them must keep the link, the mode and the content. The empty folders are
    // part of the tree that both homes share.
    const fs::path data = home / ".local/share";
    const fs::path dotfiles = home / "dotfiles";
    spit(dotfiles / "mimeapps.list", "[Added Associations]\r\ntext/plain=gedit.desktop;\r\n\r\n"
                                     "[Default Applications]\r\napplication/x-kerf-script=other.desktop;\r\n");
    fs::permissions(dotfiles / "mimeapps.list", fs::perms::owner_read | fs::perms::owner_write);
    spit(dotfiles / "uca.xml", systemActions);
    fs::create_directories(home / ".config/Thunar");
    // The targets are relative: the first resolves from .config, the second goes up two levels
    // from .config/Thunar, and both land in home/dotfiles.
    fs::create_symlink("../dotfiles/mimeapps.list", home / ".config/mimeapps.list");
    fs::create_symlink("../../dotfiles/uca.xml", home / ".config/Thunar/uca.xml");
    spit(data / "nautilus/scripts/Compter les mots", "#!/bin/sh\nwc -w \"$@\"\n");
    spit(data / "applications/editeur.desktop",
         "[Desktop Entry]\nType=Application\nName=Editeur\nExec=true %f\nMimeType=text/plain;\n");
    for (const char* folder :
         {"Thunar/sendto", "mime/packages", "icons/hicolor/48x48/mimetypes", "kio/servicemenus", "nemo/actions"})
        fs::create_directories(data / folder);
    fs::create_directories(home / ".config/caja/scripts");
}

// Another program registers its own type, with its default application, and
// rebuilds the desktop's caches.
void otherProgramRegisters(const fs::path& home) {
    // Adds a type matched by *.autre and an entry that opens it. It then rebuilds the user's mime
    // and desktop caches, so that both caches name them.
    const fs::path data = home / ".local/share";
    spit(data / "mime/packages/autre.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"application/x-autre\"><comment>Autre</comment>"
         "<glob pattern=\"*.autre\"/></mime-type>\n</mime-info>\n");
    spit(data / "applications/autre.desktop",
         "[Desktop Entry]\nType=Application\nName=Autre\nExec=true %f\nMimeType=application/x-autre;\n");
    run("update-mime-database", {QString::fromStdString((data / "mime").string())});
    run("update-desktop-database", {QString::fromStdString((data / "applications").string())});
}

TEST_F(ShellIntegrationTest, UntickingGivesBackTheTreeAsItWas) {
    const std::string program = fakeProgram();
    // The same actions text serves as the system-wide uca.xml, found through XDG_CONFIG_DIRS, and
    // as the user's own copy in the lived-in rows.
    const std::string systemActions = kUserThunarActions;
    spit(m_home / "xdg/Thunar/uca.xml", systemActions);
    ::setenv("XDG_CONFIG_DIRS", (m_home / "xdg").c_str(), 1);
    struct Row {
        const char* label;
        bool livedIn;
        bool otherProgram;
    };
    const Row rows[] = {
        {"an empty home", false, false},
        {"a lived-in home", true, false},
        {"an empty home, another program registering in between", false, true},
        {"a lived-in home, another program registering in between", true, true},
    };
    // Each row builds two homes that start identical. Only avec gets Kerf's three registrations.
    // In otherProgram rows, the other program registers in sans beforehand and in avec while
    // Kerf's entries are present, so avec's caches are rebuilt over Kerf's files. After unticking,
    // avec must equal sans.
    for (const auto& row : rows) {
        // The home Kerf ticks and unticks in, and the same home where only the other program came.
        const fs::path withKerf = m_home / "avec";
        const fs::path without = m_home / "sans";
        for (const auto& home : {withKerf, without}) {
            // Both homes are rebuilt for each row, so nothing left over from one row can hide a
            // change in the next.
            fs::remove_all(home);
            fs::create_directories(home / ".config");
            if (row.livedIn)
                seedLivedInHome(home, systemActions);
        }
        // useHome changes the process environment. sans is current while the other program
        // registers there, then avec is made current before Kerf's calls, which go to the current
        // home.
        useHome(without);
        if (row.otherProgram)
            otherProgramRegisters(without);
        useHome(withKerf);

        kerf::registerContextVerb(program);
        kerf::registerScriptType(program, kerf::iconPng("kerf", 48));
        kerf::addSendToLink(program);
        // Registering must change the tree; otherwise an equal tree after unticking would prove
        // nothing.
        EXPECT_NE(treeSnapshot(withKerf), treeSnapshot(without)) << row.label;
        if (row.livedIn) {
            EXPECT_TRUE(fs::is_symlink(kerf::mimeAppsPath())) << row.label;
            // fs::status follows the link, so the mode checked is that of the dotfiles file; it
            // must still be owner read and write only after Kerf has written its default.
            EXPECT_EQ(fs::status(kerf::mimeAppsPath()).permissions(), fs::perms::owner_read | fs::perms::owner_write)
                << row.label;
        }
        if (row.otherProgram)
            otherProgramRegisters(withKerf);
        kerf::unregisterContextVerb();
        kerf::unregisterScriptType();
        kerf::removeSendToLink(program);

        // sans is the expected tree: it holds no Kerf pieces and, in otherProgram rows, the other
        // program's cache entries.
        expectSameTree(treeSnapshot(without), treeSnapshot(withKerf), row.label);
        // The caches rebuilt after Kerf's removal must still map *.autre to its type and that type
        // to autre.desktop.
        if (row.otherProgram && !QStandardPaths::findExecutable("gio").isEmpty()) {
            const QString file = QString::fromStdString((m_home / "fichier.autre").string());
            spit(file.toStdString(), "x");
            EXPECT_NE(run("gio", {"info", "-a", "standard::content-type", file})->indexOf("application/x-autre"), -1)
                << row.label;
            EXPECT_NE(run("gio", {"mime", "application/x-autre"})->indexOf("autre.desktop"), -1) << row.label;
        }
    }
    ::unsetenv("XDG_CONFIG_DIRS");
}

// Pressing Ok again with nothing changed leaves the desktop's caches alone, Kerf's and the user's.
TEST_F(ShellIntegrationTest, NothingChangedRebuildsNoCache) {
    if (QStandardPaths::findExecutable("update-desktop-database").isEmpty())
        GTEST_SKIP() << "update-desktop-database is not installed";
    spit(m_data / "applications/editeur.desktop",
         "[Desktop Entry]\nType=Application\nName=Editeur\nExec=true %f\nMimeType=text/plain;\n");
    run("update-desktop-database", {QString::fromStdString((m_data / "applications").string())});
    // The inode plus the modification time to the nanosecond: a rewrite in place changes the time
    // and a replacement by rename changes the inode, so equal strings mean the cache was left
    // alone.
    const auto identity = [](const fs::path& file) {
        struct stat entry {};
        ::stat(file.c_str(), &entry);
        return std::to_string(entry.st_ino) + ' ' + std::to_string(entry.st_mtim.tv_sec) + '.' +
               std::to_string(entry.st_mtim.tv_nsec);
    };
    const fs::path caches[] = {m_data / "applications/mimeinfo.cache", m_data / "mime/mime.cache"};
    const std::string program = fakeProgram();

    // Before anything is registered, only mimeinfo.cache is checked, built just above by
    // update-desktop-database.
    const std::string before = identity(caches[0]);
    kerf::unregisterScriptType();
    EXPECT_EQ(identity(caches[0]), before) << "untick with nothing registered";

    kerf::registerScriptType(program, kerf::iconPng("kerf", 48));
    const std::string ticked[] = {identity(caches[0]), identity(caches[1])};
    // A second identical registration must leave both caches with the inode and time they had
    // after the first.
    kerf::registerScriptType(program, kerf::iconPng("kerf", 48));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(identity(caches[i]), ticked[i]) << caches[i];
}

// The desktop's lookups name Kerf for script files and for nothing else.
TEST_F(ShellIntegrationTest, KerfOpensNoTypeByDefaultButScripts) {
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty() ||
        QStandardPaths::findExecutable("gio").isEmpty())
        GTEST_SKIP() << "xdg-mime or gio is not installed";
    // All three registrations are made, so none of them may add Kerf for a common type.
    const std::string program = fakeProgram();
    kerf::registerContextVerb(program);
    kerf::registerScriptType(program, kerf::iconPng("kerf", 48));
    kerf::addSendToLink(program);

    // GLib answers for every type; xdg-mime, a slow script over the same lists, for Kerf's type alone.
    for (const char* desktop : {"", "GNOME", "XFCE", "KDE"}) {
        auto environment = QProcessEnvironment::systemEnvironment();
        // The empty value stands for a session that names no desktop.
        environment.insert("XDG_CURRENT_DESKTOP", desktop);
        for (const char* type :
             {"application/octet-stream", "application/zip", "video/mp4", "application/pdf",
              "application/x-cd-image", "text/plain", "inode/directory"})
            EXPECT_EQ(run("gio", {"mime", type}, environment)->contains("kerf"), false)
                << desktop << ' ' << type;
        // Kerf's script type must still default to Kerf's entry under every desktop setting.
        EXPECT_EQ(run("xdg-mime", {"query", "default", kerf::kScriptMimeType}, environment),
                  "kerf-script.desktop")
            << desktop;
    }
}

// GLib loads and runs the entries whatever the program's folder is called,
// and the script file managers' entries run it too.
TEST_F(ShellIntegrationTest, EntriesWorkFromAFolderWithPercentQuotesAndAccents) {
    if (QStandardPaths::findExecutable("gio").isEmpty())
        GTEST_SKIP() << "gio is not installed";
    // The folder name holds a blank, a percent sign, double quotes, a dollar sign, an apostrophe
    // and accents. % is special in a desktop entry's Exec line; the quotes and $ are special to
    // shells.
    const auto folder = m_home / "C 50% \"q\" $x l'été";
    fs::create_directories(folder);
    const std::string program = (folder / "kerf.exe").string();
    fs::copy_file(fakeProgram(), program);
    // The file name holds "%f", so a field code inside a path must pass through as plain text.
    const QString chosen = QString::fromStdString((m_home / "mon %f film.d").string());
    spit(chosen.toStdString(), "[Kerf]\n");

    kerf::registerContextVerb(program);
    kerf::registerScriptType(program, kerf::iconPng("kerf", 48));
    kerf::addSendToLink(program);
    for (const auto& entry : {kerf::scriptTypeEntryPath(), kerf::sendToLinkPath(program)}) {
        expectValid(entry);
        EXPECT_EQ(launch(entry, {chosen}), chosen.toStdString() + "\n") << entry;
    }
    // The argument passed differs from the chosen name, yet the output must be the full chosen
    // path, so the script must take it from NAUTILUS_SCRIPT_SELECTED_FILE_PATHS.
    EXPECT_EQ(runScript(kerf::nautilusScriptPath(), "NAUTILUS_SCRIPT_SELECTED_FILE_PATHS",
                        chosen.toStdString() + "\n", {"mon  film.d"}),
              chosen.toStdString() + "\n");
}

} // namespace

namespace {

using namespace shelltest;

// Run by TwoCopiesPressingOkAtOnceLoseNothing in processes of their own.
TEST(DISABLED_SecondCopy, TicksEverything) {
    kerftest::app();
    // The home and the program come from environment variables set by the parent test; a normal
    // run skips this test because it is disabled.
    useHome(std::getenv("KERF_SECOND_COPY_HOME"));
    const std::string program = std::getenv("KERF_SECOND_COPY_PROGRAM");
    kerf::registerContextVerb(program);
    kerf::registerScriptType(program, kerf::iconPng("kerf", 48));
    kerf::addSendToLink(program);
}

// In each of three rounds, two processes of this same test binary run the disabled test at once in
// one home. After both exit, the parent unregisters everything, and the home must again equal its
// snapshot from before, so nothing the two racing copies wrote is left behind.
TEST_F(ShellIntegrationTest, TwoCopiesPressingOkAtOnceLoseNothing) {
    const fs::path home = m_home / "maison";
    fs::create_directories(home / ".config");
    // The parent uses the copies' home, so its unregister calls reach what they wrote.
    useHome(home);
    const std::string program = fakeProgram();
    const auto before = treeSnapshot(home);
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KERF_SECOND_COPY_HOME", QString::fromStdString(home.string()));
    environment.insert("KERF_SECOND_COPY_PROGRAM", QString::fromStdString(program));
    for (int round = 0; round < 3; ++round) {
        QProcess copies[2];
        for (auto& copy : copies) {
            copy.setProcessEnvironment(environment);
            copy.setProcessChannelMode(QProcess::MergedChannels);
            // /proc/self/exe is the running test binary; the filter and the flag together make it
            // run only the disabled second copy.
            copy.start("/proc/self/exe",
                       {"--gtest_also_run_disabled_tests", "--gtest_filter=DISABLED_SecondCopy.TicksEverything"});
        }
        for (auto& copy : copies) {
            // ASSERT ends the test if a copy runs past 20 seconds. A nonzero exit shows that
            // copy's merged output.
            ASSERT_TRUE(copy.waitForFinished(20000)) << "a copy hangs";
            EXPECT_EQ(copy.exitCode(), 0) << copy.readAll().toStdString();
        }
        kerf::unregisterContextVerb();
        kerf::unregisterScriptType();
        kerf::removeSendToLink(program);
        expectSameTree(before, treeSnapshot(home), "round " + std::to_string(round));
    }
}

} // namespace
