/*
 * Leads the user through the update, page by page. Each step is handed to the UpdateSession, and
 * the handler that the session's next signal reaches carries the step on. The path runs from the
 * welcome page, through an optional server choice, to fetching the version file, reading it on a
 * worker thread and showing the version page. The setup is then downloaded, judged and offered to
 * run. Handlers run under guarded, so a std::exception becomes an error box. Follow-up handlers
 * are connected single-shot, so a finish signal reaches only the step that started it. Closing the
 * window cuts those links and cancels the transfer.
 */
#include "UpdateWizard.h"

#include "ProxyOptionsDialog.h"
#include "UpkeepAboutBox.h"
#include "ui_UpdateWizard.h"

#include "platform/FileError.h"
#include "widgets/MessageBoxes.h"

#include <QCloseEvent>

namespace upkeep {

namespace {

// The std::string is read as UTF-8, which the accented French messages rely on.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

UpdateWizard::UpdateWizard(ProxyOptionsDialog& options, UpkeepAboutBox& about, std::string programPath,
                           QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::UpdateWizard>()), m_options(options), m_about(about),
      m_session(std::move(programPath)) {
    // Must come first: it builds the m_ui widgets that the connections below use.
    setUpPages();
    // Message boxes are titled with the program file name without its extension.
    widgets::MessageBoxes::setProgramTitle(q(m_session.programTitle()));

    connect(m_ui->optionsButton, &QPushButton::clicked, this, &UpdateWizard::onOptionsClicked);
    connect(m_ui->quitButton, &QPushButton::clicked, this, &UpdateWizard::onQuitClicked);
    connect(m_ui->nextToVersionButton, &QPushButton::clicked, this, &UpdateWizard::onNextToVersionClicked);
    connect(m_ui->aboutButton, &QPushButton::clicked, this, &UpdateWizard::onAboutClicked);
    connect(m_ui->nextToDownloadButton, &QPushButton::clicked, this, &UpdateWizard::onNextToDownloadClicked);
    connect(m_ui->nextToServersButton, &QPushButton::clicked, this, &UpdateWizard::onNextToServersClicked);
    connect(m_ui->serverNameList, &QListWidget::currentRowChanged, this, &UpdateWizard::onServerChosen);
    connect(&m_session, &UpdateSession::transferStarted, this, &UpdateWizard::showTransferRunning);
    connect(&m_session, &UpdateSession::progressed, this, &UpdateWizard::showProgress);
    connect(&m_session, &UpdateSession::failureReported, this, &UpdateWizard::showFailurePage);
    connect(&m_session, &UpdateSession::transferEnded, this, &UpdateWizard::showTransferEnded);
}

UpdateWizard::~UpdateWizard() = default;

// Only std::exception is caught; anything else propagates out of the handler.
void UpdateWizard::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        widgets::MessageBoxes::error(this, q(e.what()));
    }
}

template <class Signal, class Handler> void UpdateWizard::whenNext(Signal signal, Handler handler) {
    // Qt::SingleShotConnection disconnects after the first emission, so the next transfer's
    // transferFinished does not reach this handler again.
    connect(&m_session, signal, this, handler, Qt::SingleShotConnection);
}

bool UpdateWizard::start() {
    // Without a settings file, a leftover version file is removed and false ends the program.
    if (!m_session.hasSettingsFile()) {
        m_session.removeVersionFile();
        widgets::MessageBoxes::information(
            nullptr, q("Fichier " + m_session.settingsFileName() + " est introuvable."));
        return false;
    }
    m_ui->hintLine->hide();
    // Settings that cannot be read end the wizard: read as empty, they would drop the publisher's key.
    try {
        m_session.loadSettings();
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(nullptr, q(e.what()));
        return false;
    }
    showSidePicture();
    // article() gives "de " or "d' " according to settings.articleDe, so the title reads "Mise à
    // jour de " followed by the program name.
    setWindowTitle(q("Mise à jour " + article() + m_session.settings().programName));
    showWelcomePage();
    // Only one of the two next buttons appears: with a server list, the user picks a server first.
    if (m_session.hasServerList())
        m_ui->nextToServersButton->show();
    else
        m_ui->nextToVersionButton->show();
    return true;
}

