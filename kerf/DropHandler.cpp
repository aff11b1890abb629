#include "DropHandler.h"

#include "Commands.h"
#include "OptionState.h"
#include "ScriptPath.h"
#include "widgets/LocalPath.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace kerf {

DropHandler::DropHandler(QWidget& window, const OptionState& options, Commands& commands)
    : m_window(window), m_options(options), m_commands(commands) {
    m_window.setAcceptDrops(true);
    m_window.installEventFilter(this);
}

void DropHandler::take(const QStringList& files) {
    if (!m_options.dropAcceptance || files.isEmpty())
        return;
    const std::string path = widgets::localPath(files.first());
    if (isScriptPath(path))
        m_commands.joinScript(path);
    else
        m_commands.splitFile(path);
}

bool DropHandler::eventFilter(QObject* watched, QEvent* e) {
    if (watched != &m_window)
        return QObject::eventFilter(watched, e);
    if (e->type() == QEvent::DragEnter) {
        auto* enter = static_cast<QDragEnterEvent*>(e);
        if (m_options.dropAcceptance && enter->mimeData()->hasUrls()) {
            for (const QUrl& url : enter->mimeData()->urls()) {
                if (url.isLocalFile()) {
                    enter->acceptProposedAction();
                    break;
                }
            }
        }
        return true;
    }
    if (e->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(e);
        QStringList files;
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
        drop->acceptProposedAction();
        // The drop's source waits for the drop to end: the work runs after it.
        QTimer::singleShot(0, this, [this, files] { take(files); });
        return true;
    }
    return QObject::eventFilter(watched, e);
}

} // namespace kerf
