/*
 * Turns a plain-text help file into HTML for a QTextBrowser and scrolls it to the section of a
 * context number. showHelp keeps one window in a guarded pointer and reuses it while it lives
 * under the same parent. It calls load before showContext, so the section numbers are known when
 * the anchor is sought. load records each section number in m_contexts in file order and writes it
 * as a named anchor, which both showContext and the in-text links target.
 */
#include "HelpWindow.h"

#include "TextLines.h"
#include "platform/FileError.h"
#include "widgets/MessageBoxes.h"

#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QVBoxLayout>

namespace kerf {

namespace {

QPointer<HelpWindow>& lastWindow() {
    // A QPointer becomes null when its window is destroyed, so a destroyed window is made again
    // rather than reused.
    static QPointer<HelpWindow> window;
    return window;
}

QString anchorOf(int context) {
    return QStringLiteral("contexte%1").arg(context);
}

} // namespace

void showHelp(QWidget* parent, const QString& helpFile, int context) {
    QPointer<HelpWindow>& window = lastWindow();
    // A call with another parent makes a new window, and the pointer then tracks only the new one.
    if (!window || window->parentWidget() != parent)
        window = new HelpWindow(parent);
    try {
        window->load(helpFile);
    } catch (const platform::UserError&) {
        widgets::MessageBoxes::error(
            parent, QStringLiteral("Impossible d'ouvrir le fichier d'aide %1").arg(helpFile));
        // A file that cannot be read leaves the window unshown, though a window just made for this
        // call stays in lastWindow for the next one.
        return;
    }
    window->show();
    window->raise();
    window->activateWindow();
    window->showContext(context);
}

HelpWindow::HelpWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("HelpWindow");
    setWindowTitle("Aide de Kerf");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    resize(480, 420);

    TextBrowser1 = new QTextBrowser(this);
    TextBrowser1->setObjectName("TextBrowser1");
    // Links are followed inside the browser itself, which is how the "#contexte<n>" links move
    // between sections.
    TextBrowser1->setOpenLinks(true);
    TextBrowser1->setOpenExternalLinks(false);

    auto* close = new QPushButton("&Fermer", this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(TextBrowser1, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
}

HelpWindow* HelpWindow::current() {
    return lastWindow();
}

void HelpWindow::load(const QString& helpFile) {
    const std::vector<std::string> lines = readTextLines(helpFile.toStdString());

    // Example: the trimmed line "[10] Foire Aux Questions" gives context 10 and the title "Foire
    // Aux Questions".
    static const QRegularExpression heading(QStringLiteral(R"(^\[(\d+)\]\s*(.*)$)"));
    QString html;
    QString paragraph;
    bool inList = false;
    auto endParagraph = [&] {
        if (!paragraph.isEmpty())
            html += QStringLiteral("<p>") + paragraph + QStringLiteral("</p>\n");
        paragraph.clear();
    };
    auto endList = [&] {
        if (inList)
            html += QStringLiteral("</ul>\n");
        inList = false;
    };

    // Cleared first, so that reloading a file does not keep section numbers from the one shown
    // before.
    m_contexts.clear();
    for (const std::string& raw : lines) {
        const QString line = QString::fromStdString(raw).trimmed();
        if (const auto match = heading.match(line); match.hasMatch()) {
            endParagraph();
            endList();
            const int context = match.captured(1).toInt();
            m_contexts << context;
            html += QStringLiteral("<h2><a name=\"%1\"></a>%2</h2>\n")
                        .arg(anchorOf(context), match.captured(2).toHtmlEscaped());
        } else if (line.startsWith(QLatin1String("## "))) {
            endParagraph();
            endList();
            html += QStringLiteral("<h3>") + line.mid(3).toHtmlEscaped() + QStringLiteral("</h3>\n");
        } else if (line.isEmpty()) {
            endParagraph();
            endList();
        } else if (line.startsWith(QLatin1String("- "))) {
            endParagraph();
            // Consecutive "- " lines share one <ul>, which is closed by a blank line, a heading or
            // a plain text line.
            if (!inList)
                html += QStringLiteral("<ul>\n");
            inList = true;
            html += QStringLiteral("<li>") + line.mid(2).toHtmlEscaped() + QStringLiteral("</li>\n");
        } else {
            endList();
            // Plain lines in a row join into one paragraph with single spaces between them.
            // Example: "Un" and "deux" give <p>Un deux</p>.
            paragraph += (paragraph.isEmpty() ? QString() : QStringLiteral(" ")) + line.toHtmlEscaped();
        }
    }
    endParagraph();
    endList();
    // Section titles link to each other in the file as "#contexte<n>" anchors.
    html.replace(QRegularExpression(QStringLiteral(R"(\{(\d+):([^}]*)\})")),
                 QStringLiteral("<a href=\"#contexte\\1\">\\2</a>"));
    TextBrowser1->setHtml(html);
}

void HelpWindow::showContext(int context) {
    // An unknown context falls back to the first section in the file. With no sections at all,
    // value() returns its default, so m_context becomes 0.
    m_context = m_contexts.contains(context) ? context : m_contexts.value(0, 0);
    // Room under the last section, so that any section can come to the top.
    QTextFrameFormat format = TextBrowser1->document()->rootFrame()->frameFormat();
    // Set on each call, from the viewport's height at that moment.
    format.setBottomMargin(TextBrowser1->viewport()->height());
    TextBrowser1->document()->rootFrame()->setFrameFormat(format);
    TextBrowser1->scrollToAnchor(anchorOf(m_context));
}

} // namespace kerf
