#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class UpkeepAboutBox;
}

namespace upkeep {

// The program's name and version, with the publisher's mail and web links.
class UpkeepAboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kMail = "maj@kerf-decoupe.example";
    static constexpr const char* kWeb = "www.kerf-decoupe.example";

    explicit UpkeepAboutBox(QWidget* parent = nullptr);
    ~UpkeepAboutBox() override;

private:
    std::unique_ptr<Ui::UpkeepAboutBox> m_ui;
};

} // namespace upkeep
