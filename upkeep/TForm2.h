#pragma once

#include "ui_TForm2.h"

#include <QDialog>

namespace upkeep {

// The proxy and credentials of the run; never saved anywhere.
class TForm2 : public QDialog, public Ui::TForm2 {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    void Button1Click() { accept(); }
};

} // namespace upkeep
