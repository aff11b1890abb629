#include "kerf/desktop/ShellIntegration.h"
#include "kerf/Icons.h"
#include "kerf/desktop/DesktopEntry.h"
#include "kerf/desktop/FileManagerActions.h"
#include "kerf/desktop/FreedesktopShell.h"
#include "kerf/desktop/MimeDefaults.h"
#include "kerf/desktop/Settings.h"
#include "kerf/desktop/ThunarActions.h"
#include "platform/FileError.h"

#include "TestApp.h"
#include "tests/common/WholeFile.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <thread>

namespace fs = std::filesystem;
using kerf::RegistryRoot;

namespace {

void spit(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::optional<std::string> classesDefault(const std::string& key) {
    auto value = platform::Registry(RegistryRoot::ClassesRoot).value(key, "");
    if (!value)
        return std::nullopt;
    return value->text;
}

// Runs a freedesktop tool; nothing when it is not installed.
std::optional<QString>
run(const QString& tool, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// What the desktop's own checker finds wrong in an entry, where it is installed.
void expectValid(const std::string& entry) {
    if (auto problems = run("desktop-file-validate", {QString::fromStdString(entry)})) {
        EXPECT_EQ(problems->toStdString(), "") << entry;
    }
}

class ShellIntegrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        kerftest::app();
        m_home = kerftest::freshHome(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_data = m_home / ".local/share";
    }
    void TearDown() override { fs::remove_all(m_home); }

    // A stand-in program in a folder with blanks and shell characters, which
    // writes each argument it gets on a line of its own.
    std::string fakeProgram() {
        auto folder = m_home / "Mes Programmes $HOME `id` l'été";
        const std::string out = (m_home / "arguments").string();
        spit(folder / "kerf.exe", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out +
                                      ".tmp'\nmv '" + out + ".tmp' '" + out + ".txt'\n");
        fs::permissions(folder / "kerf.exe", fs::perms::owner_all);
        return (folder / "kerf.exe").string();
    }
    // The arguments the stand-in program got when `gio launch` ran a desktop entry.
    std::optional<std::string> launch(const std::string& entry, const QStringList& files) {
        fs::remove(m_home / "arguments.txt");
        if (!run("gio", QStringList{"launch", QString::fromStdString(entry)} + files))
            return std::nullopt;
        for (int i = 0; i < 200 && !fs::exists(m_home / "arguments.txt"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        return testsupport::readWholeFile(m_home / "arguments.txt");
    }

    fs::path m_home;
    fs::path m_data;
};

const char* kUserThunarActions = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n"
                                 "\t<icon>utilities-terminal</icon>\n\t<name>Terminal ici</name>\n"
                                 "\t<unique-id>1-1</unique-id>\n\t<command>exo-open %f</command>\n"
                                 "\t<patterns>*</patterns>\n\t<directories/>\n</action>\n</actions>\n";

// The action names of a uca.xml, which must parse as XML.
std::vector<std::string> thunarActionNames(const fs::path& file) {
    QXmlStreamReader xml(QString::fromStdString(testsupport::readWholeFile(file)));
    std::vector<std::string> names;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("name"))
            names.push_back(xml.readElementText().toStdString());
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return names;
}

TEST_F(ShellIntegrationTest, ContextVerbIsEachFileManagersMenuItem) {
    kerf::registryWriteText(RegistryRoot::ClassesRoot, "Unknown\\shell", "", "earlier");
    spit(kerf::thunarActionsPath(), kUserThunarActions);
    const std::string program = fakeProgram();

    kerf::registerContextVerb(program);
    const std::pair<const char*, std::string> entries[] = {
        {"*\\shell\\Kerf", "&Utiliser Kerf"},
        {"*\\shell\\Kerf\\command", "\"" + program + "\" \"%1\""},
        {"\\Unknown\\shell", "openas"},
    };
    for (const auto& [key, text] : entries)
        EXPECT_EQ(classesDefault(key), text) << key;
    EXPECT_TRUE(kerf::contextVerbRegistered());

    // KDE's own keys are outside the desktop entry checker's knowledge; nothing else may be wrong.
    if (auto problems =
            run("desktop-file-validate", {QString::fromStdString(kerf::dolphinServiceMenuPath())})) {
        for (const QString& line : problems->split('\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(line.contains("\"Service\"") ||
                        line.contains("\"all\" is an unregistered media type"))
                << line.toStdString();
    }
    const std::string serviceMenu = testsupport::readWholeFile(kerf::dolphinServiceMenuPath());
    EXPECT_NE(serviceMenu.find("\nMimeType=all/allfiles;\n"), std::string::npos) << serviceMenu;
    EXPECT_NE(serviceMenu.find("\n[Desktop Action utiliserKerf]\nName=&Utiliser Kerf\nExec="),
              std::string::npos);

    EXPECT_EQ(
        testsupport::readWholeFile(kerf::nemoActionPath()),
        "[Nemo Action]\nName=Utiliser Kerf\nComment=Découper ce fichier, ou le regrouper depuis son script\n"
        "Exec='" +
            kerf::nemoLauncherPath() + "' %F\nSelection=s\nExtensions=nodirs;\nQuote=double\n");
    EXPECT_EQ(thunarActionNames(kerf::thunarActionsPath()),
              (std::vector<std::string>{"Terminal ici", "Utiliser Kerf"}));

    // The scripts folders' entries, run as the file managers run them, reach the program.
    for (const auto& script :
         {kerf::nautilusScriptPath(), kerf::cajaScriptPath(), kerf::nemoLauncherPath()}) {
        EXPECT_TRUE((fs::status(script).permissions() & fs::perms::owner_exec) != fs::perms::none) << script;
        fs::remove(m_home / "arguments.txt");
        QProcess::execute(QString::fromStdString(script), {"mon film.avi"});
        EXPECT_EQ(testsupport::readWholeFile(m_home / "arguments.txt"), "mon film.avi\n") << script;
    }

    kerf::unregisterContextVerb();
    EXPECT_FALSE(platform::Registry(RegistryRoot::ClassesRoot).keyExists("*\\shell\\Kerf"));
    EXPECT_TRUE(platform::Registry(RegistryRoot::ClassesRoot).keyExists("*\\shell"));
    EXPECT_EQ(classesDefault("Unknown\\shell"), "");
    EXPECT_FALSE(kerf::contextVerbRegistered());
    for (const auto& made : {kerf::dolphinServiceMenuPath(), kerf::nemoActionPath(), kerf::nemoLauncherPath(),
                             kerf::nautilusScriptPath(), kerf::cajaScriptPath()})
        EXPECT_FALSE(fs::exists(made)) << made;
    EXPECT_EQ(testsupport::readWholeFile(kerf::thunarActionsPath()), kUserThunarActions);

    kerf::unregisterContextVerb();
    EXPECT_EQ(classesDefault("Unknown\\shell"), "");
}

TEST(ThunarActions, KerfsActionComesAndGoesLeavingTheRestAsItWas) {
    const std::string ours = kerf::thunarActionXml("/opt/C 50% l'été/kerf.exe");
    EXPECT_NE(ours.find("<command>'/opt/C 50%% l'\\''été/kerf.exe' %f</command>"), std::string::npos) << ours;
    const char* files[] = {
        kUserThunarActions,
        "<?xml version=\"1.0\"?>\n<actions>\n</actions>",
        "<actions></actions>\n",
        "<actions>\n  <action><name>a</name></action>\n  </actions>\n",
    };
    for (const char* file : files) {
        const auto with = kerf::withThunarAction(file, ours);
        ASSERT_TRUE(with) << file;
        EXPECT_NE(with->find(ours), std::string::npos);
        EXPECT_EQ(kerf::withoutThunarAction(*with), file);
    }
    EXPECT_FALSE(kerf::withThunarAction("<actions/>\n", ours));
    // Saved again by the file manager, the action is found by its id.
    const std::string resaved =
        "<actions>\n<action>\n\t<name>a</name>\n</action>\n\t<action>\n\t\t<unique-id>"
        "kerf-utiliser</unique-id>\n\t</action>\n</actions>\n";
    EXPECT_EQ(kerf::withoutThunarAction(resaved),
              "<actions>\n<action>\n\t<name>a</name>\n</action>\n</actions>\n");
}

TEST_F(ShellIntegrationTest, ScriptTypeOnThenOffTakesAwayExactlyWhatItMade) {
    const std::string mimeApps = "[Default Applications]\ntext/plain=gedit.desktop;\n\n"
                                 "[Added Associations]\napplication/x-kerf-script=vim.desktop;\n";
    spit(kerf::mimeAppsPath(), mimeApps);
    const std::string program = "/opt/Mes Programmes/kerf.exe";

    kerf::registerScriptType(program, kerf::iconPng("kerf", 48));
    const std::pair<const char*, std::string> entries[] = {
        {".d", "Kerf"},
        {"kerf\\shell\\open\\command", "\"/opt/Mes Programmes/kerf.exe\" \"%1\""},
        {"kerf\\DefaultIcon", "/opt/Mes Programmes/kerf.exe,0"},
    };
    for (const auto& [key, text] : entries)
        EXPECT_EQ(classesDefault(key), text) << key;
    EXPECT_TRUE(kerf::scriptTypeRegistered());
    EXPECT_NE(testsupport::readWholeFile(kerf::scriptMimePackagePath()).find("<glob pattern=\"*.d\""), std::string::npos);
    EXPECT_TRUE(QPixmap(QString::fromStdString(kerf::scriptIconPath())).width() == 48);
    const std::string entry = testsupport::readWholeFile(kerf::scriptTypeEntryPath());
    EXPECT_NE(entry.find("\nExec=\"/opt/Mes Programmes/kerf.exe\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-kerf-script;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=" + kerf::scriptIconPath() + "\n"), std::string::npos) << entry;
    expectValid(kerf::scriptTypeEntryPath());
    EXPECT_EQ(testsupport::readWholeFile(kerf::mimeAppsPath()), "[Default Applications]\ntext/plain=gedit.desktop;\n"
                                           "application/x-kerf-script=kerf-script.desktop;\n\n"
                                           "[Added Associations]\napplication/x-kerf-script=vim.desktop;\n");
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        EXPECT_NE(testsupport::readWholeFile(m_data / "mime/globs2").find("application/x-kerf-script:*.d"), std::string::npos);
    }

    // Values other than the default go with the key.
    kerf::registryWriteText(RegistryRoot::ClassesRoot, ".d", "Content Type", "text/plain");
    kerf::unregisterScriptType();
    for (const char* key : {".d", "kerf", "kerf\\DefaultIcon", "kerf\\shell\\open\\command"})
        EXPECT_FALSE(platform::Registry(RegistryRoot::ClassesRoot).keyExists(key)) << key;
    EXPECT_FALSE(kerf::scriptTypeRegistered());
    for (const auto& made :
         {kerf::scriptMimePackagePath(), kerf::scriptIconPath(), kerf::scriptTypeEntryPath()})
        EXPECT_FALSE(fs::exists(made)) << made;
    EXPECT_FALSE(fs::exists(m_data / "mime")) << "a database of no package";
    EXPECT_EQ(testsupport::readWholeFile(kerf::mimeAppsPath()), mimeApps);

    kerf::unregisterScriptType();
}

TEST_F(ShellIntegrationTest, AnotherProgramsScriptTypeReadsAsRegisteredUntilRemoved) {
    kerf::registryWriteText(RegistryRoot::ClassesRoot, ".d", "", "DSourceFile");
    EXPECT_TRUE(kerf::scriptTypeRegistered());
    kerf::registerScriptType("/opt/kerf/kerf.exe", kerf::iconPng("kerf", 48));
    EXPECT_EQ(classesDefault(".d"), "Kerf");
    kerf::unregisterScriptType();
    EXPECT_FALSE(kerf::scriptTypeRegistered());
}

TEST_F(ShellIntegrationTest, DefaultApplicationsKeepOtherProgramsChoices) {
    struct Row {
        const char* before;
        const char* afterSet;
        const char* afterRemove;
    };
    const Row rows[] = {
        {"", "[Default Applications]\napplication/x-kerf-script=kerf-script.desktop;\n", nullptr},
        {"[Added Associations]\ntext/plain=a.desktop;\n",
         "[Added Associations]\ntext/plain=a.desktop;\n[Default Applications]\n"
         "application/x-kerf-script=kerf-script.desktop;\n",
         "[Added Associations]\ntext/plain=a.desktop;\n"},
        {"[X]\r\nk=v", "[X]\r\nk=v\n[Default Applications]\napplication/x-kerf-script=kerf-script.desktop;",
         "[X]\r\nk=v"},
        {"\n", "\n[Default Applications]\napplication/x-kerf-script=kerf-script.desktop;\n", "\n"},
        {"[Default Applications]\napplication/x-kerf-script=other.desktop;\n\n[X]\nk=v\n",
         "[Default Applications]\napplication/x-kerf-script=kerf-script.desktop;\n\n[X]\nk=v\n",
         "[X]\nk=v\n"},
    };
    for (const auto& row : rows) {
        fs::remove(kerf::mimeAppsPath());
        if (*row.before)
            spit(kerf::mimeAppsPath(), row.before);
        kerf::setDefaultApplication(kerf::kScriptMimeType, kerf::kScriptTypeDesktopId);
        EXPECT_EQ(testsupport::readWholeFile(kerf::mimeAppsPath()), row.afterSet) << row.before;
        kerf::removeDefaultApplication(kerf::kScriptMimeType, kerf::kScriptTypeDesktopId);
        EXPECT_EQ(fs::exists(kerf::mimeAppsPath()), row.afterRemove != nullptr) << row.before;
        if (row.afterRemove) {
            EXPECT_EQ(testsupport::readWholeFile(kerf::mimeAppsPath()), row.afterRemove) << row.before;
        }
    }
    // A default that names someone else's entry too loses only ours.
    spit(kerf::mimeAppsPath(),
         "[Default Applications]\napplication/x-kerf-script=kerf-script.desktop;b.desktop;\n");
    kerf::removeDefaultApplication(kerf::kScriptMimeType, kerf::kScriptTypeDesktopId);
    EXPECT_EQ(testsupport::readWholeFile(kerf::mimeAppsPath()), "[Default Applications]\napplication/x-kerf-script=b.desktop;\n");
}

TEST_F(ShellIntegrationTest, SendToLinkGoesToTheShellFoldersValueOrTheFileManagersSendToFolder) {
    const std::string program = fakeProgram();
    const std::string folder = program.substr(0, program.size() - 8);
    const std::string sendToProgram = folder + "Kerf.exe";

    EXPECT_EQ(kerf::sendToFolder(), (m_data / "Thunar/sendto/").string());
    EXPECT_FALSE(kerf::sendToLinkExists(sendToProgram));
    kerf::removeSendToLink(sendToProgram);
    kerf::addSendToLink(sendToProgram);
    EXPECT_TRUE(kerf::sendToLinkExists(sendToProgram));
    // The link starts the file that is there, whatever the case of the fixed name.
    EXPECT_EQ(testsupport::readWholeFile(m_data / "Thunar/sendto/Kerf.desktop"),
              "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Kerf\nExec=\"" + m_home.string() +
                  "/Mes Programmes \\\\$HOME \\\\`id\\\\` l'été/kerf.exe\" %F\nPath=" + folder +
                  "\nTerminal=false\n");
    expectValid(kerf::sendToLinkPath(sendToProgram));
    kerf::removeSendToLink(sendToProgram);
    EXPECT_FALSE(fs::exists(m_data / "Thunar")) << "the folders made for the link go with it";

    // A folder the user had stays when the link goes.
    const auto chosen = m_home / "Envoyer vers";
    fs::create_directories(chosen);
    kerf::registryWriteText(RegistryRoot::CurrentUser,
                            "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "SendTo",
                            chosen.string());
    EXPECT_EQ(kerf::sendToFolder(), chosen.string() + "/");
    kerf::addSendToLink(sendToProgram);
    EXPECT_TRUE(fs::exists(chosen / "Kerf.desktop"));
    EXPECT_FALSE(fs::exists(m_data / "Thunar"));
    kerf::removeSendToLink(sendToProgram);
    EXPECT_FALSE(fs::exists(chosen / "Kerf.desktop"));
    EXPECT_TRUE(fs::is_directory(chosen));
}

TEST(DesktopEntry, ExecArgumentsAndValuesKeepEveryCharacter) {
    const std::pair<const char*, const char*> arguments[] = {
        {"/opt/kerf/kerf.exe", "\"/opt/kerf/kerf.exe\""},
        {"/opt/Mes Programmes/kerf.exe", "\"/opt/Mes Programmes/kerf.exe\""},
        {"/a\"b`c$d\\e", "\"/a\\\"b\\`c\\$d\\\\e\""},
        {"/100%/%f", "\"/100%%/%%f\""},
        {"/l'été", "\"/l'été\""},
    };
    for (const auto& [argument, quoted] : arguments)
        EXPECT_EQ(kerf::execArgument(argument), quoted) << argument;
    // The value layer doubles the backslashes the argument layer added.
    EXPECT_EQ(kerf::desktopEntryText({{"Exec", kerf::execArgument("/a$b") + " %f"}, {"Path", " x\ny"}}),
              "[Desktop Entry]\nExec=\"/a\\\\$b\" %f\nPath=\\sx\\ny\n");
}

TEST_F(ShellIntegrationTest, ShellLinkNamesEndInDesktop) {
    const std::pair<const char*, const char*> names[] = {
        {"Kerf.lnk", "Kerf.desktop"},     {"Kerf", "Kerf.desktop"},
        {"Kerf.DESKTOP", "Kerf.DESKTOP"}, {"Kerf.exe.lnk", "Kerf.exe.desktop"},
        {"a.b/Kerf", "a.b/Kerf.desktop"},
    };
    for (const auto& [given, written] : names) {
        kerf::createShellLink("/opt/kerf/Kerf.exe", "", (m_home / "links" / given).string());
        EXPECT_TRUE(fs::exists(m_home / "links" / written)) << given;
    }
    // A folder that cannot be made is reported instead of leaving the box ticked for nothing.
    spit(m_home / "file", "x");
    try {
        kerf::createShellLink("/opt/kerf/Kerf.exe", "", (m_home / "file/Kerf.lnk").string());
        ADD_FAILURE() << "no error";
    } catch (const platform::UserError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Echec à l'écriture du fichier " + (m_home / "file/Kerf.desktop").string());
    }
}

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
    fs::remove(m_home / "arguments.txt");
    QProcess::execute(QString::fromStdString(kerf::nautilusScriptPath()), {chosen});
    EXPECT_EQ(testsupport::readWholeFile(m_home / "arguments.txt"), chosen.toStdString() + "\n");
}

} // namespace
