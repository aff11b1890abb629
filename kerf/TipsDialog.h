#pragma once

#include <QDialog>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace kerf {

// Tips of the day. The tip on show survives between openings; only "&Suivante"
// moves it and only "&Fermer" stores whether the tips show at start.
class TipsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTipCount = 8;
    static constexpr int kLineCount = 5;

    explicit TipsDialog(QWidget* parent = nullptr);

    int tipNumber() const { return m_tipNumber; }
    void showTip(int number);
    // Ticks "Ne plus afficher au démarrage" to match the stored choice.
    void setHiddenAtStart(bool hidden);

    void onNext();
    void onClose();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_tipNumber = 1;

    QFrame* m_tipPanel;
    QLabel* m_bulbLabel;
    QLabel* m_headingLabel;
    QLabel* m_tipLine1;
    QLabel* m_tipLine2;
    QLabel* m_tipLine3;
    QLabel* m_tipLine4;
    QLabel* m_tipLine5;
    QCheckBox* m_hideAtStartBox;
    QPushButton* m_nextButton;
    QPushButton* m_closeButton;
};

} // namespace kerf
