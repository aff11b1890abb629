#pragma once

#include "Dialogs.h"
#include "platform/FileSystem.h"
#include "slice/EngineState.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <string>

class QAction;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

namespace slice {
class JoinEngine;
class SplitEngine;
} // namespace slice

namespace kerf {

class Commands;
class Dock;
class DropHandler;
class Job;
struct OptionState;
class StartUp;
class StopAndClose;
class Toolbar;
class WindowHost;

// The main window: log, progress bar, the dockable toolbar and the menus. It
// takes files from the user, the shell or the command line and hands them to
// the engines; its commands, start-up work, drops and closing have homes of
// their own.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // options: the standing options, loaded here from the settings.
    // arguments: the command line without the program; programPath: where the
    // program and its companions (KerfLite.exe, upkeep.exe, kerf.hlp) live.
    explicit MainWindow(OptionState& options, const QStringList& arguments = {},
                        std::string programPath = platform::programPath(), QWidget* parent = nullptr);
    ~MainWindow() override;

    // The other four windows, created after this one.
    void attachDialogs(const Dialogs& dialogs);

    const std::string& programPath() const { return m_programPath; }
    const std::string& programFolder() const { return m_programFolder; }
    slice::SplitEngine& splitEngine() { return *m_split; }
    slice::JoinEngine& joinEngine() { return *m_join; }
    const slice::EngineState& engineState() const { return m_engineState; }
    Job& job() { return *m_job; }
    WindowHost& host() { return *m_host; }

    Commands& commands() { return *m_commands; }
    StartUp& startUp() { return *m_startUp; }
    DropHandler& drops() { return *m_drops; }
    StopAndClose& stopAndClose() { return *m_stopAndClose; }

    // Without upkeep.exe, or kerf.hlp, beside the program their choices go.
    void setUpdateAvailable(bool available);
    void setHelpFileAvailable(bool available);

private:
    enum class LogLayout { TopDock, BottomDock, Floating };

    void buildClientArea();
    void buildToolbar();
    void buildMenus();
    void loadSettings();
    void setLogLayout(LogLayout layout);
    void onShowToolbar();
    void onToolbarDockChanging();
    void onToolbarDockChanged();
    void onToolbarClosed();

    OptionState& m_options;
    std::string m_programPath;
    std::string m_programFolder;
    slice::EngineState m_engineState;
    Dialogs m_dialogs;

    QPlainTextEdit* m_log;
    QProgressBar* m_progressBar;
    Dock* m_topDock;
    Dock* m_bottomDock;
    Toolbar* m_toolbar;
    QToolButton* m_updateButton;
    QAction* m_showToolbarAction;
    QAction* m_updateAction;
    QAction* m_helpTopicsAction;
    QAction* m_whatsNewAction;
    QAction* m_faqSeparator;
    QAction* m_faqAction;
    QAction* m_aboutSeparator;

    std::unique_ptr<WindowHost> m_host;
    std::unique_ptr<slice::SplitEngine> m_split;
    std::unique_ptr<slice::JoinEngine> m_join;
    // After the engines and their host, so that it ends before them.
    std::unique_ptr<Job> m_job;
    std::unique_ptr<StopAndClose> m_stopAndClose;
    std::unique_ptr<Commands> m_commands;
    std::unique_ptr<DropHandler> m_drops;
    std::unique_ptr<StartUp> m_startUp;
};

} // namespace kerf
