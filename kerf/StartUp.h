#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

#include <string>

namespace kerf {

class Commands;
struct Dialogs;
class Job;
struct OptionState;
class StopAndClose;

// The work done once, as the main window first comes up: the choices whose
// companions are missing go, the file named on the command line is joined or
// split, and the tips of the day show once that job has ended.
class StartUp : public QObject {
public:
    // window: watched for its first showing; programPath: where the program and
    // its companions live; arguments: the command line without the program, its
    // last one the start file.
    StartUp(QWidget& window, std::string programPath, const QStringList& arguments, OptionState& options, const Dialogs& dialogs,
            Commands& commands, Job& job, const StopAndClose& stopAndClose);

    const std::string& startFile() const { return m_startFile; }
    // "Astuce" as read at creation; empty when the reads stopped before it.
    const std::string& tipsSetting() const { return m_tipsSetting; }
    void setTipsSetting(std::string setting) { m_tipsSetting = std::move(setting); }

    // Does the work, unless it is done already.
    void run();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hideMissingCompanions();
    void openStartFile();
    void showTips();

    QWidget& m_window;
    std::string m_programPath;
    OptionState& m_options;
    const Dialogs& m_dialogs;
    Commands& m_commands;
    Job& m_job;
    const StopAndClose& m_stopAndClose;
    std::string m_startFile;
    std::string m_tipsSetting;
    bool m_showTips = true;
    bool m_posted = false;
    bool m_done = false;
};

} // namespace kerf
