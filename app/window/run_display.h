// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/window/run_window.h"
#include "interpreter/run_control.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <functional>

class QAction;
class QMenu;

namespace kelvor {

class InterfaceLayer;
class ProgramEditor;
struct RunState;

// The window side of pausing, stepping, breakpoints and stopping: the menu entries
// and keys, the editor's highlight of the line a run is on, its breakpoints handed to
// the run control, and the run window "Ablauf".
//
// The highlight and an open run window are refreshed at most kRefreshMs apart while a
// program runs (the run is asked for its position, which costs it one call), and
// at once whenever a run waits, shows its box or pauses.
class RunDisplay final : public QObject, private RunObserver {
public:
    static constexpr int kRefreshMs = 33;

    // Every argument must outlive the display. [start] is the action that starts a
    // run ("&Starten"); new entries go to the end of [menu].
    RunDisplay(QWidget& window, ProgramEditor& editor, RunControl& control, RunState& state, InterfaceLayer& layer,
               QAction& start, QMenu& menu);
    ~RunDisplay() override;

    // The menu entries' actions.
    void showRunWindow();       // "Ablauf" (F6)
    void pauseOrResume();       // "Pause/Weiter"
    // "Einzelschritt" (F10): also starts a run paused at its first line. Right after a
    // run has ended by a step it says so in "Ablauf" instead; the next F10 starts anew.
    void step();
    void toggleBreakpoint();    // "Haltepunkt" (F9) on the caret's line
    void stop();                // "Stopp" (Shift+F5)

    // Off: the display hears nothing of the runs (no highlight, no refresh), as if no
    // debugger were attached; for comparing figures.
    void setWatching(bool on) { m_control.setObserver(on ? this : nullptr); }

    // Where the run window is shown: once set, "Ablauf" hands the window to [host]
    // (a pane of the companion window) instead of placing it beside the main window.
    void setHost(std::function<void(QWidget& runWindow)> host) { m_host = std::move(host); }

    // The run window, once it has been opened; null before.
    RunWindow* runWindow() const { return m_runWindow; }

private:
    // RunObserver
    void runStarted(int depth) override;
    void runEnded(int depth, EndReason reason) override;
    void lineReached(RunPosition at) override;
    void holding(RunPosition at, Hold what) override;
    void resumed(RunPosition at) override;

    void tick();
    void refreshRunWindow();
    void syncBreakpoints();
    void placeRunWindow();

    QWidget& m_window;
    ProgramEditor& m_editor;
    RunControl& m_control;
    RunState& m_state;
    InterfaceLayer& m_layer;
    QAction& m_start;
    // A pane of the companion window may outlive its place: the pointer clears itself.
    QPointer<RunWindow> m_runWindow;
    std::function<void(QWidget&)> m_host;
    QTimer m_refresh;
    bool m_stepping = false;      // a step was asked for and has not paused yet
    bool m_steppedToEnd = false;  // the last run ended by a step
};

}  // namespace kelvor
