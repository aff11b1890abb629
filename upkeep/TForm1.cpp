/*
 * Drives the update wizard through pages that reuse the same labels: FormCreate fills the welcome
 * page, Button6Click lists the servers, Button3Click fetches and shows the version file,
 * Button5Click downloads the setup, and complete judges it and offers to run it. Every button
 * handler runs inside guarded, which shows exceptions in an error box and carries out a close that
 * had to wait. Each transfer goes through prepareTransfer, m_http.get and endTransfer; showFailure
 * sets m_transferFailed and later steps read it. While m_http is busy a close is deferred through
 * m_closeRequested, and the version file is removed when the window closes.
 */
#include "TForm1.h"

#include "FormFont.h"
#include "Pictures.h"
#include "SetupTrust.h"
#include "TForm2.h"
#include "TForm3.h"
#include "WorkFolder.h"

#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "platform/Text.h"
#include "widgets/MessageBoxes.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QScreen>

namespace upkeep {

namespace {

// Converts through UTF-8, as QString::fromStdString does.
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

// m_folder and m_workFolder are built from m_programPath, so it must be declared before them, as
// it is in TForm1.h.
TForm1::TForm1(TForm2& options, TForm3& about, std::string programPath, QWidget* parent)
    : QWidget(parent), m_options(options), m_about(about), m_programPath(std::move(programPath)),
      m_folder(platform::directoryOf(m_programPath)), m_workFolder(workFolderFor(m_folder)) {
    setupUi(this);
    setFont(formFont());
    // Fixes the window at the size the form file gives it.
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // Centres the window on the free area of its screen when it has one.
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
    Image1->setPixmap(sidePicture());
    // Names, versions and news come from files and servers: shown as written, never as markup.
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label10})
        label->setTextFormat(Qt::PlainText);

    // Memo1 takes the button colour as its background, so the error text blends into the page.
    QPalette face = Memo1->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    Memo1->setPalette(face);
    QFont memoFont = Memo1->font();
    memoFont.setBold(true);
    memoFont.setPixelSize(12);
    Memo1->setFont(memoFont);

    std::string programFile = platform::fileNameOf(m_programPath);
    // Message boxes are titled with the program file name up to its last dot; with no dot, rfind
    // gives npos and substr keeps the whole name.
    widgets::MessageBoxes::setProgramTitle(q(programFile.substr(0, programFile.rfind('.'))));

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(ListBox2, &QListWidget::currentRowChanged, this, &TForm1::ListBox2Click);
    // Each chunk of received data refreshes the size labels and the progress bar.
    m_http.setOnData([this] { HttpCli1DocData(); });
}

void TForm1::guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        widgets::MessageBoxes::error(this, q(e.what()));
    }
    // A close asked for during a transfer waits for the transfer to end, and the
    // end of a download waits for every box of the handler: a window gone
    // before its last box left the program running with nothing on screen.
    if (m_closeRequested && !m_http.busy()) {
        // Cleared before close() so that later handlers do not close the window again.
        m_closeRequested = false;
        close();
    }
}

bool TForm1::FormCreate() {
    std::string settingsName = settingsFileName(platform::fileNameOf(m_programPath));
    // Without the settings file, the leftover version file is removed and false is returned before
    // any label is filled.
    if (!platform::fileExists(m_folder + settingsName)) {
        platform::removeFile(m_workFolder + kVersionFileName);
        widgets::MessageBoxes::information(nullptr, q("Fichier " + settingsName + " est introuvable."));
        return false;
    }
    Label1->hide();
    m_settings = loadSettings(m_folder, platform::fileNameOf(m_programPath));

    if (std::string image = m_settings.imageFile; !image.empty()) {
        // A relative image name is taken from the program's folder; a path starting with '/' is
        // used as it stands.
        if (image.front() != '/')
            image = m_folder + image;
        QPixmap picture;
        // A missing or unreadable image keeps the built-in side picture.
        if (platform::fileExists(image) && picture.load(q(image)))
            Image1->setPixmap(picture);
    }
    setWindowTitle(q("Mise à jour " + article() + m_settings.programName));

    QString welcome = q("Bienvenue dans le programme de Mise à jour " + article());
    QString name = q(m_settings.programName);
    // Names of up to 12 characters fit on the welcome line; a 13-character name moves to Label5 on
    // its own line.
    if (name.size() <= 12)
        Label2->setText(welcome + name + ".");
    else {
        Label2->setText(welcome);
        Label5->setText(name + ".");
    }
    Label3->setText(q("Ce programme vous permet de tester s'il existe version plus"));
    Label4->setText(q("récente de votre programme et, dans l'affirmative, de "));
    Label6->setText(q("la télécharger."));
    Label7->setText(q("Pour débuter, cliquer sur \"Suivant\" après avoir établi une"));
    Label8->setText(q("connection internet."));

    // With a server list the next step is choosing a server through Button6; without one, Button3
    // fetches straight from the settings' serverFile.
    if (platform::fileExists(m_folder + kServerListName))
        Button6->show();
    else
        Button3->show();
    return true;
}

