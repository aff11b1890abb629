#pragma once

#include "QtApp.h"
#include "TestServer.h"

#include "tests/common/Watchdog.h"
#include "tests/common/WholeFile.h"
#include "upkeep/Animation.h"
#include "upkeep/ProxyOptionsDialog.h"
#include "upkeep/UpdateWizard.h"
#include "upkeep/UpkeepAboutBox.h"
#include "upkeep/crypto/Sha256.h"
#include "widgets/MessageBoxes.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <thread>

namespace upkeep::test {

// Stands in for the setup program: it tells where it was started.
inline const std::string kSetup = "#!/bin/sh\npwd > ../marker\n";

inline std::string digestOf(const std::string& bytes) {
    upkeep::Sha256 hash;
    hash.update(bytes);
    return hash.finishHex();
}

// A publisher: the version file at /upkeep.upk, the setup at /setup.exe.
struct Publisher {
    std::string latest = "1.90";
    std::string whatsNew = "Découpe plus rapide";
    std::string digestLine;
    std::string setupAnswer = TestServer::answer(200, "OK", kSetup);
    bool holdSetup = false;
    std::unique_ptr<TestServer> server;

    Publisher& start() {
        server = std::make_unique<TestServer>([this](const std::string& request) {
            if (request.starts_with("GET /setup.exe"))
                return Reply{setupAnswer, holdSetup ? 0u : 200u, holdSetup};
            if (request.starts_with("GET /huge"))
                return Reply{TestServer::answer(200, "OK", std::string((1 << 20) + 1, ';'))};
            if (request.starts_with("GET /missing"))
                return Reply{TestServer::answer(404, "Not Found", "<html>404</html>")};
            return Reply{TestServer::answer(
                200, "OK",
                "[Options]\r\nServer_Update=" + server->base() + "/setup.exe\r\nProgram_Name=Kerf " + latest +
                    "\r\nCurrent_Version=" + latest + "\r\nWhats_New=" + whatsNew + "\r\n" + digestLine)};
        });
        return *this;
    }
    std::string url(const std::string& path = "/upkeep.upk") const { return server->base() + path; }
};

// A program folder of its own with the wizard's three windows over it;
// message boxes are answered from a script.
class WizardFixture : public ::testing::Test {
    // First made and last gone: a hung test, its set-up or its tear-down fails in seconds.
    testsupport::Watchdog m_watchdog{30};

protected:
    void SetUp() override {
        app();
        widgets::MessageBoxes::script();
    }
    void TearDown() override { widgets::MessageBoxes::unscript(); }

    std::string folder() const { return m_dir.path().toStdString() + "/"; }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(folder() + name, std::ios::binary) << text;
    }
    bool exists(const std::string& name) const { return std::ifstream(folder() + name).good(); }
    // For files that another process makes.
    bool waitFor(const std::string& name) const {
        for (int i = 0; i < 1000 && !exists(name); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return exists(name);
    }

    void settings(const std::string& options, const std::string& more = {}) {
        write("upkeep.INI", "[Options]\r\n" + options + more);
    }

    // Builds the windows and runs the start sequence and, unless told not to, the first activation.
    bool start(std::deque<bool> answers = {}, bool activate = true) {
        widgets::MessageBoxes::script(std::move(answers));
        m_options = std::make_unique<ProxyOptionsDialog>();
        m_about = std::make_unique<UpkeepAboutBox>();
        m_form = std::make_unique<UpdateWizard>(*m_options, *m_about, folder() + "upkeep.exe");
        bool ok = m_form->start();
        if (ok && activate)
            m_form->onActivated();
        return ok;
    }

    void startWith(Publisher& publisher, std::deque<bool> answers = {}, const std::string& moreOptions = {}) {
        settings("Server_File=" + publisher.url() + "\r\nProgram_Name=Kerf\r\nCurrent_Version=1.80\r\n" +
                 moreOptions);
        ASSERT_TRUE(start(std::move(answers)));
    }

    // Lets the transfer or the reading under way run to its end, as the program's event loop would.
    void settle() {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!form().working())
                loop.quit();
        });
        poll.start(1);
        if (form().working())
            loop.exec();
    }
    void nextToVersion() {
        form().onNextToVersionClicked();
        settle();
    }
    void nextToDownload() {
        form().onNextToDownloadClicked();
        settle();
    }

    UpdateWizard& form() { return *m_form; }
    UpdateSession& session() { return m_form->session(); }
    ProxyOptionsDialog& options() { return *m_options; }
    UpkeepAboutBox& about() { return *m_about; }

    // A control of a window by its object name.
    template <class Control> static Control* controlOf(QWidget& window, const char* name) {
        auto* control = window.findChild<Control*>(QString::fromLatin1(name));
        if (!control)
            throw std::logic_error(std::string("no control ") + name);
        return control;
    }
    template <class Control> Control* control(const char* name) { return controlOf<Control>(form(), name); }
    QLabel* line(const char* name) { return control<QLabel>(name); }
    QPushButton* button(const char* name) { return control<QPushButton>(name); }
    QLineEdit* optionField(const char* name) { return controlOf<QLineEdit>(options(), name); }

    // Opens the options dialog from its button; work runs on it, as the user would, before it closes by its
    // title bar.
    void inOptionsDialog(const std::function<void()>& work) {
        QTimer::singleShot(0, &options(), [this, work] {
            try {
                work();
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
            options().close();
        });
        form().onOptionsClicked();
    }
    std::string label(QLabel* l) const { return l->text().toStdString(); }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : widgets::MessageBoxes::shown())
            texts.push_back(box.text.toStdString());
        return texts;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ProxyOptionsDialog> m_options;
    std::unique_ptr<UpkeepAboutBox> m_about;
    std::unique_ptr<UpdateWizard> m_form;
};

} // namespace upkeep::test