void UpdateWizard::showSidePicture() {
    try {
        if (std::optional<std::string> bytes = m_session.sidePicture()) {
            QPixmap picture;
            // A picture that Qt cannot decode is skipped silently, and the default from setUpPages
            // stays.
            if (picture.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<uint>(bytes->size())))
                m_ui->sideImage->setPixmap(picture);
        }
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(nullptr, q(e.what()));
    }
}

bool UpdateWizard::event(QEvent* event) {
    // A desktop that shows a new window without the focus must not keep the
    // stored proxy and credentials out of the options.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) && !m_activated)
        onActivated();
    return QWidget::event(event);
}

void UpdateWizard::onActivated() {
    if (m_activated)
        return;
    m_activated = true;
    m_session.takeStoredConnection();
}

void UpdateWizard::onNextToServersClicked() {
    guarded([this] {
        showServerPage();
        ServerList list = m_session.loadServerList();
        listServers(list);
        // cutFrom holds the announced count when the list was cut. If 40 servers are announced,
        // the message says 40, and only the first kServerListLimit are listed.
        if (list.cutFrom > 0)
            widgets::MessageBoxes::information(
                this,
                q(std::string(kServerListName) + " annonce " + std::to_string(list.cutFrom) +
                  " serveurs : seuls les " + std::to_string(kServerListLimit) + " premiers sont proposés."));
    });
}

void UpdateWizard::onServerChosen() {
    // listServers fills both lists in the same order, so a name's row is also its address's row.
    // The bound check covers row -1 when nothing is selected.
    int row = m_ui->serverNameList->currentRow();
    if (row >= 0 && row < m_ui->serverAddressList->count())
        m_ui->chosenAddress->setText(m_ui->serverAddressList->item(row)->text());
}

void UpdateWizard::onNextToVersionClicked() {
    guarded([this] {
        m_ui->searchAnimation->play();
        // The chosen address applies only when a server list exists; otherwise the settings'
        // serverFile stays.
        if (m_session.hasServerList())
            m_session.useServer(m_ui->chosenAddress->text().toStdString());
        m_session.openVersionTarget();
        // Disabled so a second click cannot reopen the target while the fetch runs.
        m_ui->nextToVersionButton->setEnabled(false);
        try {
            m_session.startTransfer();
        } catch (...) {
            endVersionCheck();
            throw;
        }
        whenNext(&UpdateSession::transferFinished, &UpdateWizard::versionFetched);
    });
}

void UpdateWizard::versionFetched(std::exception_ptr error) {
    guarded([&] {
        // An error stops the animation, re-enables the button and is shown. A failure report
        // leaves the version button disabled and hidden; the download button shows, but
        // showFailurePage has already disabled it.
        if (error || m_session.transferFailed()) {
            endVersionCheck();
            if (error)
                std::rethrow_exception(error);
            m_ui->nextToVersionButton->hide();
            m_ui->nextToDownloadButton->show();
            return;
        }
        clearPage();
        // Connected before the reading starts, so its finished signal cannot arrive unheard.
        whenNext(&UpdateSession::versionRead, &UpdateWizard::versionRead);
        m_session.startReadingVersionFile();
    });
}

void UpdateWizard::versionRead(std::exception_ptr error) {
    guarded([&] {
        // Runs before the rethrow, so the animation stops whether or not the reading failed.
        endVersionCheck();
        if (error)
            std::rethrow_exception(error);
        showVersionPage();
        m_ui->nextToVersionButton->hide();
        m_ui->nextToDownloadButton->show();
    });
}