bool TForm1::event(QEvent* event) {
    // A desktop that shows a new window without the focus must not keep the
    // stored proxy and credentials out of the options.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) && !m_activated)
        FormActivate();
    return QWidget::event(event);
}

void TForm1::FormActivate() {
    // m_activated makes this run once, so later activations never overwrite what the user typed in
    // the options dialog.
    if (m_activated)
        return;
    m_activated = true;
    m_options.Edit1->setText(q(m_settings.proxyHost));
    m_options.Edit2->setText(q(m_settings.proxyPort));
    m_options.Edit3->setText(q(m_settings.userName));
    m_options.Edit4->setText(q(m_settings.password));
}

void TForm1::clearPage() {
    // Label10 is left out because it holds the chosen server address that Button3Click reads.
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9})
        label->clear();
    Animate1->hide();
    ListBox2->hide();
}

void TForm1::Button6Click() {
    guarded([this] {
        clearPage();
        Animate1->show();
        Label2->setText(q("Veuillez choisir le serveur de téléchargement :"));
        ListBox2->show();
        // A bad server count throws UserError here; guarded shows it, with the page already
        // cleared.
        ServerList list = loadServerList(m_folder);
        QStringList addresses, names;
        for (const ServerEntry& server : list.servers) {
            addresses.append(q(server.address));
            names.append(q(server.name));
        }
        // ListBox1 holds the addresses row for row with ListBox2's names; ListBox2Click copies the
        // matching address into Label10.
        ListBox1->addItems(addresses);
        ListBox2->addItems(names);
        Button3->show();
        Button6->hide();
        // With no server listed there is nothing to fetch: only "Quitter" leads on.
        Button3->setEnabled(ListBox2->count() > 0);
        if (ListBox2->count() > 0) {
            ListBox1->setCurrentRow(0);
            ListBox2->setCurrentRow(0);
            Label10->setText(ListBox1->item(0)->text());
        }
        Label1->setText(q("Pour poursuivre, cliquer sur \"Suivant\"."));
        Label1->show();
        // cutFrom is nonzero only when the file announced more than kServerListLimit servers.
        if (list.cutFrom > 0)
            widgets::MessageBoxes::information(
                this,
                q(std::string(kServerListName) + " annonce " + std::to_string(list.cutFrom) +
                  " serveurs : seuls les " + std::to_string(kServerListLimit) + " premiers sont proposés."));
    });
}

void TForm1::ListBox2Click() {
    int row = ListBox2->currentRow();
    // Row -1 (no selection) and rows past ListBox1's length leave Label10 unchanged.
    if (row >= 0 && row < ListBox1->count())
        Label10->setText(ListBox1->item(row)->text());
}

void TForm1::Button3Click() {
    guarded([this] {
        Animate1->play();
        // With a server list, the address chosen in Label10 replaces the settings' server for the
        // version download.
        if (platform::fileExists(m_folder + kServerListName))
            m_settings.serverFile = Label10->text().toStdString();
        fetchVersionFile();
        // After a failure the error page from showFailure stays; otherwise the version file is
        // parsed from the work folder.
        if (!m_transferFailed) {
            clearPage();
            m_version = loadVersionInfo(m_workFolder);
            showVersionPage();
        }
        // Either way the page moves on to Button5, which showFailure or showVersionPage may have
        // disabled.
        Button3->hide();
        Button5->show();
    });
}

void TForm1::showVersionPage() {
    Label2->setText(q("Information sur les versions disponibles :"));
    Label3->setText(q("Vous avez la version " + m_settings.currentVersion + ",  La dernière version est la " +
                      m_version.latestVersion + "."));
    // Byte order decides: current "2.0" against latest "2.1" differs at '0' < '1', so an update is
    // advised.
    if (isUpdateAdvised(m_settings.currentVersion, m_version.latestVersion)) {
        Label4->setText(q("Une mise à jour est conseillée :"));
        Label7->setText(q("Les nouveautés de la version " + m_version.latestVersion + " sont :"));
        Label8->setText(q(m_version.whatsNew + "."));
        Label9->setText(q("Pour commencer le téléchargement, cliquez sur Suivant."));
    } else {
        Button5->setEnabled(false);
        Label4->setText(q("Aucune mise à jour à télécharger."));
        Label7->setText(q("Cliquez sur Quitter pour sortir."));
    }
}

