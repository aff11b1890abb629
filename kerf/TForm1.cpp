/*
 * Builds and drives the main window: a fixed-size client area with two toolbar docks, a
 * hand-placed log and a progress bar, plus menus and toolbar buttons wired to shared handlers. The
 * constructor builds the widgets, creates the WindowHost and the two engines that share
 * engineState, then reads the settings. Start-up work runs once after the first show. Split and
 * join requests from menus, drops and the command line go through splitEntry and joinEntry, which
 * run the engine inside the handler. engineState.busy blocks new commands, and a close made
 * meanwhile is carried out by operationEnded.
 */
#include "TForm1.h"

#include "Dock.h"
#include "FloppyDrive.h"
#include "HelpWindow.h"
#include "Icons.h"
#include "Settings.h"
#include "TAboutBox.h"
#include "TForm3.h"
#include "TForm4.h"
#include "TForm5.h"
#include "Toolbar.h"
#include "WindowHost.h"
#include "platform/FileError.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "slice/JoinEngine.h"
#include "slice/SplitEngine.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kerf {

namespace {

// The client area is fixed at 337 by 307; the log rectangles in setLogLayout (x 8, width 321,
// ending at 329) sit inside that width.
constexpr int kClientWidth = 337;
constexpr int kClientHeight = 307;
constexpr int kProgressHeight = 19;

const char* const kSplitTitle = "Fichier à découper";
// Description and pattern alternate, separated by '|'; patterns within one entry are separated by
// ';'.
const char* const kSplitFilter =
    "Fichiers compressés|*.zip;*.arj;*.lzh;*.rar|Fichiers executable (*.exe)|*.exe|Tout les fichiers (*.*)|*.*";
const char* const kJoinTitle = "Script pour reconstruire un fichier";
const char* const kJoinFilter = "Fichier script (*.d)|*.d";
const char* const kStopQuestion = "Voulez-vous arreter le traitement?";
const char* const kBusy = "Un traitement est en cours : attendez sa fin ou arrêtez-le avec Echap.";

// Converts a Qt path to the local 8-bit file-name encoding, the form the std::string paths of the
// engines and platform calls use.
std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// Matches when the last two characters are '.' and 'd' in either case: "a.D" and a bare ".d"
// match, "x.dd" does not.
bool isScriptPath(const std::string& path) {
    return path.size() >= 2 && path[path.size() - 2] == '.' && (path.back() == 'd' || path.back() == 'D');
}

} // namespace

