#pragma once

#include <QDialog>

namespace kerf {

// The program's name, version and the ways to reach its maker.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);
};

} // namespace kerf
