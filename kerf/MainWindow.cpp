/*
 * Builds the main window's fixed-size client area, toolbar and menus. It ties the engines and
 * helper objects to one shared WindowHost and EngineState, and loads the options from the settings
 * store. The constructor's order matters: the client area must exist before WindowHost takes the
 * log and progress bar, and Commands must exist before the toolbar and menus connect to it. The
 * toolbar must also exist before loadSettings can move it. The log is placed by hand through
 * setLogLayout whenever the toolbar docks, floats or closes, and each dock change is saved back to
 * the settings.
 */
#include "MainWindow.h"

#include "Commands.h"
#include "Dock.h"
#include "DropHandler.h"
#include "Guarded.h"
#include "Icons.h"
#include "Job.h"
#include "OptionState.h"
#include "SplitOptionsDialog.h"
#include "StartUp.h"
#include "StopAndClose.h"
#include "Toolbar.h"
#include "WindowHost.h"
#include "desktop/Settings.h"
#include "platform/Paths.h"
#include "slice/JoinEngine.h"
#include "slice/SplitEngine.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kerf {

namespace {

// The client area is fixed at 337 by 307, and the log geometries in setLogLayout are placed within
// it.
constexpr int kClientWidth = 337;
constexpr int kClientHeight = 307;
constexpr int kProgressHeight = 19;

// The slices the recovery files replace: 1 unless the setting holds a number from 1 to 99.
int recoverySlicesSetting(const std::string& text) {
    // Example: "07" gives 7, while "", "100" and "5a" each give 1. The two-digit limit also keeps
    // stoi far from overflow.
    if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos)
        return 1;
    // std::max raises "0" and "00" to 1.
    return std::max(1, std::stoi(text));
}

} // namespace

MainWindow::MainWindow(OptionState& options, const QStringList& arguments, std::string programPath,
                       QWidget* parent)
    : QMainWindow(parent), m_options(options), m_programPath(std::move(programPath)),
      m_programFolder(platform::directoryOf(m_programPath)) {
    setObjectName("MainWindow");
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowIcon(icon("kerf"));
    buildClientArea();

    // The host takes the log and progress bar, so buildClientArea must run first. Every engine and
    // helper below shares this host and m_engineState.
    m_host = std::make_unique<WindowHost>(this, m_log, m_progressBar);
    m_split = std::make_unique<slice::SplitEngine>(*m_host, m_engineState, m_programPath);
    m_join = std::make_unique<slice::JoinEngine>(*m_host, m_engineState);
    m_job = std::make_unique<Job>(*m_host, m_engineState);
    m_stopAndClose = std::make_unique<StopAndClose>(*this, *m_log, *m_host, *m_job, m_engineState);
    m_commands = std::make_unique<Commands>(
        Commands::Parts{*this, m_programFolder, *m_host, *m_split, *m_join, *m_job, m_dialogs});
    m_drops = std::make_unique<DropHandler>(*this, m_options, *m_commands);
    m_startUp = std::make_unique<StartUp>(*this, m_programPath, arguments, m_options, m_dialogs, *m_commands,
                                          *m_job, *m_stopAndClose);

    buildToolbar();
    buildMenus();
    // These run after buildToolbar and buildMenus, which create the button and actions they hide.
    if (!platform::fileExists(m_programFolder + "upkeep.exe"))
        setUpdateAvailable(false);
    if (!platform::fileExists(m_programFolder + "kerf.hlp"))
        setHelpFileAvailable(false);
    // The window takes its layout's size hint and cannot be resized by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    loadSettings();

    // Sized after loadSettings, so the toolbar counts wherever it was placed. The window is then
    // centred on the primary screen's available area.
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

    m_topDock = new Dock(Dock::Edge::Top, client);
    m_topDock->setObjectName("topDock");
    m_bottomDock = new Dock(Dock::Edge::Bottom, client);
    m_bottomDock->setObjectName("bottomDock");
    m_progressBar = new QProgressBar(client);
    m_progressBar->setObjectName("progressBar");
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(kProgressHeight);
    column->addWidget(m_topDock);
    // The stretch pushes the bottom dock and progress bar down to the client area's lower edge.
    column->addStretch();
    column->addWidget(m_bottomDock);
    column->addWidget(m_progressBar);

    // The log is placed by hand: its top and height follow the toolbar.
    m_log = new QPlainTextEdit(client);
    m_log->setObjectName("logView");
    m_log->setReadOnly(true);
    // Nothing is typed into the log, so there is nothing to undo: recording each append only costs.
    m_log->setUndoRedoEnabled(false);
    m_log->setFont(QFont("Arial", 8));
    m_log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setCentralWidget(client);
}

