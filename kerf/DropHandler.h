#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

namespace kerf {

class Commands;
struct OptionState;

// Files dropped on the main window or its log, taken only while drop
// acceptance is on: the first one is joined when it is a script, else split.
class DropHandler : public QObject {
public:
    DropHandler(QWidget& window, const OptionState& options, Commands& commands);

    void take(const QStringList& files);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    const OptionState& m_options;
    Commands& m_commands;
};

} // namespace kerf