// m_programFolder is derived from m_programPath, which is initialised first because it is declared
// first.
TForm1::TForm1(const QStringList& arguments, std::string programPath, QWidget* parent)
    : QMainWindow(parent), m_programPath(std::move(programPath)),
      m_programFolder(platform::directoryOf(m_programPath)) {
    setObjectName("Form1");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(icon("kerf"));
    setAcceptDrops(true);
    buildClientArea();
    buildToolbar();
    buildMenus();
    // The window takes exactly the size its layout asks for and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The host needs Memo1 and ProgressBar1, built above, and both engines are given the host, so
    // it must exist before them.
    m_host = std::make_unique<WindowHost>(this, Memo1, ProgressBar1);
    m_split = std::make_unique<slice::SplitEngine>(*m_host, engineState, m_programPath);
    m_join = std::make_unique<slice::JoinEngine>(*m_host, engineState);

    // FormCreate needs the engines, since it resets m_split->plan; adjustSize comes after so the
    // centring below uses the final size.
    FormCreate(arguments);

    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Defined here, where WindowHost and the engines are complete types, as std::unique_ptr needs in
// order to destroy them.
TForm1::~TForm1() = default;

void TForm1::buildClientArea() {
    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    Dock971 = new Dock(Dock::Edge::Top, client);
    Dock971->setObjectName("Dock971");
    Dock972 = new Dock(Dock::Edge::Bottom, client);
    Dock972->setObjectName("Dock972");
    ProgressBar1 = new QProgressBar(client);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setFixedHeight(kProgressHeight);
    column->addWidget(Dock971);
    column->addStretch();
    column->addWidget(Dock972);
    column->addWidget(ProgressBar1);

    // The log is placed by hand: its top and height follow the toolbar.
    Memo1 = new QPlainTextEdit(client);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setFont(QFont("Arial", 8));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Filtered so Escape typed in the log reaches Memo1KeyPress before the log consumes it.
    Memo1->installEventFilter(this);
    setCentralWidget(client);
}

void TForm1::buildToolbar() {
    Toolbar971 = new Toolbar("Barre d'icônes", this);
    Toolbar971->setObjectName("Toolbar971");
    Toolbar971->addDock(Dock971);
    Toolbar971->addDock(Dock972);
    Toolbar971->setDefaultDock(Dock972);
    ToolbarButton971 = Toolbar971->addButton(icon("split"), "Découper");
    ToolbarButton972 = Toolbar971->addButton(icon("join"), "Regrouper");
    Toolbar971->addSeparator();
    ToolbarButton973 = Toolbar971->addButton(icon("clear"), "Effacer");
    ToolbarButton974 = Toolbar971->addButton(icon("floppy"), "Formater une disquette");
    ToolbarButton975 = Toolbar971->addButton(icon("options"), "Options");
    ToolbarButton976 = Toolbar971->addButton(icon("update"), "Mise à jour de Kerf");
    Toolbar971->addSeparator();
    ToolbarButton977 = Toolbar971->addButton(icon("about"), "A propos");
    Toolbar971->addSeparator();
    ToolbarButton978 = Toolbar971->addButton(icon("quit"), "Quitter");
    // The toolbar starts in the top dock with the matching log layout; FormCreate may move both to
    // the bottom from the saved "Position".
    Toolbar971->placeIn(Dock971);
    setLogLayout(LogLayout::TopDock);

    connect(ToolbarButton971, &QToolButton::clicked, this, &TForm1::Decouper1Click);
    connect(ToolbarButton972, &QToolButton::clicked, this, &TForm1::Regrouper1Click);
    connect(ToolbarButton973, &QToolButton::clicked, this, &TForm1::Effacerlecran1Click);
    connect(ToolbarButton974, &QToolButton::clicked, this, &TForm1::Formaterunedisquette1Click);
    connect(ToolbarButton975, &QToolButton::clicked, this, &TForm1::Options1Click);
    connect(ToolbarButton976, &QToolButton::clicked, this, &TForm1::MisejourdeKerf1Click);
    connect(ToolbarButton977, &QToolButton::clicked, this, &TForm1::Apropos1Click);
    connect(ToolbarButton978, &QToolButton::clicked, this, &TForm1::Quitter1Click);
    // A move first switches the log to the floating layout, then settles it from the dock the
    // toolbar lands in.
    connect(Toolbar971, &Toolbar::dockChanging, this, &TForm1::Toolbar971DockChanging);
    connect(Toolbar971, &Toolbar::dockChanged, this, &TForm1::Toolbar971DockChanged);
    connect(Toolbar971, &Toolbar::closed, this, &TForm1::Toolbar971Close);
}

void TForm1::buildMenus() {
    menuBar()->setNativeMenuBar(false);
    Fichier1 = menuBar()->addMenu("&Fichier");
    Decouper1 = Fichier1->addAction("&Découper", this, &TForm1::Decouper1Click);
    Regrouper1 = Fichier1->addAction("&Regrouper", this, &TForm1::Regrouper1Click);
    N1 = Fichier1->addSeparator();
    Quitter1 = Fichier1->addAction("&Quitter", this, &TForm1::Quitter1Click);

    Outils1 = menuBar()->addMenu("&Outils");
    Effacerlecran1 = Outils1->addAction("&Effacer l'ecran", this, &TForm1::Effacerlecran1Click);
    Affichericones1 = Outils1->addAction("&Afficher les icones", this, &TForm1::Affichericones1Click);
    // Enabled only after the toolbar is closed, so it can bring the toolbar back.
    Affichericones1->setEnabled(false);
    Formaterunedisquette1 =
        Outils1->addAction("&Formater une disquette", this, &TForm1::Formaterunedisquette1Click);
    MisejourdeKerf1 = Outils1->addAction("Mise à jour de Kerf", this, &TForm1::MisejourdeKerf1Click);
    N2 = Outils1->addSeparator();
    Options1 = Outils1->addAction("&Options", this, &TForm1::Options1Click);

    Aide1 = menuBar()->addMenu("&Aide");
    Lastucedujour1 = Aide1->addAction("L'astuce du jour", this, &TForm1::Lastucedujour1Click);
    N3 = Aide1->addSeparator();
    Rubriquesdaide1 = Aide1->addAction("&Rubriques d'aide", this, &TForm1::Rubriquesdaide1Click);
    Nouveautes1 = Aide1->addAction("&Nouveautés", this, &TForm1::Nouveautes1Click);
    N4 = Aide1->addSeparator();
    FoireAuxQuestions1 = Aide1->addAction("&Foire Aux Questions", this, &TForm1::FoireAuxQuestions1Click);
    N5 = Aide1->addSeparator();
    Apropos1 = Aide1->addAction("&A propos", this, &TForm1::Apropos1Click);
}

// Must run before the window first shows: FormActivate and the command handlers use these pointers
// without checking them.
void TForm1::attachDialogs(TAboutBox* aboutBox, TForm3* form3, TForm4* form4, TForm5* form5) {
    m_aboutBox = aboutBox;
    m_form3 = form3;
    m_form4 = form4;
    m_form5 = form5;
    m_form3->setProgramFolder(m_programFolder);
    m_host->setSplitOptionsDialog(form3);
}

// Runs work and shows a platform::UserError as an error box; the rest of work after the throw is
// skipped, and other exceptions pass through.
template <typename Work> void TForm1::guarded(Work work) {
    try {
        work();
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(this, QString::fromStdString(e.what()));
    }
}

void TForm1::FormCreate(const QStringList& arguments) {
    showTipsAtStart = true;
    engineState = {};
    m_split->plan.confirmed = false;
    // Only the last argument counts; with none the start file stays empty and FormActivate opens
    // nothing.
    startFile = arguments.isEmpty() ? std::string() : local(arguments.last());

    // The first failed read ends the reads; the fields after it keep their initial values.
    guarded([this] {
        // The root gets no extra slash: "/" gives "/kerf.exe" and "/opt/k" gives
        // "/opt/k/kerf.exe"; the folder is saved under "Chemin" only when that file exists.
        const std::string current = platform::currentFolder();
        const std::string folder = current == "/" ? current : current + "/";
        if (platform::fileExists(folder + "kerf.exe"))
            writeSetting("Chemin", folder);
        if (readSetting("Position") == "Bas") {
            Toolbar971->placeIn(Dock972);
            setLogLayout(LogLayout::BottomDock);
        }
        // Each flag is true only for the exact value "Ok"; any other value reads as false.
        options.dropAcceptance = readSetting("Dragdrop") == "Ok";
        slice::CompanionDefaults& d = options.defaults;
        d.batchByDefault = readSetting("Bat") == "Ok";
        d.noScriptByDefault = readSetting("Pasd") == "Ok";
        tipsSetting = readSetting("Astuce");
        d.copyRebuilderByDefault = readSetting("Kerflite") == "Ok";
        options.autoReadme = readSetting("Auto") == "Ok";
        d.readmeCountLine = readSetting("Nbtl") == "Ok";
        d.deleteSourceByDefault = readSetting("Del") == "Ok";
    });
    setWindowTitle("Kerf");
}

bool TForm1::event(QEvent* e) {
    // The start-up work runs once the window is up, outside the event that
    // brought it up so the dialogs it may open are not nested in it. A desktop
    // that withholds the focus from a new window must not hold it back.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !m_activationPosted) {
        // Set before posting, so a Show followed by a WindowActivate schedules FormActivate once.
        m_activationPosted = true;
        QTimer::singleShot(0, this, &TForm1::FormActivate);
    }
    return QMainWindow::event(e);
}

