#pragma once

// A fresh home per test with the desktop's tools run against it, for the
// tests of Kerf's desktop integration.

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


namespace shelltest {

namespace fs = std::filesystem;
using kerf::RegistryRoot;

inline void spit(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline std::optional<std::string> classesDefault(const std::string& key) {
    auto value = platform::Registry(RegistryRoot::ClassesRoot).value(key, "");
    if (!value)
        return std::nullopt;
    return value->text;
}

// Runs a freedesktop tool; nothing when it is not installed.
inline std::optional<QString>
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
inline void expectValid(const std::string& entry) {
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

    // The arguments the stand-in program got from a scripts folder's entry run
    // as its file manager runs it: the chosen paths in its variable, the
    // arguments as its command line left them.
    std::string runScript(const std::string& script, const char* variable, const std::optional<std::string>& paths,
                          const QStringList& arguments) {
        fs::remove(m_home / "arguments.txt");
        auto environment = QProcessEnvironment::systemEnvironment();
        if (paths)
            environment.insert(variable, QString::fromStdString(*paths));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QString::fromStdString(script), arguments);
        process.waitForFinished(10000);
        return testsupport::readWholeFile(m_home / "arguments.txt");
    }

    fs::path m_home;
    fs::path m_data;
};

inline const char* kUserThunarActions = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n"
                                 "\t<icon>utilities-terminal</icon>\n\t<name>Terminal ici</name>\n"
                                 "\t<unique-id>1-1</unique-id>\n\t<command>exo-open %f</command>\n"
                                 "\t<patterns>*</patterns>\n\t<directories/>\n</action>\n</actions>\n";

// The action names of a uca.xml, which must parse as XML.
inline std::vector<std::string> thunarActionNames(const fs::path& file) {
    QXmlStreamReader xml(QString::fromStdString(testsupport::readWholeFile(file)));
    std::vector<std::string> names;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("name"))
            names.push_back(xml.readElementText().toStdString());
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return names;
}

} // namespace shelltest
