#pragma once

#include "HttpClient.h"
#include "UpdateConfig.h"
#include "ui_TForm1.h"

#include "platform/File.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

namespace upkeep {

class TForm2;
class TForm3;

// The update wizard: welcome, server choice, version check, download and start
// of the new setup program, all in one window.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
public:
    // The version file is never read past this size.
    static constexpr std::int64_t kVersionFileLimit = 1 << 20;

    // programPath is the program file whose folder holds the wizard's files.
    TForm1(TForm2& options, TForm3& about, std::string programPath, QWidget* parent = nullptr);

    // False when the local settings file is missing: the message is shown and
    // the program is to end at once.
    bool FormCreate();
    void FormActivate();

    void Button6Click();
    void ListBox2Click();
    void Button3Click();
    void Button5Click();
    void Button2Click();
    void Button1Click();
    void Button4Click();
    void HttpCli1DocData();

    void clearPage();
    void deleteSetupFile();
    void runSetup();
    void fetchVersionFile();
    void fetchSetup();

    bool transferFailed() const { return m_transferFailed; }
    const UpdateSettings& settings() const { return m_settings; }
    const VersionInfo& versionInfo() const { return m_version; }
    const std::string& folder() const { return m_folder; }
    // Where the version file and the download go.
    const std::string& workFolder() const { return m_workFolder; }
    HttpClient& httpCli1() { return m_http; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Runs a handler and shows what it throws in the standard error box.
    void guarded(const std::function<void()>& handler);
    void prepareTransfer(const std::string& address, const std::string& target);
    void showFailure(const HttpError& error);
    // Puts the buttons back as they were before the transfer and closes its file.
    void endTransfer(bool quietly);
    void showVersionPage();
    void complete();
    void tellWhereTheSetupIs();
    std::string article() const { return m_settings.articleDe ? "de " : "d' "; }

    TForm2& m_options;
    TForm3& m_about;
    std::string m_programPath;
    std::string m_folder;
    std::string m_workFolder;
    UpdateSettings m_settings;
    VersionInfo m_version;
    HttpClient m_http;
    HttpRequest m_request;
    std::optional<platform::File> m_target;
    bool m_transferFailed = false;
    bool m_activated = false;
    bool m_closeRequested = false;
};

} // namespace upkeep
