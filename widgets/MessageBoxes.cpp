/*
 * Routes every message box through show, which either records it against a test script or builds a
 * French QMessageBox. The script and the program title are function-local statics shared by all
 * callers, and the title is read each time a box is shown. Information and error boxes only inform
 * and return false; confirmation, warning and plain boxes ask yes or no.
 */
#include "MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

namespace widgets {

namespace {

struct Script {
    bool active = false;
    std::deque<bool> answers;
    std::deque<MessageBoxes::Shown> shown;
};

Script& state() {
    static Script s;
    return s;
}

QString& title() {
    static QString t;
    return t;
}

// Information, Plain and Error fall to the default and take the program title.
QString titleFor(BoxKind kind) {
    switch (kind) {
    case BoxKind::Confirmation:
        return QStringLiteral("Confirmation");
    case BoxKind::Warning:
        return QStringLiteral("Avertissement");
    default:
        return title();
    }
}

QMessageBox::Icon iconFor(BoxKind kind) {
    switch (kind) {
    case BoxKind::Confirmation:
        return QMessageBox::Question;
    case BoxKind::Warning:
        return QMessageBox::Warning;
    case BoxKind::Error:
        return QMessageBox::Critical;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

void MessageBoxes::information(QWidget* parent, const QString& text) {
    show(parent, BoxKind::Information, text);
}

bool MessageBoxes::question(QWidget* parent, BoxKind kind, const QString& text) {
    return show(parent, kind, text);
}

void MessageBoxes::error(QWidget* parent, const QString& text) {
    show(parent, BoxKind::Error, text);
}

void MessageBoxes::setProgramTitle(const QString& t) {
    title() = t;
}

QString MessageBoxes::programTitle() {
    return title();
}

void MessageBoxes::script(std::deque<bool> answers) {
    state() = Script{true, std::move(answers), {}};
}

void MessageBoxes::unscript() {
    state() = Script{};
}

const std::deque<MessageBoxes::Shown>& MessageBoxes::shown() {
    return state().shown;
}

bool MessageBoxes::show(QWidget* parent, BoxKind kind, const QString& text) {
    const bool asks = kind == BoxKind::Confirmation || kind == BoxKind::Warning || kind == BoxKind::Plain;
    Script& s = state();
    if (s.active) {
        s.shown.push_back({kind, titleFor(kind), text});
        // Boxes that do not ask take no answer, so a script lists answers for questions only; an
        // exhausted script answers no.
        if (!asks || s.answers.empty())
            return false;
        bool answer = s.answers.front();
        s.answers.pop_front();
        return answer;
    }
    QMessageBox box(iconFor(kind), titleFor(kind), text, QMessageBox::NoButton, parent);
    // Texts carry file names, which may look like markup.
    box.setTextFormat(Qt::PlainText);
    if (!asks) {
        box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.exec();
        return false;
    }
    QPushButton* yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
    // Oui is the default button and Escape picks Non, so only a click on Oui returns true.
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

} // namespace widgets
