#pragma once

#include "QtApp.h"
#include "TestServer.h"

#include "upkeep/TForm1.h"
#include "upkeep/TForm2.h"
#include "upkeep/TForm3.h"
#include "widgets/MessageBoxes.h"

#include <QTemporaryDir>
#include <deque>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace upkeep::test {

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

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

    // Builds the windows and runs the start sequence and first activation.
    bool start(std::deque<bool> answers = {}) {
        widgets::MessageBoxes::script(std::move(answers));
        m_options = std::make_unique<TForm2>();
        m_about = std::make_unique<TForm3>();
        m_form = std::make_unique<TForm1>(*m_options, *m_about, folder() + "upkeep.exe");
        bool ok = m_form->FormCreate();
        if (ok)
            m_form->FormActivate();
        return ok;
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
