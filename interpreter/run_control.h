// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interpreter/interpreter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kelvor {

class InterfaceLayer;

// Where a run is: the line index it is at (about to run, running, waiting or paused in)
// and its nesting depth (1: the outermost run). line -1 and depth 0: no run.
struct RunPosition {
    int line = -1;
    int depth = 0;
    bool operator==(const RunPosition&) const = default;
};

// What a debugger's windows learn about the runs. Every call comes on the thread that
// runs the program, from inside the run; none may throw. Defaults do nothing.
class RunObserver {
public:
    virtual ~RunObserver() = default;
    // A run at [depth] begins (before its protocol is emptied) / has ended, also by
    // an error. [reason] is why the runs were ended early, None for a normal end.
    virtual void runStarted(int /*depth*/) {}
    virtual void runEnded(int /*depth*/, EndReason /*reason*/) {}
    // The answer to RunControl::requestPosition(): a run is about to execute this line.
    virtual void lineReached(RunPosition /*at*/) {}
    // A run starts a wait ("DELAY"), shows its box ("ZEIGE WERT") or pauses, at [at].
    // Pause is told again when a nested run ends and the paused run is the innermost
    // once more.
    virtual void holding(RunPosition /*at*/, Hold /*what*/) {}
    // The innermost paused run goes on (resume, step or an end of the runs).
    virtual void resumed(RunPosition /*at*/) {}
};

// Pause, single step, breakpoints, a line bound and ending runs, for every user of the
// interpreter (the window, kelvor-run, tests). It stands between the interpreter and
// the real host: the interpreter talks to it as its InterpreterHost, and it passes the
// window's calls on to [outer].
//
// A paused run behaves like a wait: it serves events through the event pump, blocking
// in it between events (no spinning); a second run may start inside it and runs nested
// as during a wait. Escape and the abort flag are not looked at by the pause: a press
// is there for the program's next BIS ESC or BIS ABBRUCH, as one made during a wait is.
// Unlike a wait, a pause holds the box's world while the paused run is the innermost
// (InterfaceLayer::holdWorld): a simulated scene stands still, a real box's motors
// are off, and both go on with the run. The motor commands stay as they were.
//
// Stop also closes an interface that the stopped runs opened with INIT (motors off,
// then closed, as CLOSE does), once the outermost run has ended, so that the next
// run's INIT finds it free. An interface opened otherwise (the "Init" button) stays
// open.
//
// With no pause, step, breakpoint, position request or line bound in force the
// interpreter does not call it between lines at all.
//
// All calls come on the thread that runs the program; the window makes them from its
// event handlers, which run inside the program's waits, pauses and boxes.
class RunControl final : public InterpreterHost {
public:
    RunControl(Interpreter& interpreter, InterfaceLayer& layer, RunState& state, InterpreterHost& outer);

    void setObserver(RunObserver* observer) { m_observer = observer; }

    // --- Where the runs are.
    bool running() const { return m_interpreter.depth() > 0; }
    int depth() const { return m_interpreter.depth(); }
    // The innermost run's line as last seen: at its last wait, box, pause, answered
    // position request or watched line. Cheap; between these it may lag behind.
    RunPosition position() const { return m_position; }
    // Asks for the next line that any run reaches: it is told once through
    // RunObserver::lineReached. A window refreshing its highlight calls this from a
    // timer (at most some 30 times a second) and costs the run one call per request.
    void requestPosition();

    // --- Pausing.
    // The next line that any run reaches pauses before it runs (also the first line of
    // a run started later, until the outermost run ends).
    void pause();
    // The innermost paused run goes on.
    void resume();
    // The innermost paused run executes one line, then the next line that any run
    // reaches pauses: in a nested run that is the nested run's next line; when the
    // line ends its run, the next line of the run around it.
    void step();
    bool paused() const { return !m_pauses.empty(); }
    // The innermost pause; line -1 when nothing is paused.
    RunPosition pausedAt() const { return m_pauses.empty() ? RunPosition{} : m_pauses.back(); }

    // --- Breakpoints: every run pauses before such a line. They stay set across runs
    // until removed; the window moves them when lines are inserted or deleted above.
    void setBreakpoint(int line, bool on);
    bool breakpoint(int line) const { return line >= 0 && line <= 255 && m_breakpoints[size_t(line)]; }
    void clearBreakpoints();
    std::vector<int> breakpoints() const;

    // --- Ending runs.
    // Stop, Lost and Limit set every MotorZustand to 0 (as "alle Motorn aus" does; the
    // motor refresh sends it, or at once with sendMotorsOnEnd), and, while runs are in
    // progress, end them all (Interpreter::endRuns): waits end early, pauses and boxes
    // close. Close ends every run silently and lets none begin until reopen().
    // Lost is for whoever finds the interface box gone (the device layer); it may be
    // called from anywhere on the program's thread, inside a reading of the box too.
    void end(EndReason reason);
    // Withdraws a Close.
    void reopen();
    // How the last outermost run ended: None for the end of the program (or an
    // error), otherwise the reason it was ended early.
    EndReason lastEnd() const { return m_lastEnd; }
    // Ends the runs with Limit before the line after [lines] executed lines, counted
    // over all runs from now on; 0 removes the bound.
    void setLineLimit(uint64_t lines);
    // Sends the motor commands at once when runs are ended (kelvor-run has no motor
    // refresh).
    void sendMotorsOnEnd(bool atOnce) { m_sendMotors = atOnce; }

    // InterpreterHost: the interpreter's calls.
    void init(const QString& port) override;
    void setMotorRefreshInterval(uint32_t ms) override { m_outer.setMotorRefreshInterval(ms); }
    void showMessage(const QString& text) override;
    void closeMessage() override { m_outer.closeMessage(); }
    void beep() override { m_outer.beep(); }
    void runStarted(int depth) override;
    void runEnded(int depth) override;
    void beforeLine(uint8_t index, int depth) override;
    void holding(uint8_t index, int depth, Hold what) override;

private:
    void pauseAt(RunPosition at);
    void updateWatch();
    // Holds the box's world exactly while the innermost run is paused.
    void updateHold();

    Interpreter& m_interpreter;
    InterfaceLayer& m_layer;
    RunState& m_state;
    InterpreterHost& m_outer;
    RunObserver* m_observer = nullptr;

    RunPosition m_position;
    bool m_positionRequested = false;
    bool m_pauseRequested = false;
    std::vector<RunPosition> m_pauses;  // innermost last
    std::array<bool, 256> m_breakpoints{};
    uint64_t m_lineLimit = 0;
    uint64_t m_linesLeft = 0;
    int m_openBoxes = 0;
    bool m_sendMotors = false;
    EndReason m_lastEnd = EndReason::None;
    // The opening (InterfaceLayer::openings()) that a run's INIT made; 0: none since
    // the outermost run began.
    uint64_t m_runOpening = 0;
};

}  // namespace kelvor
