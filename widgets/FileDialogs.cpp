/*
 * Shows French Qt file dialogs built from pipe-separated filter strings, and lets tests answer
 * them without showing anything. openFile and saveFile first ask scripted; only when no script is
 * active does run build a real QFileDialog. The script lives in one function-local static shared
 * by every call, and script and unscript replace it whole, which also clears the recorded title
 * and filter.
 */
#include "FileDialogs.h"

#include "FrenchFileModel.h"

#include <QFileDialog>
#include <QStringList>

namespace widgets {

namespace {

// answers are taken front first; lastTitle and lastFilter hold the latest request made while
// scripted.
struct Script {
    bool active = false;
    std::deque<QString> answers;
    QString lastTitle;
    QString lastFilter;
};

Script& state() {
    static Script s;
    return s;
}

QString run(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title, const QString& filter,
            const QString& folder) {
    QFileDialog dialog(parent, title, folder);
    // The dialog is the proxy model's parent, so it deletes the model.
    dialog.setProxyModel(new FrenchFileModel(&dialog));
    dialog.setAcceptMode(mode);
    // A typed name that does not exist yet is accepted, as users expect from these dialogs.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = qtFilter(filter).split(QStringLiteral(";;"));
    dialog.setNameFilters(filters);
    // filters.value(0) gives an empty string when the list is empty.
    dialog.selectNameFilter(filters.value(0));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

QString qtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Parts come as description and pattern pairs; a last description without patterns is dropped.
    // "Tout|*.*|Zip|*.zip" gives "Tout (*);;Zip (*.zip)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'));
        // "*.*" stands for every file, but Qt would skip the names without a dot.
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        // Qt reads the patterns from the last brackets; the dialog hides them,
        // so the user sees each description exactly as written.
        entries << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

// nullopt lets the real dialog run; while scripted, an exhausted script gives an empty string,
// which callers take as Cancel.
std::optional<QString> FileDialogs::scripted(const QString& title, const QString& filter) {
    Script& s = state();
    if (!s.active)
        return std::nullopt;
    s.lastTitle = title;
    s.lastFilter = filter;
    if (s.answers.empty())
        return QString();
    QString answer = s.answers.front();
    s.answers.pop_front();
    return answer;
}

QString FileDialogs::openFile(QWidget* parent, const QString& title, const QString& filter,
                              const QString& folder) {
    if (auto answer = scripted(title, filter))
        return *answer;
    return run(parent, QFileDialog::AcceptOpen, title, filter, folder);
}

QString FileDialogs::saveFile(QWidget* parent, const QString& title, const QString& filter,
                              const QString& folder) {
    if (auto answer = scripted(title, filter))
        return *answer;
    return run(parent, QFileDialog::AcceptSave, title, filter, folder);
}

void FileDialogs::script(std::deque<QString> answers) {
    state() = Script{true, std::move(answers), {}, {}};
}

void FileDialogs::unscript() {
    state() = Script{};
}

QString FileDialogs::lastTitle() {
    return state().lastTitle;
}

QString FileDialogs::lastFilter() {
    return state().lastFilter;
}

} // namespace widgets
