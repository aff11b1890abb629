#pragma once

#include "OptionState.h"
#include "platform/FileSystem.h"
#include "slice/EngineState.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <string>

class QAction;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

namespace slice {
class JoinEngine;
class SplitEngine;
}

namespace kerf {

class Dock;
class TAboutBox;
class TForm3;
class TForm4;
class TForm5;
class Toolbar;
class WindowHost;

// The main window: log, progress bar, the dockable toolbar, the menus and
// every command. It takes files from the user, the shell or the command line
// and hands them to the engines.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // arguments: the command line without the program; programPath: where the
    // program and its companions (KerfLite.exe, upkeep.exe, kerf.hlp) live.
    explicit TForm1(const QStringList& arguments = {}, std::string programPath = platform::programPath(),
                    QWidget* parent = nullptr);
    ~TForm1() override;

    // The other four windows, created after this one.
    void attachDialogs(TAboutBox* aboutBox, TForm3* form3, TForm4* form4, TForm5* form5);

    const std::string& programPath() const { return m_programPath; }
    const std::string& programFolder() const { return m_programFolder; }
    slice::SplitEngine& splitEngine() { return *m_split; }
    slice::JoinEngine& joinEngine() { return *m_join; }

    OptionState options;
    slice::EngineState engineState;
    std::string startFile;
    bool showTipsAtStart = true;
    // "Astuce" as read at creation; empty when the reads stopped before it.
    std::string tipsSetting;

    // The start-up work, once, at the first activation.
    void FormActivate();

    void Decouper1Click();
    void Regrouper1Click();
    void Quitter1Click();
    void Effacerlecran1Click();
    void Affichericones1Click();
    void Formaterunedisquette1Click();
    void MisejourdeKerf1Click();
    void Options1Click();
    void Lastucedujour1Click();
    void Rubriquesdaide1Click();
    void Nouveautes1Click();
    void FoireAuxQuestions1Click();
    void Apropos1Click();
    void FileDrag1Drop(const QStringList& files);
    void Memo1KeyPress(int key);
    void Toolbar971DockChanging();
    void Toolbar971DockChanged();
    void Toolbar971Close();

    QPlainTextEdit* Memo1;
    QProgressBar* ProgressBar1;
    Dock* Dock971;
    Dock* Dock972;
    Toolbar* Toolbar971;
    QToolButton* ToolbarButton971; // Découper
    QToolButton* ToolbarButton972; // Regrouper
    QToolButton* ToolbarButton973; // Effacer
    QToolButton* ToolbarButton974; // Formater une disquette
    QToolButton* ToolbarButton975; // Options
    QToolButton* ToolbarButton976; // Mise à jour de Kerf
    QToolButton* ToolbarButton977; // A propos
    QToolButton* ToolbarButton978; // Quitter

    QMenu* Fichier1;
    QMenu* Outils1;
    QMenu* Aide1;
    QAction* Decouper1;
    QAction* Regrouper1;
    QAction* N1;
    QAction* Quitter1;
    QAction* Effacerlecran1;
    QAction* Affichericones1;
    QAction* Formaterunedisquette1;
    QAction* MisejourdeKerf1;
    QAction* N2;
    QAction* Options1;
    QAction* Lastucedujour1;
    QAction* N3;
    QAction* Rubriquesdaide1;
    QAction* Nouveautes1;
    QAction* N4;
    QAction* FoireAuxQuestions1;
    QAction* N5;
    QAction* Apropos1;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class LogLayout { TopDock, BottomDock, Floating };

    void FormCreate(const QStringList& arguments);
    void buildClientArea();
    void buildToolbar();
    void buildMenus();
    void setLogLayout(LogLayout layout);
    void splitEntry(const std::string& path);
    void joinEntry(const std::string& path);
    // True (after saying so) when an operation runs and a new one must wait.
    bool heldOff();
    void operationEnded();
    void showHelp(int context);
    template <typename Work> void guarded(Work work);

    std::string m_programPath;
    std::string m_programFolder;
    std::unique_ptr<WindowHost> m_host;
    std::unique_ptr<slice::SplitEngine> m_split;
    std::unique_ptr<slice::JoinEngine> m_join;
    TAboutBox* m_aboutBox = nullptr;
    TForm3* m_form3 = nullptr;
    TForm4* m_form4 = nullptr;
    TForm5* m_form5 = nullptr;
    bool m_activated = false;
    bool m_activationPosted = false;
    // A close asked during an operation, carried out once the engine has returned.
    bool m_closePending = false;
    bool m_closed = false;
};

} // namespace kerf
