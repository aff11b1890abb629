#pragma once

#include <QString>

#include <deque>
#include <optional>

class QWidget;

namespace widgets {

// Open and save dialogs in French; a typed name that does not exist is accepted.
// Tests preset the chosen paths (an empty one stands for Cancel) instead of clicking.
class FileDialogs {
public:
    // Filters in the "Text|*.a;*.b|Other|*.c" form; the first entry is selected.
    static QString openFile(QWidget* parent, const QString& title, const QString& filter,
                            const QString& folder = {});
    static QString saveFile(QWidget* parent, const QString& title, const QString& filter,
                            const QString& folder = {});

    static void script(std::deque<QString> answers);
    static void unscript();
    // The title of the last dialog asked for while scripted.
    static QString lastTitle();
    static QString lastFilter();

private:
    static std::optional<QString> scripted(const QString& title, const QString& filter);
};

// "Fichiers compressés|*.zip;*.arj" -> "Fichiers compressés (*.zip *.arj)" entries for Qt,
// "*.*" becoming "*".
QString qtFilter(const QString& filter);

} // namespace widgets