void UpdateWizard::endVersionCheck() {
    // After a failure report, the version button stays disabled on the failure page.
    if (!m_session.transferFailed())
        m_ui->nextToVersionButton->setEnabled(true);
    m_ui->searchAnimation->stop();
}

void UpdateWizard::onNextToDownloadClicked() {
    guarded([this] {
        // The page is shown first, so errors from creating the folder or the target appear over
        // it.
        showDownloadPage();
        m_session.makeDownloadFolder();
        m_session.openSetupTarget();
        try {
            m_session.startTransfer();
        } catch (...) {
            // A failed start is handled like an ended transfer: setupFetched judges what exists,
            // shows the error and closes the window.
            setupFetched(std::current_exception());
            return;
        }
        whenNext(&UpdateSession::transferFinished, &UpdateWizard::setupFetched);
    });
}

void UpdateWizard::setupFetched(std::exception_ptr error) {
    // A file that fails to close, or a failed write, still gets its completion; the error follows it.
    const bool arrived = !m_session.transferFailed();
    // finishDownload runs before the rethrow, so its verdict boxes come first and the error box
    // follows.
    guarded([&] {
        if (arrived)
            finishDownload();
        if (error)
            std::rethrow_exception(error);
    });
    // Only now that its last box is answered: a window gone before it left the
    // program running with nothing on screen.
    if (arrived)
        close();
}

void UpdateWizard::onQuitClicked() {
    guarded([this] {
        // After a failed transfer, any partial setup file is deleted.
        if (m_session.transferFailed())
            m_session.deleteSetupFile();
        // While a transfer runs, the button reads "Annuler" and cancels; showTransferEnded later
        // sets it back to "Quitter".
        if (m_session.busy())
            m_session.cancel();
        else
            close();
    });
}

void UpdateWizard::onOptionsClicked() {
    // The dialog starts from the current options, and its result replaces them.
    guarded([this] { m_session.setConnection(m_options.edit(m_session.connection())); });
}

void UpdateWizard::onAboutClicked() {
    guarded([this] { m_about.exec(); });
}

void UpdateWizard::closeEvent(QCloseEvent* event) {
    // The steps under way end here: a transfer is cancelled (its end still shows
    // on the page), and what would have followed it or the reading does not come.
    disconnect(&m_session, &UpdateSession::transferFinished, this, nullptr);
    disconnect(&m_session, &UpdateSession::versionRead, this, nullptr);
    m_session.cancel();
    // The version file is removed on every close.
    m_session.removeVersionFile();
    event->accept();
}

void UpdateWizard::tellWhereTheSetupIs() {
    widgets::MessageBoxes::information(
        this, q("Pour installer " + m_session.settings().programName + ":\n" + m_session.setupPath()));
}

void UpdateWizard::finishDownload() {
    SetupVerdict verdict = m_session.judgeDownload();
    // Both refusals delete the file. The second box appears only with a refusal text, which a
    // count mismatch does not have.
    if (verdict.trust == SetupTrust::Mismatched || verdict.trust == SetupTrust::Unsigned) {
        widgets::MessageBoxes::information(this, q("Erreur pendant le Téléchargement."));
        m_session.deleteSetupFile();
        if (!verdict.refusal.empty())
            widgets::MessageBoxes::error(this, q(verdict.refusal));
        return;
    }
    // Also called for Unvouched: the file stays but is not made runnable, so the user is only told
    // where it is.
    m_session.keepSetup(verdict.trust);
    if (verdict.trust == SetupTrust::Unvouched) {
        tellWhereTheSetupIs();
        return;
    }
    if (widgets::MessageBoxes::question(this, widgets::BoxKind::Plain,
                                        q("Téléchargement Terminé, Voulez-vous executer le Setup")))
        runSetup();
    else
        tellWhereTheSetupIs();
}

void UpdateWizard::runSetup() {
    try {
        m_session.startSetup();
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(this, q(e.what()));
    }
}

} // namespace upkeep
