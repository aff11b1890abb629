#include "CustomSizeSpinBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>

namespace kerf {

namespace {

// Wide enough for any size the user may try; sizes past the slice limit are
// refused by the dialog with a message rather than silently by the box.
constexpr int kTypedLimit = 999999999;

} // namespace

CustomSizeSpinBox::CustomSizeSpinBox(QWidget* parent) : QSpinBox(parent) {
    setRange(-kTypedLimit, kTypedLimit);
    setAccelerated(true);
    connect(lineEdit(), &QLineEdit::textChanged, this, &CustomSizeSpinBox::changed);
}

std::optional<int> CustomSizeSpinBox::number() const {
    bool ok = false;
    const int value = lineEdit()->text().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

void CustomSizeSpinBox::setNumber(int value) {
    const QString text = QString::number(value);
    if (typedText() == text)
        return;
    {
        // QSpinBox rewrites its editor with signals blocked, and not at all when
        // only the text differs from its value; so set both and report once.
        const QSignalBlocker blocker(lineEdit());
        setValue(value);
        lineEdit()->setText(text);
    }
    emit changed();
}

QString CustomSizeSpinBox::typedText() const {
    return lineEdit()->text();
}

void CustomSizeSpinBox::setTypedText(const QString& text) {
    if (lineEdit()->text() != text)
        lineEdit()->setText(text);
}

void CustomSizeSpinBox::stepBy(int steps) {
    if (const auto current = number()) {
        const long long next = static_cast<long long>(*current) + steps;
        setNumber(static_cast<int>(std::clamp<long long>(next, -kTypedLimit, kTypedLimit)));
    }
    emit stepped();
}

QAbstractSpinBox::StepEnabled CustomSizeSpinBox::stepEnabled() const {
    // An empty box may be stepped too: the dialog then puts the unit's minimum in it.
    return isEnabled() ? (StepUpEnabled | StepDownEnabled) : StepNone;
}

void CustomSizeSpinBox::focusOutEvent(QFocusEvent* event) {
    // QSpinBox puts its last valid value back on focus loss; an emptied box must
    // stay empty so that OK, which takes the focus, sees what the user left.
    const QString typed = typedText();
    QSpinBox::focusOutEvent(event);
    setTypedText(typed);
}

void CustomSizeSpinBox::keyPressEvent(QKeyEvent* event) {
    // Enter would put the last valid value back as focus loss does; leave it to the dialog.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

} // namespace kerf
