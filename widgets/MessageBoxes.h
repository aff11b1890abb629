#pragma once

#include <QString>
#include <QStringList>

#include <deque>

class QWidget;

namespace widgets {

enum class BoxKind {
    Information,  // the program's title, no icon, "OK"
    Confirmation, // "Confirmation", question icon, "&Oui" / "&Non"
    Warning,      // "Avertissement", warning icon, "&Oui" / "&Non"
    Plain,        // the program's title, no icon, "&Oui" / "&Non"
    Error         // the program's title, error icon, "OK"
};

// Every message box of the windowed programs goes through here, in French.
// Tests script the answers instead of clicking: while a script is set no box
// is shown, each box is recorded and each question takes the next answer
// (no when the script has run out).
class MessageBoxes {
public:
    static void information(QWidget* parent, const QString& text);
    // True only for an explicit "&Oui".
    static bool question(QWidget* parent, BoxKind kind, const QString& text);
    static void error(QWidget* parent, const QString& text);

    // The title of information, plain and error boxes.
    static void setProgramTitle(const QString& title);
    static QString programTitle();

    struct Shown {
        BoxKind kind;
        QString title;
        QString text;
    };
    static void script(std::deque<bool> answers = {});
    static void unscript();
    static const std::deque<Shown>& shown();

private:
    static bool show(QWidget* parent, BoxKind kind, const QString& text);
};

} // namespace widgets
