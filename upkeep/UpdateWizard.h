#pragma once

#include "UpdateSession.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class UpdateWizard;
}

namespace upkeep {

class ProxyOptionsDialog;
class UpkeepAboutBox;

// The update wizard's window: the pages that show an update session from the
// welcome to the start of the new setup program, and the buttons that lead it on.
// A button starts a step and returns; the session's signals carry it on, so
// the window answers, and can be closed, while a transfer or a reading runs.
class UpdateWizard : public QWidget {
    Q_OBJECT
public:
    // programPath is the program file whose folder holds the wizard's files.
    UpdateWizard(ProxyOptionsDialog& options, UpkeepAboutBox& about, std::string programPath,
                 QWidget* parent = nullptr);
    ~UpdateWizard() override;

    // False when the local settings file is missing: the message is shown and
    // the program is to end at once.
    bool start();
    // Only the first activation counts: it puts the stored proxy and
    // credentials in force, and what the user types later stays.
    void onActivated();

    void onNextToServersClicked();
    void onServerChosen();
    void onNextToVersionClicked();
    void onNextToDownloadClicked();
    // Quits, or cancels the running transfer.
    void onQuitClicked();
    void onOptionsClicked();
    void onAboutClicked();

    UpdateSession& session() { return m_session; }
    // A transfer or the reading of the version file runs.
    bool working() const { return m_session.busy() || m_session.readingVersionFile(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Runs a handler and shows what it throws in the standard error box.
    void guarded(const std::function<void()>& handler);
    // Runs once, when the session next says so.
    template <class Signal, class Handler> void whenNext(Signal signal, Handler handler);
    void versionFetched(std::exception_ptr error);
    void versionRead(std::exception_ptr error);
    void endVersionCheck();
    void setupFetched(std::exception_ptr error);
    void finishDownload();
    void tellWhereTheSetupIs();
    void runSetup();
    std::string article() const { return m_session.settings().articleDe ? "de " : "d' "; }

    // The pages, in WizardPages.cpp.
    void setUpPages();
    void showSidePicture();
    void clearPage();
    void showWelcomePage();
    void showServerPage();
    void listServers(const ServerList& list);
    void showVersionPage();
    void showDownloadPage();
    void showFailurePage(const QString& report);
    void showTransferRunning();
    void showTransferEnded();
    void showProgress();

    std::unique_ptr<Ui::UpdateWizard> m_ui;
    ProxyOptionsDialog& m_options;
    UpkeepAboutBox& m_about;
    UpdateSession m_session;
    bool m_activated = false;
};

} // namespace upkeep
