#pragma once

#include <QDialog>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace widgets {
class UrlLabel;
}

namespace kerf {

// The program's name, version and the ways to reach its maker.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    QLabel* programIcon;
    QFrame* titlePanel;
    QLabel* productName;
    QLabel* copyright;
    QLabel* comments;
    QGroupBox* contactGroup;
    widgets::UrlLabel* siteLink;
    widgets::UrlLabel* secondSiteLink;
    widgets::UrlLabel* mailLink;
    QLabel* orLabel;
    QPushButton* okButton;
};

} // namespace kerf
