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
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QLabel* ProgramIcon;
    QFrame* Panel1;
    QLabel* ProductName;
    QLabel* Copyright;
    QLabel* Comments;
    QGroupBox* GroupBox1;
    widgets::UrlLabel* UrlLabel1;
    widgets::UrlLabel* UrlLabel2;
    widgets::UrlLabel* UrlLabel3;
    QLabel* Label1;
    QPushButton* OKButton;
};

} // namespace kerf
