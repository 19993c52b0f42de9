// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QRect>

class QMainWindow;
class QAction;

namespace kelvor {

namespace driver {
class PortMap;
}
class SimulatedBoxWindow;

// True when one of the ports COM1 to COM4 leads to the simulated box (--simulate, or
// a mapping such as COM2=SIM).
bool hasSimulatedPort(const driver::PortMap& ports);

// Where a window of [size] (frame included) goes beside the main window's frame
// [main] on a screen whose free area is [available]: on its right where there is
// room, else on its left, else over the main window's right side at the screen's
// right edge. The main window is not moved. The result lies wholly inside
// [available]; it is smaller than [size] only when the screen is.
QRect placeBeside(const QRect& main, const QSize& size, const QRect& available, int gap = 8);

// Adds "Simuliertes Interface" to the "Programm" menu of [mainWindow], before its
// closing separator: it shows [simulated] again beside the main window and brings it
// to the front. Returns the entry (object name "SimuliertesInterface1").
QAction* addSimulatedWindowEntry(QMainWindow& mainWindow, SimulatedBoxWindow& simulated);

}  // namespace kelvor
