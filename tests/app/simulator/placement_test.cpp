// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated window beside the main window: on screens of every size both stay
// wholly visible and the main window keeps the middle; the "Programm" menu shows the
// simulated window again after it was closed.

#include "both_windows_fixture.h"

#include "app/simulator/window_placement.h"

#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtWidgets/QMenu>

#include <cstdlib>
#include <optional>

namespace kelvor::test {
namespace {

TEST(PlaceBeside, BothWindowsStayOnScreen)
{
    const QSize mainSize(640, 480);
    const QSize simSize(300, 420);
    // The main window in the middle of the screen, unless a case moves it.
    const auto centred = [&](const QRect& screen) {
        return QRect(screen.topLeft() + QPoint((screen.width() - 640) / 2, (screen.height() - 480) / 2), mainSize);
    };
    const struct {
        const char* name;
        QRect screen;
        std::optional<QRect> main;
        int left;
    } cases[] = {
        {"room on the right", QRect(0, 0, 1920, 1080), {}, 640 + 640 + 8},
        {"the main window moved right: on its left", QRect(0, 0, 1920, 1080), QRect(1200, 100, 640, 480),
         1200 - 8 - 300},
        {"800 x 600: over the main window at the right edge", QRect(0, 0, 800, 600), {}, 800 - 300},
        {"a second screen", QRect(1920, 30, 800, 570), {}, 1920 + 800 - 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect main = c.main.value_or(centred(c.screen));
        const QRect placed = placeBeside(main, simSize, c.screen);
        EXPECT_TRUE(c.screen.contains(placed));
        EXPECT_EQ(placed.size(), simSize);
        EXPECT_EQ(placed.left(), c.left);
        EXPECT_EQ(placed.top(), main.top());
    }
    // A screen smaller than the window: it shrinks to the screen.
    const QRect tiny(0, 0, 280, 300);
    const QRect placed = placeBeside(QRect(0, 0, 280, 300), simSize, tiny);
    EXPECT_EQ(placed, tiny);
}

class SimulatedWindowEntryTest : public BothWindowsTest {};

TEST_F(SimulatedWindowEntryTest, ProgrammMenuShowsTheClosedWindowAgainBesideTheCentredMainWindow)
{
    makeWindows();
    ASSERT_FALSE(HasFatalFailure());
    QAction* entry = addSimulatedWindowEntry(*window, *simulated);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "Simuliertes Interface");
    // In the "Programm" menu, before "&Beenden".
    const QList<QAction*> actions = find<QMenu>("Programm1")->actions();
    EXPECT_LT(actions.indexOf(entry), actions.indexOf(window->findChild<QAction*>("Beenden1")));

    const QRect screen = window->screen()->availableGeometry();
    const QRect mainBefore = window->frameGeometry();
    EXPECT_LE(std::abs(mainBefore.center().x() - screen.center().x()), 1)
        << mainBefore.x() << "," << mainBefore.width() << " on " << screen.width();

    const QRect first = simulated->frameGeometry();
    EXPECT_TRUE(screen.contains(first)) << first.x() << "," << first.y() << " " << first.width() << "x"
                                        << first.height() << " main " << mainBefore.x() << "," << mainBefore.y()
                                        << " " << mainBefore.width() << "x" << mainBefore.height();

    simulated->close();
    EXPECT_FALSE(simulated->isVisible());
    entry->trigger();
    EXPECT_TRUE(simulated->isVisible());
    const QRect again = simulated->frameGeometry();
    EXPECT_TRUE(screen.contains(again)) << again.x() << "," << again.y() << " " << again.width() << "x"
                                        << again.height();
    EXPECT_EQ(window->frameGeometry(), mainBefore);
}

TEST(SimulatedPorts, OnlyPortsThatLeadToTheSimulatedBoxCount)
{
    simulation::SimulatedBox box;
    driver::Driver none(box);
    EXPECT_FALSE(hasSimulatedPort(none.ports()));
    driver::Driver mapped(box);
    ASSERT_TRUE(mapped.ports().parseMapping(QStringLiteral("COM3=SIM")));
    EXPECT_TRUE(hasSimulatedPort(mapped.ports()));
    driver::Driver all(box);
    all.ports().simulateAll();
    EXPECT_TRUE(hasSimulatedPort(all.ports()));
}

}  // namespace
}  // namespace kelvor::test
