// Registering the context verb, the script type and the Send To link, and
// taking each away again.
#include "ShellFixture.h"

#include <functional>
#include <sys/stat.h>

namespace {

using namespace shelltest;

// The test seeds a foreign default under Unknown\shell and a user's own Thunar action first, so
// that registering is seen to overwrite or extend them and unregistering is seen to take away only
// what Kerf added.
TEST_F(ShellIntegrationTest, ContextVerbIsEachFileManagersMenuItem) {
    // Registration is expected to replace this seeded value with "openas", and unregistering
    // leaves the value empty rather than bringing back "earlier".
    kerf::registryWriteText(RegistryRoot::ClassesRoot, "Unknown\\shell", "", "earlier");
    // A user action already in uca.xml lets the test check that Kerf's action is added after it,
    // and that the file comes back byte for byte on removal.
    spit(kerf::thunarActionsPath(), kUserThunarActions);
    // The program sits in a folder whose name holds blanks, "$", backticks and an apostrophe, so
    // every command written for it must quote these.
    const std::string program = fakeProgram();

    // The expected values pair the menu caption, with its "&" accelerator, with a command that
    // double-quotes both the program and the "%1" file placeholder.
    kerf::registerContextVerb(program);
    const std::pair<const char*, std::string> entries[] = {
        {"*\\shell\\Kerf", "&Utiliser Kerf"},
        {"*\\shell\\Kerf\\command", "\"" + program + "\" \"%1\""},
        {"\\Unknown\\shell", "openas"},
    };
    // classesDefault gives nullopt for a missing key, and nullopt never equals a string, so an
    // absent key fails here with its name printed.
    for (const auto& [key, text] : entries)
        EXPECT_EQ(classesDefault(key), text) << key;
    EXPECT_TRUE(kerf::contextVerbRegistered());

    // KDE's own keys are outside the desktop entry checker's knowledge; nothing else may be wrong.
    if (auto problems =
            run("desktop-file-validate", {QString::fromStdString(kerf::dolphinServiceMenuPath())})) {
        // SkipEmptyParts makes empty validator output yield no lines, so it passes; run gives
        // nullopt when the validator is not installed, which skips the whole check.
        for (const QString& line : problems->split('\n', Qt::SkipEmptyParts))
            EXPECT_TRUE(line.contains("\"Service\"") ||
                        line.contains("\"all\" is an unregistered media type"))
                << line.toStdString();
    }
    // The service menu is matched piece by piece. Its Name drops the "&" that the registry caption
    // carries.
    const std::string serviceMenu = testsupport::readWholeFile(kerf::dolphinServiceMenuPath());
    EXPECT_NE(serviceMenu.find("\nMimeType=all/allfiles;\n"), std::string::npos) << serviceMenu;
    EXPECT_NE(serviceMenu.find("\n[Desktop Action utiliserKerf]\nName=Utiliser Kerf\nExec="),
              std::string::npos);

    // The Nemo action runs the launcher script, single-quoted, rather than the program. "%F"
    // passes every chosen file, and Selection and Extensions keep it to files and away from
    // folders.
    EXPECT_EQ(
        testsupport::readWholeFile(kerf::nemoActionPath()),
        "[Nemo Action]\nName=Utiliser Kerf\nComment=Découper ce fichier, ou le regrouper depuis son script\n"
        "Exec='" +
            kerf::nemoLauncherPath() + "' %F\nSelection=s\nExtensions=nodirs;\nQuote=double\n");
    // Parsing as XML checks that the merged file is still well formed, and the order shows Kerf's
    // action appended after the user's.
    EXPECT_EQ(thunarActionNames(kerf::thunarActionsPath()),
              (std::vector<std::string>{"Terminal ici", "Utiliser Kerf"}));

    // File managers run these scripts directly, so each must carry the owner's execute bit.
    for (const auto& script : {kerf::nautilusScriptPath(), kerf::cajaScriptPath(), kerf::nemoLauncherPath()})
        EXPECT_TRUE((fs::status(script).permissions() & fs::perms::owner_exec) != fs::perms::none) << script;
    fs::remove(m_home / "arguments.txt");
    QProcess::execute(QString::fromStdString(kerf::nemoLauncherPath()), {"mon film.avi"});
    EXPECT_EQ(testsupport::readWholeFile(m_home / "arguments.txt"), "mon film.avi\n");

    // Only Kerf's own subkey goes; the shared "*\shell" parent must stay for other programs'
    // verbs.
    kerf::unregisterContextVerb();
    EXPECT_FALSE(platform::Registry(RegistryRoot::ClassesRoot).keyExists("*\\shell\\Kerf"));
    EXPECT_TRUE(platform::Registry(RegistryRoot::ClassesRoot).keyExists("*\\shell"));
    EXPECT_EQ(classesDefault("Unknown\\shell"), "");
    EXPECT_FALSE(kerf::contextVerbRegistered());
    for (const auto& made : {kerf::dolphinServiceMenuPath(), kerf::nemoActionPath(), kerf::nemoLauncherPath(),
                             kerf::nautilusScriptPath(), kerf::cajaScriptPath()})
        EXPECT_FALSE(fs::exists(made)) << made;
    // The user's action file is compared whole, so removing Kerf's action must restore the user's
    // exact bytes and whitespace.
    EXPECT_EQ(testsupport::readWholeFile(kerf::thunarActionsPath()), kUserThunarActions);

    // A second unregister, with nothing left to remove, must neither fail nor change the emptied
    // default.
    kerf::unregisterContextVerb();
    EXPECT_EQ(classesDefault("Unknown\\shell"), "");
}

// Nautilus and Caja hand a script names that their command line has read "%"
// field codes in; the paths in their variable, one a line, are the chosen ones.
TEST_F(ShellIntegrationTest, ScriptsFoldersHandKerfTheExactChosenPaths) {
    kerf::registerContextVerb(fakeProgram());
    // The trailing slash lets file names be appended directly.
    const std::string folder = (m_home / "Téléchargements").string() + '/';
    // "%d" in the name would be taken as a field code if the name went through a command line.
    const std::string price = folder + "prix 5%d.txt";
    // The name mixes blanks, double quotes, a bare percent, "%f", an apostrophe and "; ls", which
    // break naive quoting or field-code expansion.
    const std::string hostile = folder + "a b \"c\" 100% %f été'x; ls.txt";
    struct Row {
        const char* label;
        std::optional<std::string> paths;
        QStringList arguments;
        std::string received;
    };
    // In every row the arguments are mangled forms of the names, and received matches the
    // variable, never the arguments. Both the line-break row and the unset-variable row expect
    // empty output, so neither variable line and no remote URL may reach the program.
    const Row rows[] = {
        {"a field code in the name", price + "\n", {"prix 5.txt"}, price + "\n"},
        {"quotes, percents, a field code, a semicolon", hostile + "\n", {"a b c 100% été'x; ls.txt"},
         hostile + "\n"},
        {"two files, in their order", price + "\n" + hostile + "\n", {"prix 5.txt", "a b"},
         price + "\n" + hostile + "\n"},
        {"a line break in a name", folder + "x\n/etc/passwd\n", {"x\n"}, ""},
        {"a remote folder: no path", std::nullopt, {"sftp://hote/film.avi"}, ""},
    };
    // Each row runs against both the Nautilus and the Caja script, each with its own variable
    // name.
    for (const auto& [script, variable] :
         {std::pair{kerf::nautilusScriptPath(), "NAUTILUS_SCRIPT_SELECTED_FILE_PATHS"},
          std::pair{kerf::cajaScriptPath(), "CAJA_SCRIPT_SELECTED_FILE_PATHS"}})
        for (const auto& row : rows)
            EXPECT_EQ(runScript(script, variable, row.paths, row.arguments), row.received)
                << variable << ": " << row.label;
}

// In a single-quoted shell word an apostrophe becomes '\'' and "%" is doubled to "%%" so that
// Thunar does not expand it; "%f" is appended unquoted as the file placeholder.
TEST(ThunarActions, KerfsActionComesAndGoesLeavingTheRestAsItWas) {
    const std::string ours = kerf::thunarActionXml("/opt/C 50% l'été/kerf.exe");
    EXPECT_NE(ours.find("<command>'/opt/C 50%% l'\\''été/kerf.exe' %f</command>"), std::string::npos) << ours;
    // The inputs vary the XML declaration, indentation and trailing newline, and each must survive
    // an add followed by a remove byte for byte.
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
    // A self-closing root gives no result, since there is no closing tag to insert before.
    EXPECT_FALSE(kerf::withThunarAction("<actions/>\n", ours));
    // Saved again by the file manager, the action is found by its id.
    const std::string resaved =
        "<actions>\n<action>\n\t<name>a</name>\n</action>\n\t<action>\n\t\t<unique-id>"
        "kerf-utiliser</unique-id>\n\t</action>\n</actions>\n";
    // After the file manager reformats the file, removal finds Kerf's block by its unique-id alone
    // and drops it together with its leading tab and trailing newline.
    EXPECT_EQ(kerf::withoutThunarAction(resaved),
              "<actions>\n<action>\n\t<name>a</name>\n</action>\n</actions>\n");
}

TEST_F(ShellIntegrationTest, ScriptTypeOnThenOffTakesAwayExactlyWhatItMade) {
    // A default for another type and an added association for the script type must both survive
    // registering and unregistering.
    const std::string mimeApps = "[Default Applications]\ntext/plain=gedit.desktop;\n\n"
                                 "[Added Associations]\napplication/x-kerf-script=vim.desktop;\n";
    spit(kerf::mimeAppsPath(), mimeApps);
    const std::string program = "/opt/Mes Programmes/kerf.exe";

    // A 48-pixel PNG is handed over as the icon, so the icon file checked below must load 48
    // pixels wide.
    kerf::registerScriptType(program, kerf::iconPng("kerf", 48));
    // The ".d" extension points at the "Kerf" class, whose open command quotes the program and
    // "%1" and whose DefaultIcon is the program's first icon.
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
    // The Exec line takes "%f", a single file per launch, after the quoted program path.
    EXPECT_NE(entry.find("\nExec=\"/opt/Mes Programmes/kerf.exe\" %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nMimeType=application/x-kerf-script;\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=" + kerf::scriptIconPath() + "\n"), std::string::npos) << entry;
    expectValid(kerf::scriptTypeEntryPath());
    // Kerf's default goes at the end of the existing [Default Applications] section, before its
    // blank line, while [Added Associations] keeps the other editor.
    EXPECT_EQ(testsupport::readWholeFile(kerf::mimeAppsPath()), "[Default Applications]\ntext/plain=gedit.desktop;\n"
                                           "application/x-kerf-script=kerf-script.desktop;\n\n"
                                           "[Added Associations]\napplication/x-kerf-script=vim.desktop;\n");
    // The MIME cache is only built when update-mime-database is installed, so globs2 is checked
    // only then.
    if (!QStandardPaths::findExecutable("update-mime-database").isEmpty()) {
        EXPECT_NE(testsupport::readWholeFile(m_data / "mime/globs2").find("application/x-kerf-script:*.d"), std::string::npos);
    }

    // Values other than the default go with the key.
    kerf::registryWriteText(RegistryRoot::ClassesRoot, ".d", "Content Type", "text/plain");
    // Unregistering deletes the keys whole, with every value in them, as the extra Content Type
    // value shows.
    kerf::unregisterScriptType();
    for (const char* key : {".d", "kerf", "kerf\\DefaultIcon", "kerf\\shell\\open\\command"})
        EXPECT_FALSE(platform::Registry(RegistryRoot::ClassesRoot).keyExists(key)) << key;
    EXPECT_FALSE(kerf::scriptTypeRegistered());
    for (const auto& made :
         {kerf::scriptMimePackagePath(), kerf::scriptIconPath(), kerf::scriptTypeEntryPath()})
        EXPECT_FALSE(fs::exists(made)) << made;
    // With Kerf's package gone, the whole mime folder the tool built must go too.
    EXPECT_FALSE(fs::exists(m_data / "mime")) << "a database of no package";
    // The user's defaults file is compared byte for byte with what it held before registration.
    EXPECT_EQ(testsupport::readWholeFile(kerf::mimeAppsPath()), mimeApps);

    // A second unregister with nothing registered must not throw.
    kerf::unregisterScriptType();
}

// scriptTypeRegistered reports true for any class on ".d", even another program's.
TEST_F(ShellIntegrationTest, AnotherProgramsScriptTypeReadsAsRegisteredUntilRemoved) {
    kerf::registryWriteText(RegistryRoot::ClassesRoot, ".d", "", "DSourceFile");
    EXPECT_TRUE(kerf::scriptTypeRegistered());
    kerf::registerScriptType("/opt/kerf/kerf.exe", kerf::iconPng("kerf", 48));
    // Registering overwrites the other program's class name with Kerf's.
    EXPECT_EQ(classesDefault(".d"), "Kerf");
    kerf::unregisterScriptType();
    // Unregistering deletes ".d" outright, so the other program's association is not brought back.
    EXPECT_FALSE(kerf::scriptTypeRegistered());
}

// Each row gives the file before, after setting the default, and after removing it; a null
// afterRemove means the file must be gone.
TEST_F(ShellIntegrationTest, DefaultApplicationsKeepOtherProgramsChoices) {
    struct Row {
        const char* before;
        const char* afterSet;
        const char* afterRemove;
    };
    // The rows cover no file, a file without the section, CRLF endings with no final newline, an
    // existing default to which ours is prefixed, blanks around "=", and ours already listed
    // later, which moves it to the front.
    const Row rows[] = {
        {"", "[Default Applications]\napplication/x-kerf-script=kerf-script.desktop;\n", nullptr},
        {"[Added Associations]\ntext/plain=a.desktop;\n",
         "[Added Associations]\ntext/plain=a.desktop;\n[Default Applications]\n"
         "application/x-kerf-script=kerf-script.desktop;\n",
         "[Added Associations]\ntext/plain=a.desktop;\n"},
        {"[X]\r\nk=v", "[X]\r\nk=v\r\n[Default Applications]\r\napplication/x-kerf-script=kerf-script.desktop;",
         "[X]\r\nk=v"},
        {"\n", "\n[Default Applications]\napplication/x-kerf-script=kerf-script.desktop;\n", "\n"},
        {"[Default Applications]\r\napplication/x-kerf-script=other.desktop;\r\n\r\n[X]\r\nk=v\r\n",
         "[Default Applications]\r\napplication/x-kerf-script=kerf-script.desktop;other.desktop;\r\n\r\n[X]\r\nk=v\r\n",
         "[Default Applications]\r\napplication/x-kerf-script=other.desktop;\r\n\r\n[X]\r\nk=v\r\n"},
        {"[Default Applications]\napplication/x-kerf-script = other.desktop\n",
         "[Default Applications]\napplication/x-kerf-script = kerf-script.desktop;other.desktop\n",
         "[Default Applications]\napplication/x-kerf-script = other.desktop\n"},
        {"[Default Applications]\napplication/x-kerf-script=a.desktop;kerf-script.desktop;\n",
         "[Default Applications]\napplication/x-kerf-script=kerf-script.desktop;a.desktop;\n",
         "[Default Applications]\napplication/x-kerf-script=a.desktop;\n"},
    };
    for (const auto& row : rows) {
        // Each row starts from scratch so the previous row's file cannot leak into it.
        fs::remove(kerf::mimeAppsPath());
        // An empty before means no file at all, unlike the "\n" row, which keeps a file holding
        // just a newline.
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
    // Only Kerf's desktop id is dropped from a list that names several.
    kerf::removeDefaultApplication(kerf::kScriptMimeType, kerf::kScriptTypeDesktopId);
    EXPECT_EQ(testsupport::readWholeFile(kerf::mimeAppsPath()), "[Default Applications]\napplication/x-kerf-script=b.desktop;\n");
}

// A user's list that cannot be read (a pipe, a folder) was read as empty and
// then rewritten from nothing, or hung on the pipe: it is refused, left as it was.
TEST_F(ShellIntegrationTest, AnUnreadableUserListIsRefusedAndLeftAsItIs) {
    // A FIFO and a directory each stand where the defaults file should be.
    const std::string path = kerf::mimeAppsPath();
    // An ASSERT inside a lambda only returns from that lambda, so a failed mkfifo still lets the
    // loop go on.
    const std::function<void()> makeUnreadable[] = {
        [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
        [&] { fs::create_directories(path); },
    };
    for (const auto& make : makeUnreadable) {
        // remove_all is needed because the second case leaves a directory here.
        fs::remove_all(path);
        fs::create_directories(fs::path(path).parent_path());
        make();
        // The file type is recorded so the test can check it was not replaced, for example by a
        // regular file.
        const auto type = fs::symlink_status(path).type();
        EXPECT_THROW(kerf::setDefaultApplication(kerf::kScriptMimeType, kerf::kScriptTypeDesktopId),
                     platform::UserError);
        EXPECT_EQ(fs::symlink_status(path).type(), type);
    }
    fs::remove_all(path);
}

// The Send To link is a .desktop entry placed in a folder taken from the Shell Folders value, or
// by default in the file manager's sendto folder.
TEST_F(ShellIntegrationTest, SendToLinkGoesToTheShellFoldersValueOrTheFileManagersSendToFolder) {
    const std::string program = fakeProgram();
    // Cutting the 8 characters of "kerf.exe" leaves the folder with its trailing slash.
    const std::string folder = program.substr(0, program.size() - 8);
    // The name asks for "Kerf.exe" while the file on disk is "kerf.exe"; the Exec line below must
    // name the one that exists.
    const std::string sendToProgram = folder + "Kerf.exe";

    // With no Shell Folders value, the folder is Thunar/sendto under the data folder, with a
    // trailing slash.
    EXPECT_EQ(kerf::sendToFolder(), (m_data / "Thunar/sendto/").string());
    EXPECT_FALSE(kerf::sendToLinkExists(sendToProgram));
    // Removing a link that is not there must not fail.
    kerf::removeSendToLink(sendToProgram);
    kerf::addSendToLink(sendToProgram);
    EXPECT_TRUE(kerf::sendToLinkExists(sendToProgram));
    // The link starts the file that is there, whatever the case of the fixed name.
    EXPECT_EQ(testsupport::readWholeFile(m_data / "Thunar/sendto/Kerf.desktop"),
              "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Kerf\nExec=\"" + m_home.string() +
                  "/Mes Programmes \\\\$HOME \\\\`id\\\\` l'été/kerf.exe\" %F\nPath=" + folder +
                  "\nTerminal=false\n");
    // Exec escapes "$" and backticks with a backslash, which the value layer doubles, while Path
    // holds the folder unescaped.
    expectValid(kerf::sendToLinkPath(sendToProgram));
    kerf::removeSendToLink(sendToProgram);
    // The folders created only for the link are deleted along with it.
    EXPECT_FALSE(fs::exists(m_data / "Thunar")) << "the folders made for the link go with it";

    // A folder the user had stays when the link goes.
    const auto chosen = m_home / "Envoyer vers";
    fs::create_directories(chosen);
    // A SendTo value under Shell Folders overrides the default folder.
    kerf::registryWriteText(RegistryRoot::CurrentUser,
                            "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "SendTo",
                            chosen.string());
    EXPECT_EQ(kerf::sendToFolder(), chosen.string() + "/");
    kerf::addSendToLink(sendToProgram);
    EXPECT_TRUE(fs::exists(chosen / "Kerf.desktop"));
    // With the chosen folder in use, no Thunar folder is created.
    EXPECT_FALSE(fs::exists(m_data / "Thunar"));
    kerf::removeSendToLink(sendToProgram);
    EXPECT_FALSE(fs::exists(chosen / "Kerf.desktop"));
    // The user's folder stays even after its only link is gone.
    EXPECT_TRUE(fs::is_directory(chosen));
}

// Each argument is wrapped in double quotes, with a backslash before each double quote, backtick,
// dollar sign and backslash. Every "%" is doubled, while apostrophes and accents pass unchanged.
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

// Names are checked both with and without .lnk, in other cases, with a double extension, and with
// a dot in the folder name.
TEST_F(ShellIntegrationTest, ShellLinkNamesEndInDesktop) {
    const std::pair<const char*, const char*> names[] = {
        {"Kerf.lnk", "Kerf.desktop"},     {"Kerf", "Kerf.desktop"},
        {"Kerf.DESKTOP", "Kerf.DESKTOP"}, {"Kerf.exe.lnk", "Kerf.exe.desktop"},
        {"a.b/Kerf", "a.b/Kerf.desktop"},
    };
    for (const auto& [given, written] : names) {
        // The links folder and the "a.b" subfolder do not exist yet, so createShellLink has to
        // make them.
        kerf::createShellLink("/opt/kerf/Kerf.exe", "", (m_home / "links" / given).string());
        EXPECT_TRUE(fs::exists(m_home / "links" / written)) << given;
    }
    // A folder that cannot be made is reported instead of leaving the box ticked for nothing.
    spit(m_home / "file", "x");
    // "file" is a regular file, so no folder can be made under it.
    try {
        kerf::createShellLink("/opt/kerf/Kerf.exe", "", (m_home / "file/Kerf.lnk").string());
        ADD_FAILURE() << "no error";
    } catch (const platform::UserError& e) {
        // The error names the .desktop path actually written, not the .lnk name that was passed.
        EXPECT_EQ(std::string(e.what()),
                  "Echec à l'écriture du fichier " + (m_home / "file/Kerf.desktop").string());
    }
}

} // namespace
