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

private:
    QLabel* m_programIcon;
    QFrame* m_titlePanel;
    QLabel* m_productName;
    QLabel* m_copyright;
    QLabel* m_comments;
    QGroupBox* m_contactGroup;
    widgets::UrlLabel* m_siteLink;
    widgets::UrlLabel* m_secondSiteLink;
    widgets::UrlLabel* m_mailLink;
    QLabel* m_orLabel;
    QPushButton* m_okButton;
};

} // namespace kerf
