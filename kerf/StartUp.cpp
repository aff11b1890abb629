/*
 * Does the start-up work once, after the main window first appears. An event filter on the window
 * posts run() to the event loop on the first Show or WindowActivate. run() turns off the rebuilder
 * choice when KerfLite.exe is missing beside the program, then joins or splits the start file. It
 * then shows the tips, waiting for Job::finished when that file started a job. m_posted and m_done
 * limit the posting and the work to one time each.
 */
#include "StartUp.h"

#include "Commands.h"
#include "Dialogs.h"
#include "Job.h"
#include "OptionState.h"
#include "OptionsDialog.h"
#include "ScriptPath.h"
#include "SplitOptionsDialog.h"
#include "StopAndClose.h"
#include "TipsDialog.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "widgets/LocalPath.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace kerf {

StartUp::StartUp(QWidget& window, std::string programPath, const QStringList& arguments, OptionState& options,
                 const Dialogs& dialogs, Commands& commands, Job& job, const StopAndClose& stopAndClose)
    : m_window(window), m_programPath(std::move(programPath)), m_options(options), m_dialogs(dialogs), m_commands(commands),
      m_job(job), m_stopAndClose(stopAndClose),
      m_startFile(arguments.isEmpty() ? std::string() : widgets::localPath(arguments.last())) {
    m_window.installEventFilter(this);
}

bool StartUp::eventFilter(QObject* watched, QEvent* e) {
    // The work runs once the window is up, outside the event that brought it
    // up so the dialogs it may open are not nested in it. A desktop that
    // withholds the focus from a new window must not hold it back.
    if (watched == &m_window && (e->type() == QEvent::WindowActivate || e->type() == QEvent::Show) &&
        !m_posted) {
        // Set before posting, so a Show followed by a WindowActivate posts run() only once.
        m_posted = true;
        QTimer::singleShot(0, this, &StartUp::run);
    }
    return QObject::eventFilter(watched, e);
}

void StartUp::run() {
    if (m_done)
        return;
    m_done = true;
    // Marking m_posted too means a direct call to run() keeps later events from posting it again.
    m_posted = true;

    hideMissingCompanions();
    openStartFile();
    // A job started by openStartFile is still running here, so the tips wait for its end; the
    // single-shot connection keeps them from following every later job.
    if (m_job.running())
        connect(&m_job, &Job::finished, this, &StartUp::showTips, Qt::SingleShotConnection);
    else
        showTips();
}

void StartUp::showTips() {
    if (m_stopAndClose.closed())
        return;
    // Any value other than "Yes" or "None" only marks the tips as hidden at start; those two show
    // them unless a start file cleared m_showTips.
    if (m_tipsSetting != "Yes" && m_tipsSetting != "None") {
        m_dialogs.tips->setHiddenAtStart(true);
    } else if (m_showTips) {
        m_dialogs.tips->setHiddenAtStart(false);
        m_dialogs.tips->exec();
    }
}

void StartUp::hideMissingCompanions() {
    if (!platform::fileExists(platform::directoryOf(m_programPath) + "KerfLite.exe")) {
        m_dialogs.options->setRebuilderAvailable(false);
        m_options.defaults.copyRebuilderByDefault = false;
        m_dialogs.splitOptions->setRebuilderAvailable(false);
    }
}

void StartUp::openStartFile() {
    if (m_startFile.empty())
        return;
    m_startFile = platform::absolutePath(m_startFile);
    if (isScriptPath(m_startFile)) {
        // A script is joined even when missing; only an existing one suppresses the tips.
        if (platform::fileExists(m_startFile))
            m_showTips = false;
        m_commands.joinScript(m_startFile);
    } else if (platform::fileExists(m_startFile)) {
        // Opening the program itself, compared without case, still splits it but keeps the tips.
        if (!platform::equalsNoCase(m_startFile, platform::absolutePath(m_programPath)))
            m_showTips = false;
        m_commands.splitFile(m_startFile);
    }
}

} // namespace kerf
