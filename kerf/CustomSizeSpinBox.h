#pragma once

#include <QSpinBox>

#include <optional>

namespace kerf {

// The custom slice size entry. Unlike a plain QSpinBox it keeps whatever was
// typed, an empty box or a lone sign included, so that the dialog can judge the
// text itself; it only corrects what the dialog tells it to.
class CustomSizeSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit CustomSizeSpinBox(QWidget* parent = nullptr);

    // The number typed, or nothing when the text is not a whole number.
    std::optional<int> number() const;
    void setNumber(int value);
    QString typedText() const;
    void setTypedText(const QString& text);

    void stepBy(int steps) override;

signals:
    // Every change of the text: typing, a step or a correction.
    void changed();
    // After a step button, an arrow key or the wheel.
    void stepped();

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kerf
