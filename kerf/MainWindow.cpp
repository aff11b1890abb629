#include "MainWindow.h"

#include "AboutBox.h"
#include "Dock.h"
#include "FloppyFormat.h"
#include "HelpWindow.h"
#include "Icons.h"
#include "OptionsDialog.h"
#include "SplitOptionsDialog.h"
#include "TipsDialog.h"
#include "Toolbar.h"
#include "WindowHost.h"
#include "desktop/Settings.h"
#include "platform/FileError.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "slice/JoinEngine.h"
#include "slice/SplitEngine.h"
#include "widgets/FileDialogs.h"
#include "widgets/LocalPath.h"
#include "widgets/MessageBoxes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kerf {

namespace {

constexpr int kClientWidth = 337;
constexpr int kClientHeight = 307;
constexpr int kProgressHeight = 19;

const char* const kSplitTitle = "Fichier à découper";
const char* const kSplitFilter = "Fichiers compressés|*.zip;*.arj;*.lzh;*.rar|Fichiers executable "
                                 "(*.exe)|*.exe|Tout les fichiers (*.*)|*.*";
const char* const kJoinTitle = "Script pour reconstruire un fichier";
const char* const kJoinFilter = "Fichier script (*.d)|*.d";
const char* const kStopQuestion = "Voulez-vous arreter le traitement?";
const char* const kBusy = "Un traitement est en cours : attendez sa fin ou arrêtez-le avec Echap.";

bool isScriptPath(const std::string& path) {
    return path.size() >= 2 && path[path.size() - 2] == '.' && (path.back() == 'd' || path.back() == 'D');
}

} // namespace

