// The split options dialog's three pages as laid out.
#include "SplitOptionsDialog.h"

#include "CustomSizeSpinBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace kerf {

namespace {

// The rows of the size frame, as the user reads them: preset numbers, 13 being the custom size.
constexpr int kRows[4][3] = {{10, 11, 12}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}};

// A sunken horizontal line, placed across all three grid columns by the caller.
QFrame* rule(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

QWidget* SplitOptionsDialog::buildSizePage() {
    auto* page = new QWidget;
    page->setObjectName("sizePage");
    auto* sizeGroup = new QGroupBox("Taille Maximum", page);
    sizeGroup->setObjectName("sizeGroup");

    // The group belongs to the dialog and is exclusive, so at most one radio is on. Each button id
    // is its index plus one, which is the preset number.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 13; ++i) {
        // Indexes below kPresetCount take a preset's caption and name; any index past them takes
        // the custom caption and name.
        const QString caption = i < slice::kPresetCount ? QString::fromUtf8(slice::presets()[i].caption)
                                                        : QStringLiteral("Format de la découpe perso :");
        auto* radio = new QRadioButton(caption, sizeGroup);
        radio->setObjectName(i < slice::kPresetCount ? QStringLiteral("presetButton%1").arg(i + 1)
                                                     : QStringLiteral("customSizeButton"));
        group->addButton(radio, i + 1);
        // m_radios is indexed by the preset number minus one.
        m_radios[static_cast<std::size_t>(i)] = radio;
        // On a change the exclusive group emits toggled(false) for the old button and
        // toggled(true) for the new one; only the new one calls onPresetChosen, with its preset
        // number.
        connect(radio, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                onPresetChosen(i + 1);
        });
    }

    m_customSizeBox = new CustomSizeSpinBox(sizeGroup);
    m_customSizeBox->setObjectName("customSizeBox");
    connect(m_customSizeBox, &CustomSizeSpinBox::changed, this, &SplitOptionsDialog::onCustomSizeChanged);
    connect(m_customSizeBox, &CustomSizeSpinBox::stepped, this, &SplitOptionsDialog::onCustomSizeStepped);

    m_unitBox = new QComboBox(sizeGroup);
    m_unitBox->setObjectName("unitBox");
    // Index 0 is "Ko" and index 1 is "Mo"; resetForShowing returns to index 0.
    m_unitBox->addItems({"Ko", "Mo"});
    connect(m_unitBox, &QComboBox::currentIndexChanged, this, &SplitOptionsDialog::onUnitChanged);

    auto* grid = new QGridLayout(sizeGroup);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    // line counts grid rows. The loop fills rows 0 through 6: radios on 0, a rule on 1, radios on
    // 2 and 3, a rule on 4, radios on 5 and a rule on 6.
    int line = 0;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column)
            grid->addWidget(m_radios[static_cast<std::size_t>(kRows[row][column] - 1)], line, column);
        ++line;
        // Thin lines part the small sizes, the floppies, the large media and the custom size.
        if (row != 1)
            grid->addWidget(rule(sizeGroup), line++, 0, 1, 3);
    }
    // The custom radio takes row 7 across all columns, and its entry goes on row 8, indented 18
    // pixels under it.
    grid->addWidget(m_radios[12], line++, 0, 1, 3);
    auto* custom = new QHBoxLayout;
    custom->setContentsMargins(18, 0, 0, 0);
    custom->addWidget(m_customSizeBox, 1);
    custom->addWidget(m_unitBox);
    custom->addStretch();
    grid->addLayout(custom, line++, 0, 1, 3);
    // The stretch on the empty row 9 keeps every row packed at the top of the group.
    grid->setRowStretch(line, 1);

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(sizeGroup);
    return page;
}

QWidget* SplitOptionsDialog::buildReadmePage() {
    auto* page = new QWidget;
    page->setObjectName("readmePage");
    m_readmeEdit = new QPlainTextEdit(page);
    m_readmeEdit->setObjectName("readmeEdit");
    m_readmeEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);

    // Each entry pairs an object name, a tooltip, a standard icon and the member handler that its
    // button's click is connected to.
    const struct {
        const char* name;
        const char* tip;
        QStyle::StandardPixmap picture;
        void (SplitOptionsDialog::*handler)();
    } buttons[] = {
        {"openReadmeButton", "Ouvrir un teste", QStyle::SP_DialogOpenButton,
         &SplitOptionsDialog::onOpenReadme},
        {"saveReadmeButton", "Enregistrer un texte", QStyle::SP_DialogSaveButton,
         &SplitOptionsDialog::onSaveReadme},
        {"clearReadmeButton", "Effacer le texte", QStyle::SP_DialogResetButton,
         &SplitOptionsDialog::onClearReadme},
    };
    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    for (const auto& b : buttons) {
        auto* button = new QToolButton(page);
        button->setObjectName(b.name);
        button->setToolTip(QString::fromUtf8(b.tip));
        // The icons come from the dialog's style, not from the compact tab style.
        button->setIcon(style()->standardIcon(b.picture));
        button->setAutoRaise(true);
        button->setIconSize(QSize(16, 16));
        connect(button, &QToolButton::clicked, this, b.handler);
        bar->addWidget(button);
    }
    bar->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(m_readmeEdit, 1);
    layout->addLayout(bar);
    return page;
}

QWidget* SplitOptionsDialog::buildTogglesPage() {
    auto* page = new QWidget;
    page->setObjectName("togglesPage");
    auto* togglesGroup = new QGroupBox(page);
    togglesGroup->setObjectName("togglesGroup");
    auto* boxes = new QVBoxLayout(togglesGroup);
    boxes->setSpacing(10);
    // The loop goes through pointers to the fields, so each new box is stored in its member. The
    // order of the list is also the order of the boxes on the page.
    for (QCheckBox** box :
         {&m_batchToggle, &m_scriptToggle, &m_rebuilderToggle, &m_deleteSourceToggle, &m_recoveryToggle}) {
        *box = new QCheckBox(togglesGroup);
        boxes->addWidget(*box);
    }
    m_batchToggle->setObjectName("batchToggle");
    m_scriptToggle->setObjectName("scriptToggle");
    m_rebuilderToggle->setObjectName("rebuilderToggle");
    m_deleteSourceToggle->setObjectName("deleteSourceToggle");
    m_recoveryToggle->setObjectName("recoveryToggle");
    // The stretch keeps the boxes packed at the top of the group.
    boxes->addStretch();

    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(togglesGroup);
    return page;
}

} // namespace kerf
