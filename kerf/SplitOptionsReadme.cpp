// The split options dialog's readme page: the text, opened, saved or cleared.
#include "SplitOptionsDialog.h"

#include "TextLines.h"
#include "platform/FileError.h"
#include "widgets/FileDialogs.h"
#include "widgets/LocalPath.h"
#include "widgets/MessageBoxes.h"

#include <QPlainTextEdit>

namespace kerf {

namespace {

// The filter text is passed to FileDialogs as it stands, for both opening and saving.
const char* const kTextFilter = "Fichier texte (*.txt)|*.txt";

} // namespace

// The text is split on '\n' and one trailing empty piece is dropped. For example, "a\nb\n" gives
// {"a","b"}, "a\n\n" gives {"a",""} and "\n" gives {""}. Each line is converted to UTF-8.
std::vector<std::string> SplitOptionsDialog::readmeLines() const {
    const QString text = m_readmeEdit->toPlainText();
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast();
    std::vector<std::string> result;
    for (const QString& line : lines)
        result.push_back(line.toStdString());
    return result;
}

void SplitOptionsDialog::setReadme(const std::vector<std::string>& lines) {
    QStringList text;
    for (const auto& line : lines)
        text << QString::fromStdString(line);
    // Joining with '\n' undoes readmeLines, so {"a","b"} becomes "a\nb" and reads back as
    // {"a","b"}.
    m_readmeEdit->setPlainText(text.join(QLatin1Char('\n')));
}

void SplitOptionsDialog::onOpenReadme() {
    // The user is asked to confirm only when there is text to replace.
    if (!readmeLines().empty() && !widgets::MessageBoxes::question(this, widgets::BoxKind::Confirmation,
                                                                   "Voulez-vous remplacer le text ?"))
        return;
    const QString path = widgets::FileDialogs::openFile(this, "Ouvrir un texte", kTextFilter);
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    try {
        // If the read throws, setReadme never runs, so the text stays as it was.
        setReadme(readTextLines(widgets::localPath(path)));
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(this, QString::fromStdString(e.what()));
    }
}

void SplitOptionsDialog::onSaveReadme() {
    const std::vector<std::string> lines = readmeLines();
    // With no lines there is nothing to save, so no file dialog opens.
    if (lines.empty()) {
        widgets::MessageBoxes::information(this, "Zone de texte Vide");
        return;
    }
    const QString path = widgets::FileDialogs::saveFile(this, "Enregistrer un texte", kTextFilter);
    if (path.isEmpty())
        return;
    try {
        writeTextLines(widgets::localPath(path), lines);
    } catch (const platform::UserError& e) {
        widgets::MessageBoxes::error(this, QString::fromStdString(e.what()));
    }
}

void SplitOptionsDialog::onClearReadme() {
    m_readmeEdit->clear();
}

} // namespace kerf
