// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "window_placement.h"

#include "simulated_box_window.h"

#include "driver/driver.h"

#include <QtGui/QAction>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMenu>

#include <algorithm>

namespace kelvor {

// Only the names COM1 to COM4 are looked up; the first one the map resolves to a simulated target
// answers true, and ports that do not resolve are skipped.
bool hasSimulatedPort(const driver::PortMap& ports)
{
    for (int n = 1; n <= 4; ++n) {
        const std::optional<driver::PortTarget> target = ports.resolve(QStringLiteral("COM%1").arg(n));
        if (target && target->kind == driver::PortTarget::Kind::Simulated)
            return true;
    }
    return false;
}

QRect placeBeside(const QRect& main, const QSize& size, const QRect& available, int gap)
{
    // Clipping the size to the screen first keeps both fallbacks and the clamp below inside
    // [available]. For example, with main spanning x 1300 to 1699, width 400, gap 8 and a screen 0
    // to 1919, the right side would end at 2107; the left start 892 fits, so x = 892.
    const int width = std::min(size.width(), available.width());
    const int height = std::min(size.height(), available.height());
    int x = main.right() + 1 + gap;
    if (x + width - 1 > available.right()) {
        const int left = main.left() - gap - width;
        // With no room on the left either, the window is pushed against the screen's right edge
        // and covers the main window's right side.
        x = left >= available.left() ? left : available.right() + 1 - width;
    }
    // The height was clipped to the available height, so the upper bound never falls below
    // available.top() and std::clamp gets a valid range.
    const int y = std::clamp(main.top(), available.top(), available.bottom() + 1 - height);
    return QRect(x, y, width, height);
}

QAction* addSimulatedWindowEntry(QMainWindow& mainWindow, SimulatedBoxWindow& simulated)
{
    auto* menu = mainWindow.findChild<QMenu*>(QStringLiteral("Programm1"));
    if (!menu)
        return nullptr;
    auto* entry = new QAction(QStringLiteral("Simuliertes Interface"), menu);
    entry->setObjectName(QStringLiteral("SimuliertesInterface1"));
    // Before the separator that sets "&Beenden" apart.
    QAction* before = nullptr;
    // Keeps the last separator seen before "Beenden1"; when there is none, [before] stays null and
    // insertAction appends the entry at the end.
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("Beenden1"))
            break;
        if (action->isSeparator())
            before = action;
    }
    menu->insertAction(before, entry);
    QObject::connect(entry, &QAction::triggered, &simulated, [&simulated, &mainWindow] {
        // A window that is already visible keeps the place the user gave it; only a hidden one is
        // placed again.
        if (!simulated.isVisible())
            simulated.showBeside(&mainWindow);
        simulated.raise();
        simulated.activateWindow();
    });
    return entry;
}

}  // namespace kelvor