void MainWindow::buildToolbar() {
    m_toolbar = new Toolbar("Barre d'icônes", this);
    m_toolbar->setObjectName("toolbar");
    m_toolbar->addDock(m_topDock);
    m_toolbar->addDock(m_bottomDock);
    m_toolbar->setDefaultDock(m_bottomDock);
    // Each button's click calls the given Commands member. The button is returned so that the
    // update button can be kept for setUpdateAvailable.
    const auto add = [this](const char* name, const char* picture, const char* tip,
                            void (Commands::*command)()) {
        QToolButton* button = m_toolbar->addButton(icon(picture), tip);
        button->setObjectName(name);
        connect(button, &QToolButton::clicked, m_commands.get(), command);
        return button;
    };
    add("splitButton", "split", "Découper", &Commands::split);
    add("joinButton", "join", "Regrouper", &Commands::join);
    m_toolbar->addSeparator();
    add("clearButton", "clear", "Effacer", &Commands::clearLog);
    add("formatButton", "floppy", "Formater une disquette", &Commands::formatFloppy);
    add("optionsButton", "options", "Options", &Commands::showOptions);
    m_updateButton = add("updateButton", "update", "Mise à jour de Kerf", &Commands::update);
    m_toolbar->addSeparator();
    add("aboutButton", "about", "A propos", &Commands::showAbout);
    m_toolbar->addSeparator();
    add("quitButton", "quit", "Quitter", &Commands::quit);
    // The toolbar starts in the top dock; loadSettings may move it to the bottom afterwards.
    m_toolbar->placeIn(m_topDock);
    setLogLayout(LogLayout::TopDock);

    // dockChanging floats the log while the toolbar moves, and dockChanged places the log for the
    // new dock and saves that dock.
    connect(m_toolbar, &Toolbar::dockChanging, this, &MainWindow::onToolbarDockChanging);
    connect(m_toolbar, &Toolbar::dockChanged, this, &MainWindow::onToolbarDockChanged);
    connect(m_toolbar, &Toolbar::closed, this, &MainWindow::onToolbarClosed);
}

void MainWindow::buildMenus() {
    // The menu bar stays inside the window instead of a menu bar the platform would show
    // elsewhere.
    menuBar()->setNativeMenuBar(false);
    Commands* commands = m_commands.get();
    QMenu* fileMenu = menuBar()->addMenu("&Fichier");
    fileMenu->setObjectName("fileMenu");
    fileMenu->addAction("&Découper", commands, &Commands::split);
    fileMenu->addAction("&Regrouper", commands, &Commands::join);
    fileMenu->addSeparator();
    fileMenu->addAction("&Quitter", commands, &Commands::quit);

    QMenu* toolsMenu = menuBar()->addMenu("&Outils");
    toolsMenu->setObjectName("toolsMenu");
    toolsMenu->addAction("&Effacer l'ecran", commands, &Commands::clearLog);
    m_showToolbarAction = toolsMenu->addAction("&Afficher les icones", this, &MainWindow::onShowToolbar);
    m_showToolbarAction->setObjectName("showToolbarAction");
    // Enabled only by onToolbarClosed, once there is a closed toolbar to bring back.
    m_showToolbarAction->setEnabled(false);
    toolsMenu->addAction("&Formater une disquette", commands, &Commands::formatFloppy);
    m_updateAction = toolsMenu->addAction("Mise à jour de Kerf", commands, &Commands::update);
    m_updateAction->setObjectName("updateAction");
    toolsMenu->addSeparator();
    toolsMenu->addAction("&Options", commands, &Commands::showOptions);

    QMenu* helpMenu = menuBar()->addMenu("&Aide");
    helpMenu->setObjectName("helpMenu");
    helpMenu->addAction("L'astuce du jour", commands, &Commands::showTipOfTheDay);
    helpMenu->addSeparator();
    m_helpTopicsAction = helpMenu->addAction("&Rubriques d'aide", commands, &Commands::showHelpTopics);
    m_whatsNewAction = helpMenu->addAction("&Nouveautés", commands, &Commands::showWhatsNew);
    // Kept as actions so setHelpFileAvailable can hide them together with the help entries.
    m_faqSeparator = helpMenu->addSeparator();
    m_faqAction = helpMenu->addAction("&Foire Aux Questions", commands, &Commands::showFaq);
    m_aboutSeparator = helpMenu->addSeparator();
    helpMenu->addAction("&A propos", commands, &Commands::showAbout);
}

