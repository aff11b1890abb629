/*
 * Declares the about dialog, with the fixed contact strings its constructor puts in the mail and
 * web labels and an OK handler that accepts.
 */
#pragma once

#include "ui_TForm3.h"

#include <QDialog>

namespace upkeep {

class TForm3 : public QDialog, public Ui::TForm3 {
    Q_OBJECT
public:
    static constexpr const char* kMail = "maj@kerf-decoupe.example";
    static constexpr const char* kWeb = "www.kerf-decoupe.example";

    explicit TForm3(QWidget* parent = nullptr);

    void Button1Click() { accept(); }
};

} // namespace upkeep
