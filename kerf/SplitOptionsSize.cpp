// The split options dialog's size page: presets, the custom size and its unit.
#include "SplitOptionsDialog.h"

#include "CustomSizeSpinBox.h"

#include <QComboBox>

namespace kerf {

namespace {

const char* const kCountHint = "le nombre de tranches est de ";
const char* const kNoCutHint = "Pas besoin de couper";

} // namespace

void SplitOptionsDialog::onPresetChosen(int presetIndex) {
    m_presetIndex = presetIndex;
    const bool custom = presetIndex == slice::kCustomPreset;
    m_customSizeBox->setEnabled(custom);
    m_unitBox->setEnabled(custom);
    if (!custom)
        return;
    const auto value = m_customSizeBox->number();
    if (!value || *value < unitMinimum())
        m_customSizeBox->setNumber(unitMinimum());
}

std::string SplitOptionsDialog::unit() const {
    return m_unitBox->currentText().toStdString();
}

// The smallest number the box is brought back to; OK asks for more with "Ko".
int SplitOptionsDialog::unitMinimum() const {
    return slice::customSizeLimits(unit()).smallest;
}

std::int64_t SplitOptionsDialog::sliceCount() const {
    return slice::customSliceCount(m_customSizeBox->number().value_or(0), unit(), m_sourceSize);
}

void SplitOptionsDialog::onCustomSizeChanged() {
    const std::int64_t count = m_customSizeBox->number() ? sliceCount() : 0;
    m_customSizeBox->setToolTip(count >= 2 ? kCountHint + QString::number(count) : QString(kNoCutHint));
}

void SplitOptionsDialog::onCustomSizeStepped() {
    const auto value = m_customSizeBox->number();
    if (!value || *value < 2)
        m_customSizeBox->setNumber(unitMinimum());
}

void SplitOptionsDialog::onUnitChanged() {
    const auto value = m_customSizeBox->number();
    if (!value || *value < unitMinimum())
        m_customSizeBox->setNumber(unitMinimum());
    // Unlike typing, a unit change always shows the count, even 0 or 1.
    m_customSizeBox->setToolTip(kCountHint + QString::number(sliceCount()));
}

} // namespace kerf
