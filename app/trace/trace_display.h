// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/trace/trace_window.h"
#include "trace/recorder.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>

class QAction;
class QMenu;

namespace kelvor {

class InterfaceLayer;
namespace simulation {
class SimulatedBox;
}

// The window program's one recorder of the signal trace and its window "Verlauf":
// the recorder hears the device layer from the start (and the simulated box, once
// attached), so that the window shows what happened before it was opened too. The
// menu entry "Verlauf" (F7) shows the window beside the main window, non-modal.
//
// The trace's time is the scene's model time while the simulated box has a scene,
// otherwise the time since the window program started.
class TraceDisplay final : public QObject {
public:
    // [window] is the main window, [layer] its device layer; both must outlive the
    // display. The entry goes into [menu] after "Ablauf", or at its end; [goToLine]
    // shows a program line in the editor.
    TraceDisplay(QWidget& window, InterfaceLayer& layer, QMenu& menu, std::function<void(int line)> goToLine);
    ~TraceDisplay() override;

    // The simulated box's inputs get their causes, and its scene gives the time.
    void attachBox(simulation::SimulatedBox& box);

    trace::Recorder& recorder() { return m_recorder; }
    QAction& entry() { return *m_entry; }
    // Shows the window (made on first use) beside the main window.
    void showWindow();
    // Where the window is shown: once set, "Verlauf" hands the window to [host] (a
    // pane of the companion window) instead of showing it beside the main window.
    void setHost(std::function<void(QWidget& traceWindow)> host) { m_host = std::move(host); }
    // The window once it has been made; null before.
    TraceWindow* window() const { return m_traceWindow; }
    // How the window exports; for tests, before it is made.
    void setSeams(TraceWindow::Seams seams) { m_seams = std::move(seams); }

private:
    uint64_t now();

    QWidget& m_window;
    InterfaceLayer& m_layer;
    std::function<void(int)> m_goToLine;
    trace::Recorder m_recorder;
    simulation::SimulatedBox* m_box = nullptr;
    uint64_t m_startMs = 0;
    QAction* m_entry = nullptr;
    QPointer<TraceWindow> m_traceWindow;
    std::function<void(QWidget&)> m_host;
    TraceWindow::Seams m_seams;
};

}  // namespace kelvor