MainWindow::MainWindow(const QStringList& arguments, std::string programPath, QWidget* parent)
    : QMainWindow(parent), m_programPath(std::move(programPath)),
      m_programFolder(platform::directoryOf(m_programPath)) {
    setObjectName("MainWindow");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(icon("kerf"));
    setAcceptDrops(true);
    buildClientArea();
    buildToolbar();
    buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    m_host = std::make_unique<WindowHost>(this, logView, progressBar);
    m_split = std::make_unique<slice::SplitEngine>(*m_host, engineState, m_programPath);
    m_join = std::make_unique<slice::JoinEngine>(*m_host, engineState);

    loadSettings(arguments);

    adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow() = default;

void MainWindow::buildClientArea() {
    auto* client = new QWidget(this);
    client->setFixedSize(kClientWidth, kClientHeight);
    auto* column = new QVBoxLayout(client);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    topDock = new Dock(Dock::Edge::Top, client);
    topDock->setObjectName("topDock");
    bottomDock = new Dock(Dock::Edge::Bottom, client);
    bottomDock->setObjectName("bottomDock");
    progressBar = new QProgressBar(client);
    progressBar->setObjectName("progressBar");
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    progressBar->setFixedHeight(kProgressHeight);
    column->addWidget(topDock);
    column->addStretch();
    column->addWidget(bottomDock);
    column->addWidget(progressBar);

    // The log is placed by hand: its top and height follow the toolbar.
    logView = new QPlainTextEdit(client);
    logView->setObjectName("logView");
    logView->setReadOnly(true);
    logView->setFont(QFont("Arial", 8));
    logView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    logView->installEventFilter(this);
    setCentralWidget(client);
}

void MainWindow::buildToolbar() {
    toolbar = new Toolbar("Barre d'icônes", this);
    toolbar->setObjectName("toolbar");
    toolbar->addDock(topDock);
    toolbar->addDock(bottomDock);
    toolbar->setDefaultDock(bottomDock);
    splitButton = toolbar->addButton(icon("split"), "Découper");
    joinButton = toolbar->addButton(icon("join"), "Regrouper");
    toolbar->addSeparator();
    clearButton = toolbar->addButton(icon("clear"), "Effacer");
    formatButton = toolbar->addButton(icon("floppy"), "Formater une disquette");
    optionsButton = toolbar->addButton(icon("options"), "Options");
    updateButton = toolbar->addButton(icon("update"), "Mise à jour de Kerf");
    toolbar->addSeparator();
    aboutButton = toolbar->addButton(icon("about"), "A propos");
    toolbar->addSeparator();
    quitButton = toolbar->addButton(icon("quit"), "Quitter");
    toolbar->placeIn(topDock);
    setLogLayout(LogLayout::TopDock);

    connect(splitButton, &QToolButton::clicked, this, &MainWindow::onSplit);
    connect(joinButton, &QToolButton::clicked, this, &MainWindow::onJoin);
    connect(clearButton, &QToolButton::clicked, this, &MainWindow::onClearLog);
    connect(formatButton, &QToolButton::clicked, this, &MainWindow::onFormatFloppy);
    connect(optionsButton, &QToolButton::clicked, this, &MainWindow::onOptions);
    connect(updateButton, &QToolButton::clicked, this, &MainWindow::onUpdate);
    connect(aboutButton, &QToolButton::clicked, this, &MainWindow::onAbout);
    connect(quitButton, &QToolButton::clicked, this, &MainWindow::onQuit);
    connect(toolbar, &Toolbar::dockChanging, this, &MainWindow::onToolbarDockChanging);
    connect(toolbar, &Toolbar::dockChanged, this, &MainWindow::onToolbarDockChanged);
    connect(toolbar, &Toolbar::closed, this, &MainWindow::onToolbarClosed);
}

void MainWindow::buildMenus() {
    menuBar()->setNativeMenuBar(false);
    fileMenu = menuBar()->addMenu("&Fichier");
    splitAction = fileMenu->addAction("&Découper", this, &MainWindow::onSplit);
    joinAction = fileMenu->addAction("&Regrouper", this, &MainWindow::onJoin);
    quitSeparator = fileMenu->addSeparator();
    quitAction = fileMenu->addAction("&Quitter", this, &MainWindow::onQuit);

    toolsMenu = menuBar()->addMenu("&Outils");
    clearAction = toolsMenu->addAction("&Effacer l'ecran", this, &MainWindow::onClearLog);
    showToolbarAction = toolsMenu->addAction("&Afficher les icones", this, &MainWindow::onShowToolbar);
    showToolbarAction->setEnabled(false);
    formatAction = toolsMenu->addAction("&Formater une disquette", this, &MainWindow::onFormatFloppy);
    updateAction = toolsMenu->addAction("Mise à jour de Kerf", this, &MainWindow::onUpdate);
    optionsSeparator = toolsMenu->addSeparator();
    optionsAction = toolsMenu->addAction("&Options", this, &MainWindow::onOptions);

    helpMenu = menuBar()->addMenu("&Aide");
    tipAction = helpMenu->addAction("L'astuce du jour", this, &MainWindow::onTipOfTheDay);
    helpSeparator = helpMenu->addSeparator();
    helpTopicsAction = helpMenu->addAction("&Rubriques d'aide", this, &MainWindow::onHelpTopics);
    whatsNewAction = helpMenu->addAction("&Nouveautés", this, &MainWindow::onWhatsNew);
    faqSeparator = helpMenu->addSeparator();
    faqAction = helpMenu->addAction("&Foire Aux Questions", this, &MainWindow::onFaq);
    aboutSeparator = helpMenu->addSeparator();
    aboutAction = helpMenu->addAction("&A propos", this, &MainWindow::onAbout);
}

void MainWindow::attachDialogs(AboutBox* aboutBox, SplitOptionsDialog* splitOptionsDialog,
                               OptionsDialog* optionsDialog, TipsDialog* tipsDialog) {
    m_aboutBox = aboutBox;
    m_splitOptionsDialog = splitOptionsDialog;
    m_optionsDialog = optionsDialog;
    m_tipsDialog = tipsDialog;
    m_splitOptionsDialog->setProgramFolder(m_programFolder);
}

template <typename Work> void MainWindow::guarded(Work work) {
    try {
        work();
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(this, QString::fromStdString(e.what()));
    }
}

void MainWindow::loadSettings(const QStringList& arguments) {
    showTipsAtStart = true;
    engineState = {};
    m_split->plan.confirmed = false;
    startFile = arguments.isEmpty() ? std::string() : widgets::localPath(arguments.last());

    // The first failed read ends the reads; the fields after it keep their initial values.
    guarded([this] {
        const std::string current = platform::currentFolder();
        const std::string folder = current == "/" ? current : current + "/";
        if (platform::fileExists(folder + "kerf.exe"))
            writeSetting("Chemin", folder);
        if (readSetting("Position") == "Bas") {
            toolbar->placeIn(bottomDock);
            setLogLayout(LogLayout::BottomDock);
        }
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

bool MainWindow::event(QEvent* e) {
    // The start-up work runs once the window is up, outside the event that
    // brought it up so the dialogs it may open are not nested in it. A desktop
    // that withholds the focus from a new window must not hold it back.
    if ((e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) && !m_activationPosted) {
        m_activationPosted = true;
        QTimer::singleShot(0, this, &MainWindow::startUp);
    }
    return QMainWindow::event(e);
}

void MainWindow::startUp() {
    if (m_activated)
        return;
    m_activated = true;
    m_activationPosted = true;

    if (!platform::fileExists(m_programFolder + "KerfLite.exe")) {
        m_optionsDialog->setRebuilderAvailable(false);
        options.defaults.copyRebuilderByDefault = false;
        m_splitOptionsDialog->setRebuilderAvailable(false);
    }
    if (!platform::fileExists(m_programFolder + "upkeep.exe")) {
        updateAction->setVisible(false);
        updateButton->setVisible(false);
    }
    if (!platform::fileExists(m_programFolder + "kerf.hlp")) {
        for (QAction* item : {helpTopicsAction, whatsNewAction, faqSeparator, faqAction, aboutSeparator})
            item->setVisible(false);
    }

    if (!startFile.empty()) {
        startFile = platform::absolutePath(startFile);
        if (isScriptPath(startFile)) {
            if (platform::fileExists(startFile))
                showTipsAtStart = false;
            joinEntry(startFile);
        } else if (platform::fileExists(startFile)) {
            if (!platform::equalsNoCase(startFile, platform::absolutePath(m_programPath)))
                showTipsAtStart = false;
            splitEntry(startFile);
        }
    }

    if (m_closed)
        return;
    if (tipsSetting != "Yes" && tipsSetting != "None") {
        m_tipsDialog->setHiddenAtStart(true);
    } else if (showTipsAtStart) {
        m_tipsDialog->setHiddenAtStart(false);
        m_tipsDialog->exec();
    }
}

void MainWindow::setLogLayout(LogLayout layout) {
    switch (layout) {
    case LogLayout::TopDock:
        logView->setGeometry(8, 56, 321, 219);
        break;
    case LogLayout::BottomDock:
        logView->setGeometry(8, 15, 321, 219);
        break;
    case LogLayout::Floating:
        logView->setGeometry(8, 15, 321, 260);
        break;
    }
}

bool MainWindow::heldOff() {
    if (!engineState.busy)
        return false;
    widgets::MessageBoxes::information(this, kBusy);
    return true;
}

void MainWindow::splitEntry(const std::string& path) {
    m_split->defaults = options.defaults;
    if (const auto facts = m_split->prepareSplit(path)) {
        m_splitOptionsDialog->showSource(*facts);
        m_splitOptionsDialog->exec();
        WindowHost::Batch batch(*m_host);
        m_split->startSplit(path);
    }
    operationEnded();
}

void MainWindow::joinEntry(const std::string& path) {
    {
        WindowHost::Batch batch(*m_host);
        m_join->startJoin(path);
    }
    operationEnded();
}

void MainWindow::operationEnded() {
    if (m_closePending) {
        m_closePending = false;
        close();
    }
}

void MainWindow::onSplit() {
    if (heldOff())
        return;
    const QString path = widgets::FileDialogs::openFile(this, kSplitTitle, kSplitFilter);
    if (!path.isEmpty())
        splitEntry(widgets::localPath(path));
}

void MainWindow::onJoin() {
    if (heldOff())
        return;
    const QString path = widgets::FileDialogs::openFile(this, kJoinTitle, kJoinFilter);
    if (!path.isEmpty())
        joinEntry(widgets::localPath(path));
}

void MainWindow::onQuit() {
    close();
}

void MainWindow::onClearLog() {
    m_host->clearLog();
}

void MainWindow::onShowToolbar() {
    guarded([this] {
        toolbar->dockTo(readSetting("Position") == "Bas" ? bottomDock : topDock);
        showToolbarAction->setEnabled(false);
    });
}

void MainWindow::onFormatFloppy() {
    formatFloppy(this, *m_host);
}

void MainWindow::onUpdate() {
    guarded([this] { platform::startDetached(m_programFolder + "upkeep.exe"); });
}

void MainWindow::onOptions() {
    m_optionsDialog->exec();
}

void MainWindow::onTipOfTheDay() {
    m_tipsDialog->exec();
}

void MainWindow::showHelp(int context) {
    kerf::showHelp(this, QString::fromStdString(m_programFolder + "kerf.hlp"), context);
}

void MainWindow::onHelpTopics() {
    showHelp(1);
}

void MainWindow::onWhatsNew() {
    showHelp(2);
}

void MainWindow::onFaq() {
    showHelp(10);
}

void MainWindow::onAbout() {
    m_aboutBox->exec();
}

void MainWindow::onFilesDropped(const QStringList& files) {
    if (!options.dropAcceptance || files.isEmpty() || heldOff())
        return;
    const std::string path = widgets::localPath(files.first());
    if (isScriptPath(path))
        joinEntry(path);
    else
        splitEntry(path);
}

void MainWindow::onLogKey(int key) {
    if (key != Qt::Key_Escape || !engineState.busy)
        return;
    m_host->flush();
    if (widgets::MessageBoxes::question(this, widgets::BoxKind::Plain, kStopQuestion))
        engineState.stopRequested = true;
}

void MainWindow::onToolbarDockChanging() {
    setLogLayout(LogLayout::Floating);
}

void MainWindow::onToolbarDockChanged() {
    if (toolbar->dockedTo() == bottomDock) {
        setLogLayout(LogLayout::BottomDock);
        guarded([] { writeSetting("Position", "Bas"); });
    } else if (toolbar->dockedTo() == topDock) {
        setLogLayout(LogLayout::TopDock);
        guarded([] { writeSetting("Position", "Haut"); });
    }
}

void MainWindow::onToolbarClosed() {
    setLogLayout(LogLayout::Floating);
    showToolbarAction->setEnabled(true);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (!engineState.busy) {
        m_closed = true;
        e->accept();
        return;
    }
    // The engine runs inside a handler further down the stack: the window may
    // only go once it has stopped and returned.
    e->ignore();
    if (m_closePending)
        return;
    if (widgets::MessageBoxes::question(this, widgets::BoxKind::Plain, kStopQuestion)) {
        engineState.stopRequested = true;
        m_closePending = true;
    }
}

void MainWindow::keyPressEvent(QKeyEvent* e) {
    onLogKey(e->key());
    QMainWindow::keyPressEvent(e);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == logView && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        onLogKey(key);
        // Handled here, so it does not reach the window and ask twice.
        if (key == Qt::Key_Escape)
            return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* e) {
    if (!options.dropAcceptance || !e->mimeData()->hasUrls())
        return;
    for (const QUrl& url : e->mimeData()->urls()) {
        if (url.isLocalFile()) {
            e->acceptProposedAction();
            return;
        }
    }
}

void MainWindow::dropEvent(QDropEvent* e) {
    QStringList files;
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    e->acceptProposedAction();
    // The drop's source waits for the drop to end: the work runs after it.
    QTimer::singleShot(0, this, [this, files] { onFilesDropped(files); });
}

} // namespace kerf