void TForm1::FormActivate() {
    if (m_activated)
        return;
    m_activated = true;
    // Marking it posted too means a direct call keeps later events from scheduling another.
    m_activationPosted = true;

    // Without KerfLite.exe the rebuilder choice is unchecked and disabled in both option dialogs,
    // and cleared in the defaults that splitEntry copies into each split.
    if (!platform::fileExists(m_programFolder + "KerfLite.exe")) {
        m_form4->CheckBox7->setChecked(false);
        m_form4->CheckBox7->setEnabled(false);
        options.defaults.copyRebuilderByDefault = false;
        m_form3->CheckBox3->setChecked(false);
        m_form3->CheckBox3->setEnabled(false);
    }
    if (!platform::fileExists(m_programFolder + "upkeep.exe")) {
        MisejourdeKerf1->setVisible(false);
        ToolbarButton976->setVisible(false);
    }
    // Without kerf.hlp the three help items and the two separators around them are hidden; N3
    // remains between Lastucedujour1 and Apropos1.
    if (!platform::fileExists(m_programFolder + "kerf.hlp")) {
        for (QAction* item : {Rubriquesdaide1, Nouveautes1, N4, FoireAuxQuestions1, N5})
            item->setVisible(false);
    }

    if (!startFile.empty()) {
        startFile = platform::absolutePath(startFile);
        // A script path is joined even when the file is missing, and only an existing script
        // suppresses the tips; any other path is split only if it exists.
        if (isScriptPath(startFile)) {
            if (platform::fileExists(startFile))
                showTipsAtStart = false;
            joinEntry(startFile);
        } else if (platform::fileExists(startFile)) {
            // Opening the program itself, compared without case, still splits it but keeps the
            // tips.
            if (!platform::equalsNoCase(startFile, platform::absolutePath(m_programPath)))
                showTipsAtStart = false;
            splitEntry(startFile);
        }
    }

    // A close accepted while the start file's operation ran leaves nothing more to show.
    if (m_closed)
        return;
    // Only "Yes" or "None" let the tips dialog open; any other value just checks its CheckBox1.
    if (tipsSetting != "Yes" && tipsSetting != "None") {
        m_form5->CheckBox1->setChecked(true);
    } else if (showTipsAtStart) {
        m_form5->CheckBox1->setChecked(false);
        m_form5->exec();
    }
}

