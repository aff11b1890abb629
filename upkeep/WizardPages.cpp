// What each page of the wizard shows; the steps that lead from one to the next are in UpdateWizard.cpp.
#include "FormFont.h"
#include "Pictures.h"
#include "UpdateWizard.h"
#include "ui_UpdateWizard.h"
#include "widgets/ProgressScale.h"

#include <QScreen>


namespace upkeep {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

void setBold(QLabel* label) {
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
}

void moveTop(QLabel* label, int top) {
    label->move(label->x(), top);
}

} // namespace

// setupUi must come before anything touches m_ui. The window is then fixed at the size the form
// gives it and centred on its screen's available area when a screen is known.
void UpdateWizard::setUpPages() {
    m_ui->setupUi(this);
    setFont(formFont());
    setFixedSize(size());
    // The flags keep the title, system menu, minimize and close buttons and leave out maximize, in
    // line with the fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    // The default side picture; showSidePicture may later replace it with the one the settings
    // name.
    m_ui->sideImage->setPixmap(sidePicture());
    // Names, versions and news come from files and servers: shown as written, never as markup.
    for (QLabel* label :
         {m_ui->hintLine, m_ui->headingLine, m_ui->bodyLine1, m_ui->bodyLine2, m_ui->subheadingLine,
          m_ui->bodyLine3, m_ui->bodyLine4, m_ui->bodyLine5, m_ui->bodyLine6, m_ui->chosenAddress})
        label->setTextFormat(Qt::PlainText);

    QPalette face = m_ui->serverAnswer->palette();
    // The answer box takes the button colour as its background.
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    m_ui->serverAnswer->setPalette(face);
    QFont answerFont = m_ui->serverAnswer->font();
    answerFont.setBold(true);
    answerFont.setPixelSize(12);
    m_ui->serverAnswer->setFont(answerFont);
}

// Clears only the listed labels and hides the animation and the server list; chosenAddress,
// serverAnswer and the progress bar are left as they are.
void UpdateWizard::clearPage() {
    for (QLabel* label :
         {m_ui->hintLine, m_ui->headingLine, m_ui->bodyLine1, m_ui->bodyLine2, m_ui->subheadingLine,
          m_ui->bodyLine3, m_ui->bodyLine4, m_ui->bodyLine5, m_ui->bodyLine6})
        label->clear();
    m_ui->searchAnimation->hide();
    m_ui->serverNameList->hide();
}

void UpdateWizard::showWelcomePage() {
    QString welcome = q("Bienvenue dans le programme de Mise à jour " + article());
    QString name = q(m_session.settings().programName);
    // QString::size counts UTF-16 units. A 10-unit name fits on the heading line; a 20-unit one
    // moves to the subheading line.
    if (name.size() <= 12)
        m_ui->headingLine->setText(welcome + name + ".");
    else {
        m_ui->headingLine->setText(welcome);
        m_ui->subheadingLine->setText(name + ".");
    }
    m_ui->bodyLine1->setText(q("Ce programme vous permet de tester s'il existe version plus"));
    m_ui->bodyLine2->setText(q("récente de votre programme et, dans l'affirmative, de "));
    m_ui->bodyLine3->setText(q("la télécharger."));
    m_ui->bodyLine4->setText(q("Pour débuter, cliquer sur \"Suivant\" après avoir établi une"));
    m_ui->bodyLine5->setText(q("connection internet."));
}

void UpdateWizard::showServerPage() {
    clearPage();
    m_ui->searchAnimation->show();
    m_ui->headingLine->setText(q("Veuillez choisir le serveur de téléchargement :"));
    m_ui->serverNameList->show();
}

void UpdateWizard::listServers(const ServerList& list) {
    QStringList addresses, names;
    for (const ServerEntry& server : list.servers) {
        addresses.append(q(server.address));
        names.append(q(server.name));
    }
    // Both lists are filled in the same order, so row i of the names matches row i of the
    // addresses, which onServerChosen relies on.
    m_ui->serverAddressList->addItems(addresses);
    m_ui->serverNameList->addItems(names);
    m_ui->nextToVersionButton->show();
    m_ui->nextToServersButton->hide();
    // With no server listed there is nothing to fetch: only "Quitter" leads on.
    const bool any = m_ui->serverNameList->count() > 0;
    m_ui->nextToVersionButton->setEnabled(any);
    if (any) {
        // Setting the name list's row emits currentRowChanged to onServerChosen; the address is
        // also set directly below.
        m_ui->serverAddressList->setCurrentRow(0);
        m_ui->serverNameList->setCurrentRow(0);
        m_ui->chosenAddress->setText(m_ui->serverAddressList->item(0)->text());
    }
    m_ui->hintLine->setText(q("Pour poursuivre, cliquer sur \"Suivant\"."));
    m_ui->hintLine->show();
}

