#pragma once

#include "OptionState.h"
#include "platform/FileSystem.h"
#include "slice/EngineState.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <string>

class QAction;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

namespace slice {
class JoinEngine;
class SplitEngine;
} // namespace slice

namespace kerf {

class Dock;
class AboutBox;
class SplitOptionsDialog;
class OptionsDialog;
class TipsDialog;
class Toolbar;
class WindowHost;

// The main window: log, progress bar, the dockable toolbar, the menus and
// every command. It takes files from the user, the shell or the command line
// and hands them to the engines.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the command line without the program; programPath: where the
    // program and its companions (KerfLite.exe, upkeep.exe, kerf.hlp) live.
    explicit MainWindow(const QStringList& arguments = {}, std::string programPath = platform::programPath(),
                        QWidget* parent = nullptr);
    ~MainWindow() override;

    // The other four windows, created after this one.
    void attachDialogs(AboutBox* aboutBox, SplitOptionsDialog* splitOptionsDialog,
                       OptionsDialog* optionsDialog, TipsDialog* tipsDialog);

    const std::string& programPath() const { return m_programPath; }
    const std::string& programFolder() const { return m_programFolder; }
    slice::SplitEngine& splitEngine() { return *m_split; }
    slice::JoinEngine& joinEngine() { return *m_join; }

    OptionState options;
    slice::EngineState engineState;
    std::string startFile;
    bool showTipsAtStart = true;
    // "Astuce" as read at creation; empty when the reads stopped before it.
    std::string tipsSetting;

    // The start-up work, once, at the first activation.
    void startUp();

    void onSplit();
    void onJoin();
    void onQuit();
    void onClearLog();
    void onShowToolbar();
    void onFormatFloppy();
    void onUpdate();
    void onOptions();
    void onTipOfTheDay();
    void onHelpTopics();
    void onWhatsNew();
    void onFaq();
    void onAbout();
    void onFilesDropped(const QStringList& files);
    void onLogKey(int key);
    void onToolbarDockChanging();
    void onToolbarDockChanged();
    void onToolbarClosed();

    QPlainTextEdit* logView;
    QProgressBar* progressBar;
    Dock* topDock;
    Dock* bottomDock;
    Toolbar* toolbar;
    QToolButton* splitButton;   // Découper
    QToolButton* joinButton;    // Regrouper
    QToolButton* clearButton;   // Effacer
    QToolButton* formatButton;  // Formater une disquette
    QToolButton* optionsButton; // Options
    QToolButton* updateButton;  // Mise à jour de Kerf
    QToolButton* aboutButton;   // A propos
    QToolButton* quitButton;    // Quitter

    QMenu* fileMenu;
    QMenu* toolsMenu;
    QMenu* helpMenu;
    QAction* splitAction;
    QAction* joinAction;
    QAction* quitSeparator;
    QAction* quitAction;
    QAction* clearAction;
    QAction* showToolbarAction;
    QAction* formatAction;
    QAction* updateAction;
    QAction* optionsSeparator;
    QAction* optionsAction;
    QAction* tipAction;
    QAction* helpSeparator;
    QAction* helpTopicsAction;
    QAction* whatsNewAction;
    QAction* faqSeparator;
    QAction* faqAction;
    QAction* aboutSeparator;
    QAction* aboutAction;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class LogLayout { TopDock, BottomDock, Floating };

    void loadSettings(const QStringList& arguments);
    void buildClientArea();
    void buildToolbar();
    void buildMenus();
    void setLogLayout(LogLayout layout);
    void splitEntry(const std::string& path);
    void joinEntry(const std::string& path);
    // True (after saying so) when an operation runs and a new one must wait.
    bool heldOff();
    void operationEnded();
    void showHelp(int context);
    template <typename Work> void guarded(Work work);

    std::string m_programPath;
    std::string m_programFolder;
    std::unique_ptr<WindowHost> m_host;
    std::unique_ptr<slice::SplitEngine> m_split;
    std::unique_ptr<slice::JoinEngine> m_join;
    AboutBox* m_aboutBox = nullptr;
    SplitOptionsDialog* m_splitOptionsDialog = nullptr;
    OptionsDialog* m_optionsDialog = nullptr;
    TipsDialog* m_tipsDialog = nullptr;
    bool m_activated = false;
    bool m_activationPosted = false;
    // A close asked during an operation, carried out once the engine has returned.
    bool m_closePending = false;
    bool m_closed = false;
};

} // namespace kerf
