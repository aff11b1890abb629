#pragma once

#include <QObject>

#include <string>

class QWidget;

namespace slice {
class JoinEngine;
class SplitEngine;
struct EngineState;
} // namespace slice

namespace kerf {

struct Dialogs;
class StopAndClose;
class WindowHost;

// The commands of the menus and the toolbar, and the split and the join that
// they, drops and the start file lead to.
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
        const slice::EngineState& state;
        const Dialogs& dialogs;
        StopAndClose& stopAndClose;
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

    void splitFile(const std::string& path);
    void joinScript(const std::string& path);
    // True (after saying so) when an operation runs and a new one must wait.
    bool heldOff();

private:
    void showHelp(int context);

    Parts m_parts;
};

} // namespace kerf
