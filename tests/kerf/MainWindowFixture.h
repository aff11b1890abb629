#pragma once

#include "Controls.h"
#include "TestApp.h"
#include "kerf/Commands.h"
#include "kerf/DropHandler.h"
#include "kerf/Job.h"
#include "kerf/Program.h"
#include "kerf/StartUp.h"
#include "kerf/StopAndClose.h"
#include "kerf/WindowHost.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"
#include "tests/common/Watchdog.h"
#include "tests/common/WholeFile.h"

#include <QApplication>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

namespace kerftest {

// Answers each modal dialog as it opens, from inside its own event loop,
// and remembers which ones opened.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget*)> answer) : m_answer(std::move(answer)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_timer.start(5);
    }

    const std::vector<QWidget*>& opened() const { return m_opened; }
    bool sawOpen(const QWidget* dialog) const {
        return std::find(m_opened.begin(), m_opened.end(), dialog) != m_opened.end();
    }

private:
    void tick() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == m_current)
            return;
        m_current = modal;
        if (!modal)
            return;
        m_opened.push_back(modal);
        m_answer(modal);
    }

    std::function<void(QWidget*)> m_answer;
    QTimer m_timer;
    QWidget* m_current = nullptr;
    std::vector<QWidget*> m_opened;
};

// A private home and program folder (holding kerf.exe, KerfLite.exe,
// upkeep.exe and kerf.hlp unless a test removes them), scripted boxes and
// dialogs, and the program's five windows on demand.
class MainWindowFixture : public ::testing::Test {
    // First made and last gone: a hung test, its set-up or its tear-down fails in seconds.
    testsupport::Watchdog m_watchdog{30};

protected:
    void SetUp() override {
        app();
        // A closed main window must not end the event loops of the tests after it.
        QApplication::setQuitOnLastWindowClosed(false);
        m_home = freshHome(::testing::UnitTest::GetInstance()->current_test_info()->name());
        m_folder = m_home / "prog";
        m_data = m_home / "data";
        std::filesystem::create_directories(m_folder);
        std::filesystem::create_directories(m_data);
        for (const char* name : {"kerf.exe", "KerfLite.exe", "upkeep.exe"})
            writeFile(m_folder / name, "programme");
        std::filesystem::copy_file(KERF_BIN_DIR "/kerf.hlp", m_folder / "kerf.hlp");
        m_savedFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_home);
        widgets::MessageBoxes::setProgramTitle("Kerf");
        widgets::MessageBoxes::script();
        widgets::FileDialogs::script({});
    }

    void TearDown() override {
        m_program.reset();
        widgets::MessageBoxes::unscript();
        widgets::FileDialogs::unscript();
        std::filesystem::current_path(m_savedFolder);
        std::filesystem::remove_all(m_home);
    }

    kerf::Program& start(const QStringList& arguments = {}) {
        m_program.reset();
        m_program = std::make_unique<kerf::Program>(arguments, programPath());
        return *m_program;
    }

    std::string programPath() const { return (m_folder / "kerf.exe").string(); }

    // Runs the window's events until its job, if one runs, has ended; a job
    // still running after 20 s fails the test.
    void finishJob() {
        kerf::Job& job = m_program->mainWindow.job();
        if (job.running()) {
            QEventLoop loop;
            QObject::connect(&job, &kerf::Job::finished, &loop, &QEventLoop::quit);
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        ASSERT_FALSE(job.running()) << "le travail n'a pas fini en 20 s";
    }

    static void writeFile(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static std::string readFile(const std::filesystem::path& path) { return testsupport::readWholeFile(path); }

    // A file of the given size whose bytes are not all alike.
    static std::string pattern(std::size_t size) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + i / 4096) & 0xff);
        return bytes;
    }

    std::vector<std::string> logLines() const {
        const QString text = control<QPlainTextEdit>(m_program->mainWindow, "logView")->toPlainText();
        std::vector<std::string> lines;
        if (text.isEmpty())
            return lines;
        for (const QString& line : text.split(QLatin1Char('\n')))
            lines.push_back(line.toStdString());
        return lines;
    }

    static std::vector<std::string> boxTexts() {
        std::vector<std::string> texts;
        for (const auto& box : widgets::MessageBoxes::shown())
            texts.push_back(box.text.toStdString());
        return texts;
    }

    std::filesystem::path m_home;
    std::filesystem::path m_folder;
    std::filesystem::path m_data;
    std::unique_ptr<kerf::Program> m_program;

private:
    std::filesystem::path m_savedFolder;
};

} // namespace kerftest
