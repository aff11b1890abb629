#include "Commands.h"

#include "AboutBox.h"
#include "Dialogs.h"
#include "FloppyFormat.h"
#include "Guarded.h"
#include "HelpWindow.h"
#include "Job.h"
#include "OptionsDialog.h"
#include "ScriptPath.h"
#include "SplitOptionsDialog.h"
#include "TipsDialog.h"
#include "WindowHost.h"
#include "platform/Process.h"
#include "slice/JoinEngine.h"
#include "slice/SplitEngine.h"
#include "widgets/FileDialogs.h"
#include "widgets/LocalPath.h"
#include "widgets/MessageBoxes.h"

#include <QWidget>

#include <memory>

namespace kerf {

namespace {

const char* const kSplitTitle = "Fichier à découper";
const char* const kSplitFilter = "Fichiers compressés|*.zip;*.arj;*.lzh;*.rar|Fichiers executable "
                                 "(*.exe)|*.exe|Tout les fichiers (*.*)|*.*";
const char* const kJoinTitle = "Script pour reconstruire un fichier";
const char* const kJoinFilter = "Fichier script (*.d)|*.d";
const char* const kBusy = "Un traitement est en cours : attendez sa fin ou arrêtez-le avec Echap.";

} // namespace

Commands::Commands(const Parts& parts) : m_parts(parts) {}

bool Commands::jobRunning() {
    if (!m_parts.job.running())
        return false;
    widgets::MessageBoxes::information(&m_parts.window, kBusy);
    return true;
}

void Commands::splitFile(const std::string& path) {
    if (jobRunning())
        return;
    auto source = m_parts.split.prepareSplit(path);
    if (!source)
        return;
    SplitOptionsDialog& dialog = *m_parts.dialogs.splitOptions;
    dialog.showSource(source->facts());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The job's function is copied around; the open source is not, so it is shared.
    auto opened = std::make_shared<slice::SplitSource>(std::move(*source));
    m_parts.job.start([&engine = m_parts.split, opened, choices = dialog.choices()] {
        engine.startSplit(*opened, choices);
    });
}

void Commands::joinScript(const std::string& path) {
    if (!jobRunning())
        m_parts.job.start([&engine = m_parts.join, path] { engine.startJoin(path); });
}

void Commands::split() {
    if (jobRunning())
        return;
    const QString path = widgets::FileDialogs::openFile(&m_parts.window, kSplitTitle, kSplitFilter);
    if (!path.isEmpty())
        splitFile(widgets::localPath(path));
}

void Commands::join() {
    if (jobRunning())
        return;
    const QString path = widgets::FileDialogs::openFile(&m_parts.window, kJoinTitle, kJoinFilter);
    if (!path.isEmpty())
        joinScript(widgets::localPath(path));
}

void Commands::quit() {
    m_parts.window.close();
}

void Commands::clearLog() {
    m_parts.host.clearLog();
}

void Commands::formatFloppy() {
    if (!jobRunning())
        m_parts.job.start([&host = m_parts.host] { kerf::formatFloppy(host); });
}

void Commands::update() {
    guarded(&m_parts.window, [this] { platform::startDetached(m_parts.programFolder + "upkeep.exe"); });
}

void Commands::showOptions() {
    m_parts.dialogs.options->exec();
}

void Commands::showTipOfTheDay() {
    m_parts.dialogs.tips->exec();
}

void Commands::showHelp(int context) {
    kerf::showHelp(&m_parts.window, QString::fromStdString(m_parts.programFolder + "kerf.hlp"), context);
}

void Commands::showHelpTopics() {
    showHelp(1);
}

void Commands::showWhatsNew() {
    showHelp(2);
}

void Commands::showFaq() {
    showHelp(10);
}

void Commands::showAbout() {
    m_parts.dialogs.aboutBox->exec();
}

} // namespace kerf
