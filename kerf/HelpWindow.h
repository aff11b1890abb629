#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

namespace kerf {

// Opens the help file in our help window at the section of a context number
// (1 topics, 2 what's new, 10 questions); an error box when it cannot be read.
void showHelp(QWidget* parent, const QString& helpFile, int context);

// The help file is plain UTF-8 text cut into sections by lines such as
// "[10] Foire Aux Questions"; "## " starts a heading within a section, blank lines
// part paragraphs, "- " starts a list item and "{10:texte}" links to a section.
class HelpWindow : public QDialog {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // The window showHelp last opened, if it is still there.
    static HelpWindow* current();

    // Throws platform::UserError when the file cannot be read.
    void load(const QString& helpFile);
    // Brings the section's title to the top; the first section for an unknown context.
    void showContext(int context);
    int context() const { return m_context; }

    QTextBrowser* TextBrowser1;

private:
    QList<int> m_contexts;
    int m_context = 0;
};

} // namespace kerf