// With the toolbar on top the log starts lower (56) and ends at 275; with it at the bottom it
// starts at 15 and ends at 234; floating, the log takes 15 to 275.
void TForm1::setLogLayout(LogLayout layout) {
    switch (layout) {
    case LogLayout::TopDock: Memo1->setGeometry(8, 56, 321, 219); break;
    case LogLayout::BottomDock: Memo1->setGeometry(8, 15, 321, 219); break;
    case LogLayout::Floating: Memo1->setGeometry(8, 15, 321, 260); break;
    }
}

bool TForm1::heldOff() {
    if (!engineState.busy)
        return false;
    widgets::MessageBoxes::information(this, kBusy);
    return true;
}

void TForm1::splitEntry(const std::string& path) {
    // The defaults are copied for each split, so option changes apply to the next one.
    m_split->defaults = options.defaults;
    m_split->plan.sourcePath = path;
    // When prepareSplit declines, no dialog shows and nothing starts, but operationEnded still
    // runs.
    if (m_split->prepareSplit(path)) {
        m_form3->exec();
        // The Batch lasts to the end of this block, spanning the whole split, which runs before
        // startSplit returns.
        WindowHost::Batch batch(*m_host);
        m_split->startSplit(path);
    }
    operationEnded();
}

void TForm1::joinEntry(const std::string& path) {
    {
        // The inner block ends the Batch before operationEnded, so a pending close happens outside
        // it.
        WindowHost::Batch batch(*m_host);
        m_join->startJoin(path);
    }
    operationEnded();
}

void TForm1::operationEnded() {
    // Clearing the flag before close() lets closeEvent treat this close afresh.
    if (m_closePending) {
        m_closePending = false;
        close();
    }
}

void TForm1::Decouper1Click() {
    // Refuses to start a second operation while one runs; a cancelled file dialog gives an empty
    // path and nothing happens.
    if (heldOff())
        return;
    const QString path = widgets::FileDialogs::openFile(this, kSplitTitle, kSplitFilter);
    if (!path.isEmpty())
        splitEntry(local(path));
}

void TForm1::Regrouper1Click() {
    if (heldOff())
        return;
    const QString path = widgets::FileDialogs::openFile(this, kJoinTitle, kJoinFilter);
    if (!path.isEmpty())
        joinEntry(local(path));
}

void TForm1::Quitter1Click() { close(); }

void TForm1::Effacerlecran1Click() { m_host->clearLog(); }

void TForm1::Affichericones1Click() {
    guarded([this] {
        // Returns the toolbar to the dock saved under "Position"; if the read throws, the menu
        // item stays enabled.
        Toolbar971->dockTo(readSetting("Position") == "Bas" ? Dock972 : Dock971);
        Affichericones1->setEnabled(false);
    });
}

void TForm1::Formaterunedisquette1Click() {
    const std::string device = findFloppyDevice();
    // A negative total size is taken as no disk in the drive.
    if (floppyTotalSize(device) < 0) {
        m_host->log("Pas de disquette dans le lecteur !");
        return;
    }
    const QString target = QString::fromStdString(device);
    if (!widgets::MessageBoxes::question(this, widgets::BoxKind::Warning,
                                         "Formater la disquette de " + target +
                                             " ? Tout ce qu'elle contient sera effacé."))
        return;
    QProcess format;
    // -I lets mkfs.fat format the whole device without a partition table; -F 12 chooses FAT12.
    format.start("mkfs.fat", {"-I", "-F", "12", target});
    if (!format.waitForStarted()) {
        widgets::MessageBoxes::error(this, "Impossible de lancer mkfs.fat : " + format.errorString());
        return;
    }
    // Polls every 100 ms and lets events run between waits, so the window keeps responding while
    // the format runs.
    while (!format.waitForFinished(100))
        m_host->letEventsRun();
    // A crash and a non-zero exit both count as failure; the box shows the tool's standard error.
    if (format.exitStatus() != QProcess::NormalExit || format.exitCode() != 0) {
        widgets::MessageBoxes::error(this, "Echec du formatage de " + target + " :\n" +
                                               QString::fromLocal8Bit(format.readAllStandardError()).trimmed());
        return;
    }
    m_host->log("Disquette formatée.");
}

