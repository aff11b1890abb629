#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace kerf {

// Tips of the day. The tip on show survives between openings; only "&Suivante"
// moves it and only "&Fermer" stores whether the tips show at start.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTipCount = 8;
    static constexpr int kLineCount = 5;

    explicit TForm5(QWidget* parent = nullptr);

    int tipNumber() const { return m_tipNumber; }
    void showTip(int number);

    void Button1Click();
    void Button2Click();

    QFrame* Panel1;
    QLabel* Image1;
    QLabel* Label6;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QCheckBox* CheckBox1;
    QPushButton* Button1;
    QPushButton* Button2;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_tipNumber = 1;
};

} // namespace kerf
