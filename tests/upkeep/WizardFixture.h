#pragma once

#include "QtApp.h"
#include "ReadAll.h"
#include "TestServer.h"

#include "upkeep/TForm1.h"
#include "upkeep/TForm2.h"
#include "upkeep/TForm3.h"
#include "upkeep/crypto/Sha256.h"
#include "widgets/MessageBoxes.h"

#include <QTemporaryDir>
#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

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

    void settings(const std::string& options, const std::string& more = {}) {
        write("upkeep.INI", "[Options]\r\n" + options + more);
    }

    // Builds the windows and runs the start sequence and, unless told not to, the first activation.
    bool start(std::deque<bool> answers = {}, bool activate = true) {
        widgets::MessageBoxes::script(std::move(answers));
        m_options = std::make_unique<TForm2>();
        m_about = std::make_unique<TForm3>();
        m_form = std::make_unique<TForm1>(*m_options, *m_about, folder() + "upkeep.exe");
        bool ok = m_form->FormCreate();
        if (ok && activate)
            m_form->FormActivate();
        return ok;
    }

    void startWith(Publisher& publisher, std::deque<bool> answers = {}, const std::string& moreOptions = {}) {
        settings("Server_File=" + publisher.url() + "\r\nProgram_Name=Kerf\r\nCurrent_Version=1.80\r\n" +
                 moreOptions);
        ASSERT_TRUE(start(std::move(answers)));
    }

    TForm1& form() { return *m_form; }
    TForm2& options() { return *m_options; }
    TForm3& about() { return *m_about; }
    std::string label(QLabel* l) const { return l->text().toStdString(); }
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : widgets::MessageBoxes::shown())
            texts.push_back(box.text.toStdString());
        return texts;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<TForm2> m_options;
    std::unique_ptr<TForm3> m_about;
    std::unique_ptr<TForm1> m_form;
};

} // namespace upkeep::test