void TForm1::MisejourdeKerf1Click() {
    guarded([this] { platform::startDetached(m_programFolder + "upkeep.exe"); });
}

void TForm1::Options1Click() { m_form4->exec(); }

void TForm1::Lastucedujour1Click() { m_form5->exec(); }

void TForm1::showHelp(int context) {
    // The number is passed as the help context, with the help file that sits beside the program.
    kerf::showHelp(this, QString::fromStdString(m_programFolder + "kerf.hlp"), context);
}

void TForm1::Rubriquesdaide1Click() { showHelp(1); }

void TForm1::Nouveautes1Click() { showHelp(2); }

void TForm1::FoireAuxQuestions1Click() { showHelp(10); }

void TForm1::Apropos1Click() { m_aboutBox->exec(); }

void TForm1::FileDrag1Drop(const QStringList& files) {
    // Drops are ignored while dropAcceptance is off or an operation runs; only the first file is
    // used, and it is joined or split by its suffix.
    if (!options.dropAcceptance || files.isEmpty() || heldOff())
        return;
    const std::string path = local(files.first());
    if (isScriptPath(path))
        joinEntry(path);
    else
        splitEntry(path);
}

void TForm1::Memo1KeyPress(int key) {
    // Escape counts only during an operation; the host is flushed before the modal question, and a
    // yes only sets stopRequested for the running engine to act on.
    if (key != Qt::Key_Escape || !engineState.busy)
        return;
    m_host->flush();
    if (widgets::MessageBoxes::question(this, widgets::BoxKind::Plain, kStopQuestion))
        engineState.stopRequested = true;
}

void TForm1::Toolbar971DockChanging() { setLogLayout(LogLayout::Floating); }

void TForm1::Toolbar971DockChanged() {
    // The new dock is saved so the next start and Affichericones1Click restore it; a dock other
    // than these two changes neither layout nor setting.
    if (Toolbar971->dockedTo() == Dock972) {
        setLogLayout(LogLayout::BottomDock);
        guarded([] { writeSetting("Position", "Bas"); });
    } else if (Toolbar971->dockedTo() == Dock971) {
        setLogLayout(LogLayout::TopDock);
        guarded([] { writeSetting("Position", "Haut"); });
    }
}

void TForm1::Toolbar971Close() {
    // With the toolbar gone the log takes the full floating layout, and the menu item that brings
    // the toolbar back becomes usable.
    setLogLayout(LogLayout::Floating);
    Affichericones1->setEnabled(true);
}

void TForm1::closeEvent(QCloseEvent* e) {
    // When idle the close goes through and sets m_closed, which FormActivate checks before showing
    // the tips.
    if (!engineState.busy) {
        m_closed = true;
        e->accept();
        return;
    }
    // The engine runs inside a handler further down the stack: the window may
    // only go once it has stopped and returned.
    e->ignore();
    // After a confirmed stop no second question is asked; the window closes when operationEnded
    // runs.
    if (m_closePending)
        return;
    if (widgets::MessageBoxes::question(this, widgets::BoxKind::Plain, kStopQuestion)) {
        engineState.stopRequested = true;
        // The close is carried out by operationEnded after splitEntry or joinEntry returns from
        // the engine.
        m_closePending = true;
    }
}

void TForm1::keyPressEvent(QKeyEvent* e) {
    // Escape reaching the window itself goes to the same handler, and the base class still
    // receives the key.
    Memo1KeyPress(e->key());
    QMainWindow::keyPressEvent(e);
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Memo1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        Memo1KeyPress(key);
        // Handled here, so it does not reach the window and ask twice.
        if (key == Qt::Key_Escape)
            return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void TForm1::dragEnterEvent(QDragEnterEvent* e) {
    // The drag is accepted only when drops are enabled and at least one URL is a local file;
    // otherwise it is left unaccepted and refused.
    if (!options.dropAcceptance || !e->mimeData()->hasUrls())
        return;
    for (const QUrl& url : e->mimeData()->urls()) {
        if (url.isLocalFile()) {
            e->acceptProposedAction();
            return;
        }
    }
}

void TForm1::dropEvent(QDropEvent* e) {
    // Non-local URLs are dropped here, so FileDrag1Drop sees local files only and may get an empty
    // list.
    QStringList files;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    e->acceptProposedAction();
    // The drop's source waits for the drop to end: the work runs after it.
    QTimer::singleShot(0, this, [this, files] { FileDrag1Drop(files); });
}

} // namespace kerf