void TForm1::Button5Click() {
    guarded([this] {
        clearPage();
        Button3->setEnabled(false);
        Label2->setText(q("Veuillez patienter pendant le téléchargement de :"));
        setBold(Label5);
        Label5->setText(q("  " + m_version.programName));
        ProgressBar1->show();
        // Labels move to the download page's layout; on failure fetchSetup moves Label3 back up to
        // 72.
        moveTop(Label3, 82);
        Label3->setText(q("Taille à télécharger :"));
        moveTop(Label4, 100);
        setBold(Label4);
        Label4->setText(q("  "));
        Label7->setText(q("Réception :"));
        setBold(Label8);
        moveTop(Label8, 146);
        Label8->setText(q("  "));
        moveTop(Label9, 182);
        Label9->setText(q("Progression :"));
        Button5->setEnabled(false);
        // The download folder must exist before prepareTransfer creates the setup file inside it.
        QDir().mkpath(q(m_workFolder + kDownloadFolderName));
        fetchSetup();
    });
}

void TForm1::Button2Click() {
    guarded([this] {
        // After a failed transfer the partial setup file is deleted.
        if (m_transferFailed)
            deleteSetupFile();
        // During a transfer this button reads "&Annuler" and aborts it; otherwise it closes the
        // window.
        if (m_http.busy())
            m_http.abort();
        else
            close();
    });
}

void TForm1::Button1Click() {
    guarded([this] { m_options.exec(); });
}

void TForm1::Button4Click() {
    guarded([this] { m_about.exec(); });
}

// A close during a transfer aborts it and is refused for now; guarded repeats the close once the
// transfer has ended.
void TForm1::closeEvent(QCloseEvent* event) {
    if (m_http.busy()) {
        m_closeRequested = true;
        m_http.abort();
        event->ignore();
        return;
    }
    // The downloaded version file never outlives the window.
    platform::removeFile(m_workFolder + kVersionFileName);
    event->accept();
}

void TForm1::deleteSetupFile() {
    if (platform::fileExists(m_workFolder + kSetupFileName))
        platform::removeFile(m_workFolder + kSetupFileName);
}

// Proxy and credentials are read from the options dialog at the start of each transfer, so any
// edits made before it count.
void TForm1::prepareTransfer(const std::string& address, const std::string& target) {
    m_transferFailed = false;
    m_request =
        HttpRequest{address, m_options.Edit1->text().toStdString(), m_options.Edit2->text().toStdString(),
                    m_options.Edit3->text().toStdString(), m_options.Edit4->text().toStdString()};
    std::string path = m_workFolder + target;
    // A file of an earlier run may carry a run permission; the new one starts without.
    platform::removeFile(path);
    try {
        // A failure to create the file becomes a user message that names the path.
        m_target.emplace(platform::File::create(path));
    } catch (const platform::FileError&) {
        throw platform::UserError("Impossible de créer le fichier " + path);
    }
}

void TForm1::showFailure(const HttpError& error) {
    clearPage();
    m_transferFailed = true;
    Memo1->show();
    Label2->setText(q("Une erreur est survenue."));
    Label3->setText(q("Réponse du serveur :"));
    Memo1->setPlainText(q(error.what()));
    Button5->setEnabled(false);
}

void TForm1::endTransfer(bool quietly) {
    Button2->setText(q("&Quitter"));
    Button1->setEnabled(true);
    // Moving out of an optional leaves it holding a moved-from File, hence the reset; quietly
    // skips the explicit close when an exception is already on its way out.
    std::optional<platform::File> file = std::move(m_target);
    m_target.reset();
    if (!quietly)
        file->close();
}

void TForm1::fetchVersionFile() {
    prepareTransfer(m_settings.serverFile, kVersionFileName);
    // The version file's body is capped at kVersionFileLimit bytes.
    m_request.maxBody = kVersionFileLimit;
    Button3->setEnabled(false);
    // Button3 is enabled again only when the transfer succeeded.
    auto closing = [this](bool quietly) {
        if (!m_transferFailed)
            Button3->setEnabled(true);
        Animate1->stop();
        endTransfer(quietly);
    };
    try {
        Button1->setEnabled(false);
        Button2->setText(q("&Annuler"));
        m_http.get(m_request, *m_target);
    } catch (const HttpError& e) {
        showFailure(e);
    } catch (...) {
        closing(true);
        throw;
    }
    closing(false);
}

