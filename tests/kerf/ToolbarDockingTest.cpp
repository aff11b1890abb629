/*
 * Drives the main window's toolbar through docking, floating, closing and reopening, using both
 * synthetic mouse events and direct calls. After each step it checks where the bar sits, whether
 * its floating window shows, the log view's geometry, the stored "Position" setting, and whether
 * the show-toolbar action is enabled. The fixture's helpers build mouse events at a grip point
 * near the toolbar's left edge and send them straight to the toolbar. A second start() of the
 * program checks that only the last docked side is remembered.
 */
#include "MainWindowFixture.h"

#include "kerf/Dock.h"
#include "kerf/Toolbar.h"
#include "kerf/desktop/Settings.h"

#include <QAction>
#include <QMouseEvent>

namespace {

class ToolbarDocking : public kerftest::MainWindowFixture {
protected:
    static void send(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
                     Qt::MouseButtons held) {
        // The event carries both the local point, mapped from the global one, and the global point
        // itself, so the toolbar can use either.
        QMouseEvent event(type, target->mapFromGlobal(global), global, button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    // Grabs the toolbar by its grip and lets it go at a point of the screen.
    static void drag(kerf::Toolbar* toolbar, const QPoint& to) {
        // The grip is 4 pixels in from the left edge at half the toolbar's height. The
        // double-click helper uses the same point.
        const QPoint grip = toolbar->mapToGlobal(QPoint(4, toolbar->height() / 2));
        send(toolbar, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        // A single move goes straight to the target point, with no moves in between, before the
        // release.
        send(toolbar, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(toolbar, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    static void doubleClick(kerf::Toolbar* toolbar) {
        const QPoint grip = toolbar->mapToGlobal(QPoint(4, toolbar->height() / 2));
        send(toolbar, QEvent::MouseButtonDblClick, grip, Qt::LeftButton, Qt::LeftButton);
    }
};

enum class Place { Top, Bottom, Floating, Closed };

TEST_F(ToolbarDocking, EveryStateGivesItsLogLayoutAndTheLastDockIsRemembered) {
    // Stores the same value the tips dialog writes for a ticked hide-at-start box.
    kerf::writeSetting("Astuce", "No");
    kerf::Program& p = start();
    kerf::MainWindow& f = p.mainWindow;
    f.startUp().run();
    f.show();
    kerf::Toolbar* bar = kerftest::control<kerf::Toolbar>(f, "toolbar");
    auto* log = kerftest::control<QPlainTextEdit>(f, "logView");
    kerf::Dock* topDock = kerftest::control<kerf::Dock>(f, "topDock");
    kerf::Dock* bottomDock = kerftest::control<kerf::Dock>(f, "bottomDock");
    QAction* showToolbar = kerftest::control<QAction>(f, "showToolbarAction");
    std::vector<QRect> whileMoving;
    // Records the log's layout each time the bar signals a dock change. These records are checked
    // against the floating layout after the steps.
    QObject::connect(bar, &kerf::Toolbar::dockChanging, [&] { whileMoving.push_back(log->geometry()); });

    // The docked toolbar takes 41 pixels of height. Docked at the top, it moves the log down from
    // y 15 to 56. Docked either way, it leaves a height of 219 instead of 260.
    const QRect top(8, 56, 321, 219), bottom(8, 15, 321, 219), floating(8, 15, 321, 260);
    struct Step {
        const char* what;
        std::function<void()> act;
        Place place;
        QRect log;
        const char* position;
    };
    const auto logCentre = [&] { return log->mapToGlobal(log->rect().center()); };
    // "Position" reads "None" until the bar first docks. Floating or closing the bar leaves the
    // last docked side in place.
    const Step steps[] = {
        {"start", [] {}, Place::Top, top, "None"},
        {"drag onto the bottom dock", [&] { drag(bar, bottomDock->catchArea().center()); }, Place::Bottom,
         bottom, "Bas"},
        {"drag within the same dock", [&] { drag(bar, bottomDock->catchArea().center()); }, Place::Bottom,
         bottom, "Bas"},
        {"double-click the docked toolbar", [&] { doubleClick(bar); }, Place::Floating, floating, "Bas"},
        {"double-click the floating toolbar", [&] { doubleClick(bar); }, Place::Bottom, bottom, "Bas"},
        {"drag off the docks", [&] { drag(bar, logCentre()); }, Place::Floating, floating, "Bas"},
        {"drag the floating toolbar onto the top dock", [&] { drag(bar, topDock->catchArea().center()); },
         Place::Top, top, "Haut"},
        {"float it", [&] { bar->floatAt(logCentre()); }, Place::Floating, floating, "Haut"},
        {"close the floating window", [&] { bar->floatingWindow()->close(); }, Place::Closed, floating,
         "Haut"},
        {"show the icons again", [&] { showToolbar->trigger(); }, Place::Top, top, "Haut"},
        {"dock it at the bottom", [&] { bar->dockTo(bottomDock); }, Place::Bottom, bottom, "Bas"},
        {"float and close it", [&] { bar->floatAt(logCentre()), bar->floatingWindow()->close(); },
         Place::Closed, floating, "Bas"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        // Closed is tested first, and any bar not docked to either dock counts as floating.
        const Place place = bar->isClosed()                 ? Place::Closed
                            : bar->dockedTo() == topDock    ? Place::Top
                            : bar->dockedTo() == bottomDock ? Place::Bottom
                                                            : Place::Floating;
        EXPECT_EQ(place, step.place);
        // The floating window exists in every state, but it may be visible only while the bar
        // floats.
        EXPECT_EQ(bar->floatingWindow()->isVisible(), place == Place::Floating);
        EXPECT_EQ(log->geometry(), step.log);
        EXPECT_EQ(kerf::readSetting("Position"), step.position);
        // The show-toolbar action is enabled only while the bar is closed.
        EXPECT_EQ(showToolbar->isEnabled(), place == Place::Closed);
    }
    EXPECT_EQ(bar->floatingWindow()->windowTitle(), "Barre d'icônes");
    // Nine dock changes are expected across the steps, and the log must be laid out as if floating
    // during each of them.
    EXPECT_EQ(whileMoving.size(), 9u);
    for (const QRect& layout : whileMoving)
        EXPECT_EQ(layout, floating);

    // A floating toolbar follows the cursor while it is dragged.
    bar->floatAt(logCentre());
    const QPoint before = bar->floatingWindow()->pos();
    const QPoint grip = bar->mapToGlobal(QPoint(4, bar->height() / 2));
    send(bar, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    send(bar, QEvent::MouseMove, grip + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    // The window moves by exactly the cursor's offset of (30, 20) while the button is held, and
    // stays there after release.
    EXPECT_EQ(bar->floatingWindow()->pos(), before + QPoint(30, 20));
    send(bar, QEvent::MouseButtonRelease, grip + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(bar->floatingWindow()->pos(), before + QPoint(30, 20));

    // Floating and closed are not remembered: the next start docks it where it last was.
    kerf::Program& again = start();
    EXPECT_EQ(kerftest::control<kerf::Toolbar>(again.mainWindow, "toolbar")->dockedTo(),
              kerftest::control<kerf::Dock>(again.mainWindow, "bottomDock"));
    EXPECT_EQ(kerftest::control<QPlainTextEdit>(again.mainWindow, "logView")->geometry(), bottom);
    // No message box may have been shown during the test.
    EXPECT_TRUE(widgets::MessageBoxes::shown().empty());
}

} // namespace
