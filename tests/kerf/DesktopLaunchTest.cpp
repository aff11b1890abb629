// What the desktop does with the entries once written: GLib launches them,
// the defaults they set, and the tree they leave behind when unticked.
#include "ShellFixture.h"

namespace {

using namespace shelltest;

// The desktop really starts the program with every chosen path as one argument,
// blanks and shell characters in the program's folder and in the files included.
TEST_F(ShellIntegrationTest, EntriesStartTheProgramWithEachFileAsOneArgument) {
    if (QStandardPaths::findExecutable("gio").isEmpty())
        GTEST_SKIP() << "gio is not installed";
    const std::string program = fakeProgram();
    const QString first = QString::fromStdString((m_home / "mon fichier 'n' \"x\".d").string());
    const QString second = QString::fromStdString((m_home / "autre fichier.zip").string());
    spit(first.toStdString(), "[Kerf]\n");
    spit(second.toStdString(), "zip");

    kerf::registerScriptType(program, kerf::iconPng("kerf", 48));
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
    EXPECT_EQ(run("xdg-mime", {"query", "default", kerf::kScriptMimeType}), "kerf-script.desktop");
    if (!QStandardPaths::findExecutable("gio").isEmpty()) {
        // GNOME's lookup weighs the globs, so "*.d" is ours rather than D source.
        auto gnome = QProcessEnvironment::systemEnvironment();
        gnome.insert("XDG_CURRENT_DESKTOP", "GNOME");
        EXPECT_EQ(run("xdg-mime", {"query", "filetype", script}, gnome), kerf::kScriptMimeType);
        EXPECT_EQ(run("xdg-mime", {"query", "default", kerf::kScriptMimeType}, gnome), "kerf-script.desktop");
    }

    kerf::unregisterScriptType();
    EXPECT_EQ(run("xdg-mime", {"query", "default", kerf::kScriptMimeType}), "");
}

// Every folder, file (with its bytes) and mode under a folder, but Kerf's own settings.
std::map<std::string, std::string> treeSnapshot(const fs::path& top) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        const std::string name = fs::relative(entry.path(), top).string();
        if (name.rfind(".config/kerf", 0) == 0)
            continue;
        const auto mode = std::to_string(static_cast<int>(entry.symlink_status().permissions()));
        tree[name] = entry.is_directory() ? "folder " + mode : mode + ' ' + testsupport::readWholeFile(entry.path());
    }
    return tree;
}

TEST_F(ShellIntegrationTest, UntickingGivesBackTheTreeAsItWas) {
    const std::string program = fakeProgram();
    const std::pair<const char*, const char*> trees[] = {
        {"nothing", nullptr},
        {"the user's files and empty folders", "with"},
    };
    for (const auto& [label, seeded] : trees) {
        fs::remove_all(m_home / ".config");
        fs::remove_all(m_home / ".local");
        if (seeded) {
            spit(kerf::mimeAppsPath(), "[Added Associations]\ntext/plain=gedit.desktop;\n");
            spit(kerf::thunarActionsPath(), kUserThunarActions);
            spit(m_data / "nautilus/scripts/Compter les mots", "#!/bin/sh\nwc -w \"$@\"\n");
            spit(m_data / "applications/editeur.desktop",
                 "[Desktop Entry]\nType=Application\nName=Editeur\nExec=true %f\nMimeType=text/plain;\n");
            for (const char* folder : {"Thunar/sendto", "mime/packages", "icons/hicolor/48x48/mimetypes",
                                       "kio/servicemenus", "nemo/actions"})
                fs::create_directories(m_data / folder);
            fs::create_directories(m_home / ".config/caja/scripts");
        }
        fs::create_directories(m_home / ".config");
        const auto before = treeSnapshot(m_home);

        kerf::registerContextVerb(program);
        kerf::registerScriptType(program, kerf::iconPng("kerf", 48));
        kerf::addSendToLink(program);
        EXPECT_NE(treeSnapshot(m_home), before);
        kerf::unregisterContextVerb();
        kerf::unregisterScriptType();
        kerf::removeSendToLink(program);

        const auto after = treeSnapshot(m_home);
        for (const auto& [name, content] : after)
            EXPECT_EQ(before.count(name) ? before.at(name) : "(absent)", content) << label << ": " << name;
        for (const auto& [name, content] : before)
            EXPECT_TRUE(after.count(name)) << label << ": " << name << " is gone";
    }
}

// The desktop's lookups name Kerf for script files and for nothing else.
TEST_F(ShellIntegrationTest, KerfOpensNoTypeByDefaultButScripts) {
    if (QStandardPaths::findExecutable("xdg-mime").isEmpty() ||
        QStandardPaths::findExecutable("gio").isEmpty())
        GTEST_SKIP() << "xdg-mime or gio is not installed";
    const std::string program = fakeProgram();
    kerf::registerContextVerb(program);
    kerf::registerScriptType(program, kerf::iconPng("kerf", 48));
    kerf::addSendToLink(program);

    for (const char* desktop : {"", "GNOME", "XFCE", "KDE"}) {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CURRENT_DESKTOP", desktop);
        for (const char* type :
             {"application/octet-stream", "application/zip", "video/mp4", "application/pdf",
              "application/x-cd-image", "text/plain", "inode/directory"}) {
            EXPECT_EQ(run("xdg-mime", {"query", "default", type}, environment)->contains("kerf"), false)
                << desktop << ' ' << type;
            EXPECT_EQ(run("gio", {"mime", type}, environment)->contains("kerf"), false)
                << desktop << ' ' << type;
        }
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
    const auto folder = m_home / "C 50% \"q\" $x l'été";
    fs::create_directories(folder);
    const std::string program = (folder / "kerf.exe").string();
    fs::copy_file(fakeProgram(), program);
    const QString chosen = QString::fromStdString((m_home / "mon %f film.d").string());
    spit(chosen.toStdString(), "[Kerf]\n");

    kerf::registerContextVerb(program);
    kerf::registerScriptType(program, kerf::iconPng("kerf", 48));
    kerf::addSendToLink(program);
    for (const auto& entry : {kerf::scriptTypeEntryPath(), kerf::sendToLinkPath(program)}) {
        expectValid(entry);
        EXPECT_EQ(launch(entry, {chosen}), chosen.toStdString() + "\n") << entry;
    }
    EXPECT_EQ(runScript(kerf::nautilusScriptPath(), "NAUTILUS_SCRIPT_SELECTED_FILE_PATHS",
                        chosen.toStdString() + "\n", {"mon  film.d"}),
              chosen.toStdString() + "\n");
}

} // namespace
