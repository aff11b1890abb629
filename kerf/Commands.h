#pragma once

#include <QObject>

#include <string>

class QWidget;

namespace slice {
class JoinEngine;
class SplitEngine;
} // namespace slice

namespace kerf {

struct Dialogs;
class Job;
class WindowHost;

// The commands of the menus and the toolbar, and the split and the join that
// they, drops and the start file lead to. The split, the join and the floppy
// format run as the window's job, one at a time.
class Commands : public QObject {
    Q_OBJECT
public:
    struct Parts {
        QWidget& window;
        // Where the program's companions (upkeep.exe, kerf.hlp) live.
        const std::string& programFolder;
        WindowHost& host;
        slice::SplitEngine& split;
        slice::JoinEngine& join;
        Job& job;
        const Dialogs& dialogs;
    };

    explicit Commands(const Parts& parts);

    void split();
    void join();
    void quit();
    void clearLog();
    void formatFloppy();
    void update();
    void showOptions();
    void showTipOfTheDay();
    void showHelpTopics();
    void showWhatsNew();
    void showFaq();
    void showAbout();

    // Each starts its job, or says that one runs and the new one must wait.
    void splitFile(const std::string& path);
    void joinScript(const std::string& path);

private:
    // True, after saying so, while a job runs.
    bool jobRunning();
    void showHelp(int context);

    Parts m_parts;
};

} // namespace kerf