void UpdateWizard::showVersionPage() {
    const UpdateSettings& settings = m_session.settings();
    const VersionInfo& version = m_session.versionInfo();
    m_ui->headingLine->setText(q("Information sur les versions disponibles :"));
    m_ui->bodyLine1->setText(q("Vous avez la version " + settings.currentVersion +
                               ",  La dernière version est la " + version.latestVersion + "."));
    if (m_session.isUpdateAdvised()) {
        m_ui->bodyLine2->setText(q("Une mise à jour est conseillée :"));
        m_ui->bodyLine4->setText(q("Les nouveautés de la version " + version.latestVersion + " sont :"));
        m_ui->bodyLine5->setText(q(version.whatsNew + "."));
        m_ui->bodyLine6->setText(q("Pour commencer le téléchargement, cliquez sur Suivant."));
    } else {
        // With no update advised, the download cannot start from this page.
        m_ui->nextToDownloadButton->setEnabled(false);
        m_ui->bodyLine2->setText(q("Aucune mise à jour à télécharger."));
        m_ui->bodyLine4->setText(q("Cliquez sur Quitter pour sortir."));
    }
}

void UpdateWizard::showDownloadPage() {
    clearPage();
    m_ui->nextToVersionButton->setEnabled(false);
    m_ui->headingLine->setText(q("Veuillez patienter pendant le téléchargement de :"));
    setBold(m_ui->subheadingLine);
    m_ui->subheadingLine->setText(q("  " + m_session.versionInfo().programName));
    m_ui->downloadProgress->show();
    // The download page moves these labels to fixed heights; showFailurePage moves the first one
    // back.
    moveTop(m_ui->bodyLine1, 82);
    m_ui->bodyLine1->setText(q("Taille à télécharger :"));
    moveTop(m_ui->bodyLine2, 100);
    setBold(m_ui->bodyLine2);
    m_ui->bodyLine2->setText(q("  "));
    m_ui->bodyLine4->setText(q("Réception :"));
    setBold(m_ui->bodyLine5);
    moveTop(m_ui->bodyLine5, 146);
    m_ui->bodyLine5->setText(q("  "));
    moveTop(m_ui->bodyLine6, 182);
    m_ui->bodyLine6->setText(q("Progression :"));
    m_ui->nextToDownloadButton->setEnabled(false);
}

void UpdateWizard::showFailurePage(const QString& report) {
    clearPage();
    // Only the download page moved the first line and showed the bar.
    m_ui->downloadProgress->hide();
    moveTop(m_ui->bodyLine1, 72);
    m_ui->serverAnswer->show();
    m_ui->headingLine->setText(q("Une erreur est survenue."));
    m_ui->bodyLine1->setText(q("Réponse du serveur :"));
    m_ui->serverAnswer->setPlainText(report);
    m_ui->nextToDownloadButton->setEnabled(false);
}

void UpdateWizard::showTransferRunning() {
    m_ui->optionsButton->setEnabled(false);
    m_ui->quitButton->setText(q("&Annuler"));
}

void UpdateWizard::showTransferEnded() {
    m_ui->quitButton->setText(q("&Quitter"));
    m_ui->optionsButton->setEnabled(true);
}

void UpdateWizard::showProgress() {
    std::int64_t announced = m_session.announcedLength();
    std::int64_t received = m_session.receivedCount();
    m_ui->bodyLine2->setText(q("  " + std::to_string(announced) + " Octets"));
    m_ui->bodyLine5->setText(q("  " + std::to_string(received) + " Octets"));
    // A range of 0 to 0 makes the bar a busy indicator without a position.
    if (announced < 0) {
        // Nothing announced: the bar only shows that data is coming.
        m_ui->downloadProgress->setRange(0, 0);
        return;
    }
    // The range and the value are shifted by the same amount, so their ratio stays as it was.
    const int shift = widgets::progressShift(announced);
    // When the counts are equal, the range is left as set before and only the value moves.
    // std::min clamps the value: 1200 received of 1000 announced shows a full bar.
    if (announced != received)
        m_ui->downloadProgress->setRange(0, static_cast<int>(announced >> shift));
    m_ui->downloadProgress->setValue(static_cast<int>(std::min(received, announced) >> shift));
}

} // namespace upkeep