void TForm1::fetchSetup() {
    prepareTransfer(m_version.setupAddress, kSetupFileName);
    try {
        Button1->setEnabled(false);
        Button2->setText(q("&Annuler"));
        m_http.get(m_request, *m_target);
    } catch (const HttpError& e) {
        ProgressBar1->hide();
        moveTop(Label3, 72);
        showFailure(e);
    } catch (...) {
        endTransfer(true);
        if (!m_transferFailed)
            complete();
        throw;
    }
    // A file that fails to close still gets its completion; the error follows it.
    std::exception_ptr closeError;
    try {
        endTransfer(false);
    } catch (...) {
        closeError = std::current_exception();
    }
    // complete runs only when no HttpError came.
    if (!m_transferFailed)
        complete();
    if (closeError)
        std::rethrow_exception(closeError);
}

void TForm1::HttpCli1DocData() {
    std::int64_t announced = m_http.contentLength();
    std::int64_t received = m_http.receivedCount();
    Label4->setText(q("  " + std::to_string(announced) + " Octets"));
    Label8->setText(q("  " + std::to_string(received) + " Octets"));
    // A negative content length means the server announced none.
    if (announced < 0) {
        // Nothing announced: the bar only shows that data is coming.
        ProgressBar1->setRange(0, 0);
        return;
    }
    // The bar counts in int; large sizes are shown in coarser units.
    int shift = 0;
    // For 5368709120 bytes, shift 1 gives 2684354560, still above the int maximum, and shift 2
    // gives 1342177280, so the bar counts in 4-byte units.
    while ((announced >> shift) > std::numeric_limits<int>::max())
        ++shift;
    if (announced != received)
        ProgressBar1->setRange(0, static_cast<int>(announced >> shift));
    // min keeps the value within the range when more bytes arrive than were announced.
    ProgressBar1->setValue(static_cast<int>(std::min(received, announced) >> shift));
}

void TForm1::tellWhereTheSetupIs() {
    widgets::MessageBoxes::information(
        this, q("Pour installer " + m_settings.programName + ":\n" + m_workFolder + kSetupFileName));
}

void TForm1::complete() {
    // The window closes once the handler's last box has been answered.
    m_closeRequested = true;
    std::string path = m_workFolder + kSetupFileName;
    SetupTrust trust = SetupTrust::Mismatched;
    std::string refusal;
    // A body shorter or longer than announced, or a negative unannounced length, skips the check
    // and stays Mismatched, so the file is deleted.
    if (m_http.contentLength() == m_http.receivedCount()) {
        try {
            // A key that cannot be read throws UserError; its message becomes the refusal while
            // trust stays Mismatched.
            trust = judgeSetup(path, m_version, m_settings.publicKey);
        } catch (const platform::UserError& e) {
            refusal = e.what();
        }
    }
    if (trust == SetupTrust::Unsigned)
        refusal = "Cette mise à jour n'est pas signée par l'éditeur : elle a été supprimée sans être lancée.";
    if (trust == SetupTrust::Mismatched || trust == SetupTrust::Unsigned) {
        widgets::MessageBoxes::information(this, q("Erreur pendant le Téléchargement."));
        deleteSetupFile();
        if (!refusal.empty())
            widgets::MessageBoxes::error(this, q(refusal));
        return;
    }
    // The stale setup file name is removed only once a new setup is kept.
    platform::removeFile(m_workFolder + kStaleSetupFileName);
    // An unvouched setup is kept without a run permission and is never offered to run.
    if (trust == SetupTrust::Unvouched) {
        tellWhereTheSetupIs();
        return;
    }
    // Execute bits are added only for a vouched setup; prepareTransfer removed any old file, so it
    // started without them.
    QFile::setPermissions(q(path),
                          QFile::permissions(q(path)) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    if (widgets::MessageBoxes::question(this, widgets::BoxKind::Plain,
                                        q("Téléchargement Terminé, Voulez-vous executer le Setup")))
        runSetup();
    else
        tellWhereTheSetupIs();
}

void TForm1::runSetup() {
    try {
        // The setup starts detached with the download folder as its working directory, so it keeps
        // running after the wizard closes.
        platform::startDetached(m_workFolder + kSetupFileName, {""}, m_workFolder + kDownloadFolderName);
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(this, q(e.what()));
    }
}

} // namespace upkeep