void MainWindow::attachDialogs(const Dialogs& dialogs) {
    m_dialogs = dialogs;
    // dialogs.splitOptions is used at once, so it must point to a live dialog.
    m_dialogs.splitOptions->setProgramFolder(m_programFolder);
}

void MainWindow::loadSettings() {
    // The first failed read ends the reads; the fields after it keep their initial values.
    guarded(this, [this] {
        const std::string current = platform::currentFolder();
        // Example: at "/" the folder stays "/", and at "/home/u" it becomes "/home/u/", so the
        // file test joins exactly one slash.
        const std::string folder = current == "/" ? current : current + "/";
        // Chemin is written only when kerf.exe sits in the current folder.
        if (platform::fileExists(folder + "kerf.exe"))
            writeSetting("Chemin", folder);
        if (readSetting("Position") == "Bas") {
            m_toolbar->placeIn(m_bottomDock);
            setLogLayout(LogLayout::BottomDock);
        }
        // Each flag is true only for the exact text "Ok"; any other text gives false.
        m_options.dropAcceptance = readSetting("Dragdrop") == "Ok";
        slice::CompanionDefaults& d = m_options.defaults;
        d.batchByDefault = readSetting("Bat") == "Ok";
        d.noScriptByDefault = readSetting("Pasd") == "Ok";
        m_startUp->setTipsSetting(readSetting("Astuce"));
        d.copyRebuilderByDefault = readSetting("Kerflite") == "Ok";
        m_options.autoReadme = readSetting("Auto") == "Ok";
        d.readmeCountLine = readSetting("Nbtl") == "Ok";
        d.deleteSourceByDefault = readSetting("Del") == "Ok";
        d.recoveryByDefault = readSetting("Secours") == "Ok";
        d.recoverySlices = recoverySlicesSetting(readSetting("SecoursTranches"));
    });
    // Set outside guarded, so the title appears even when a read failed.
    setWindowTitle("Kerf");
}

void MainWindow::setUpdateAvailable(bool available) {
    m_updateAction->setVisible(available);
    m_updateButton->setVisible(available);
}

void MainWindow::setHelpFileAvailable(bool available) {
    for (QAction* item :
         {m_helpTopicsAction, m_whatsNewAction, m_faqSeparator, m_faqAction, m_aboutSeparator})
        item->setVisible(available);
}

void MainWindow::setLogLayout(LogLayout layout) {
    switch (layout) {
    case LogLayout::TopDock:
        // With the toolbar in the top dock the log starts at y 56, below it. In the bottom dock it
        // starts at 15 with the same 219 height. Floating, it also takes the 41 pixels the toolbar
        // used.
        m_log->setGeometry(8, 56, 321, 219);
        break;
    case LogLayout::BottomDock:
        m_log->setGeometry(8, 15, 321, 219);
        break;
    case LogLayout::Floating:
        m_log->setGeometry(8, 15, 321, 260);
        break;
    }
}

void MainWindow::onShowToolbar() {
    guarded(this, [this] {
        // The toolbar goes back to the dock named by the saved Position. If that read fails, the
        // action stays enabled, because setEnabled is never reached.
        m_toolbar->dockTo(readSetting("Position") == "Bas" ? m_bottomDock : m_topDock);
        m_showToolbarAction->setEnabled(false);
    });
}

void MainWindow::onToolbarDockChanging() {
    setLogLayout(LogLayout::Floating);
}

void MainWindow::onToolbarDockChanged() {
    // A toolbar docked to neither of these changes nothing here, and the log keeps the Floating
    // layout set by onToolbarDockChanging.
    if (m_toolbar->dockedTo() == m_bottomDock) {
        setLogLayout(LogLayout::BottomDock);
        guarded(this, [] { writeSetting("Position", "Bas"); });
    } else if (m_toolbar->dockedTo() == m_topDock) {
        setLogLayout(LogLayout::TopDock);
        guarded(this, [] { writeSetting("Position", "Haut"); });
    }
}

void MainWindow::onToolbarClosed() {
    setLogLayout(LogLayout::Floating);
    // The menu choice is the only way back once the toolbar is closed.
    m_showToolbarAction->setEnabled(true);
}

} // namespace kerf
