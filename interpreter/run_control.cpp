// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_control.h"

#include "device/interface_layer.h"

namespace kelvor {

namespace {
// A paused run blocks in the event pump for at most this long between two looks at
// whether it may go on; events wake it at once.
constexpr uint32_t kPauseIdleMs = 100;

// What a trace says of a run at [depth] that starts ([reason] None) or ends for
// [reason]: the depth of a nested run, and why a run was ended early.
QString endText(EndReason reason, int depth)
{
    QString text;
    switch (reason) {
    case EndReason::None:
        break;
    case EndReason::Close:
        text = QStringLiteral("Fenster geschlossen");
        break;
    case EndReason::Stop:
        text = QStringLiteral("gestoppt");
        break;
    case EndReason::Lost:
        text = QStringLiteral("Interface verloren");
        break;
    case EndReason::Limit:
        text = QStringLiteral("Grenze erreicht");
        break;
    }
    // Depth 1 keeps the bare reason and deeper runs get a prefix: depth 2 ended by Stop gives
    // "Lauf 2, gestoppt", depth 2 at its start just "Lauf 2", and depth 1 at its start an empty
    // text.
    if (depth > 1)
        text = QStringLiteral("Lauf %1").arg(depth) + (text.isEmpty() ? QString() : QStringLiteral(", ") + text);
    return text;
}
}  // namespace

RunControl::RunControl(Interpreter& interpreter, InterfaceLayer& layer, RunState& state, InterpreterHost& outer)
    : m_interpreter(interpreter)
    , m_layer(layer)
    , m_state(state)
    , m_outer(outer)
{
}

void RunControl::updateWatch()
{
    // The interpreter calls beforeLine on every line only while one of these needs it; breakpoints
    // are watched line by line through setBreakpoint instead.
    m_interpreter.watchAllLines(m_pauseRequested || m_positionRequested || m_lineLimit > 0);
}

void RunControl::updateHold()
{
    // The world is held only when the innermost pause belongs to the run that is innermost now; a
    // run started during the pause has a greater depth and so lets the world go on.
    m_layer.holdWorld(!m_pauses.empty() && m_pauses.back().depth == m_interpreter.depth());
}

void RunControl::requestPosition()
{
    m_positionRequested = true;
    updateWatch();
}

void RunControl::pause()
{
    m_pauseRequested = true;
    updateWatch();
}

void RunControl::resume()
{
    if (m_pauses.empty())
        return;
    // Popping the innermost pause makes the stillPaused check in pauseAt fail, so its event loop
    // returns and the run goes on.
    m_pauses.pop_back();
    updateHold();
}

void RunControl::step()
{
    if (m_pauses.empty())
        return;
    m_pauses.pop_back();
    updateHold();
    // Setting the request again makes the next beforeLine of any run pause once more, which turns
    // this resume into a single step.
    m_pauseRequested = true;
    updateWatch();
}

void RunControl::setBreakpoint(int line, bool on)
{
    // Only the 256 indices an 8-bit line index can take are kept; any other line is ignored.
    if (line < 0 || line > 255)
        return;
    m_breakpoints[size_t(line)] = on;
    m_interpreter.watchLine(uint8_t(line), on);
}

void RunControl::clearBreakpoints()
{
    for (int line = 0; line <= 255; ++line)
        setBreakpoint(line, false);
}

std::vector<int> RunControl::breakpoints() const
{
    std::vector<int> lines;
    for (int line = 0; line <= 255; ++line) {
        if (m_breakpoints[size_t(line)])
            lines.push_back(line);
    }
    return lines;
}

void RunControl::setLineLimit(uint64_t lines)
{
    m_lineLimit = lines;
    // m_linesLeft counts down in beforeLine: with a limit of 3, three lines run and the fourth
    // ends the runs with Limit.
    m_linesLeft = lines;
    updateWatch();
}

void RunControl::end(EndReason reason)
{
    if (reason == EndReason::None)
        return;
    if (reason != EndReason::Close) {
        // The motors are zeroed in the state for the motor refresh to send; only with
        // sendMotorsOnEnd are they sent at once.
        m_layer.explainMotor(0, trace::Cause::RunEnd);
        for (uint32_t n = 1; n <= 4; ++n) {
            m_state.MotorZustand[n] = 0;
            if (m_sendMotors)
                m_layer.IfSetMotor(n, 0);
        }
        m_pauseRequested = false;
        updateWatch();
        // With no run there is nothing left to end for Stop, Lost or Limit; Close skips all of
        // this and always reaches endRuns.
        if (!running())
            return;
    }
    m_interpreter.endRuns(reason);
    if (!running())
        return;
    // Read now, while runs still exist, because the interpreter withdraws the request when the
    // outermost run ends and runEnded then takes its reason from here.
    m_lastEnd = m_interpreter.endRequested();
    m_layer.cancelWaits(true);
    m_pauses.clear();
    updateHold();
    // showMessage counts a box while the outer host shows it; such a box is closed as part of
    // ending the runs.
    if (m_openBoxes > 0)
        m_outer.closeMessage();
}

void RunControl::reopen()
{
    // Only a pending request is withdrawn, and cancelWaits(false) lets waits block again.
    if (!m_interpreter.stopRequested())
        return;
    m_interpreter.requestStop(false);
    m_layer.cancelWaits(false);
}

void RunControl::init(const QString& port)
{
    const uint64_t before = m_layer.openings();
    m_outer.init(port);
    // A changed count shows that this INIT opened the interface; runEnded closes only that opening
    // after a Stop.
    if (m_layer.openings() != before)
        m_runOpening = m_layer.openings();
}

void RunControl::showMessage(const QString& text)
{
    ++m_openBoxes;
    // The guard lowers the count when m_outer.showMessage returns, also by an exception, so end()
    // sees only boxes that are still shown.
    struct Closed {
        int& boxes;
        ~Closed() { --boxes; }
    } closed{m_openBoxes};
    m_outer.showMessage(text);
}

void RunControl::runStarted(int depth)
{
    // Only the outermost start forgets the last reason; nested runs keep it.
    if (depth == 1)
        m_lastEnd = EndReason::None;
    m_position = {-1, depth};
    updateHold();  // a run started inside a pause lets the world go on
    if (trace::TraceSink* sink = m_layer.trace())
        sink->mark(trace::Marker::RunStart, -1, endText(EndReason::None, depth));
    if (m_observer)
        m_observer->runStarted(depth);
}

void RunControl::runEnded(int depth)
{
    // The interpreter withdraws every request but Close when the outermost run ends, so
    // the reason is known only while runs are in progress.
    const EndReason reason = depth == 1 ? m_lastEnd : m_interpreter.endRequested();
    if (depth == 1) {
        // While a stop request stays in force, waits stay cancelled; otherwise they may block
        // again in the next run.
        if (!m_interpreter.stopRequested())
            m_layer.cancelWaits(false);
        // An unanswered pause() or leftover pause must not carry over into the next run.
        m_pauseRequested = false;
        m_pauses.clear();
        updateWatch();
        m_position = {};
        // Stopped runs leave the box as a program that reached CLOSE does, when the
        // box is still the one they opened.
        if (reason == EndReason::Stop && m_runOpening != 0 && m_runOpening == m_layer.openings()
            && m_layer.isOpen()) {
            m_layer.IfClearMotors();
            m_layer.IfClose();
        }
        m_runOpening = 0;
    } else if (!m_pauses.empty() && m_pauses.back().depth == depth - 1) {
        m_position = m_pauses.back();
    } else {
        // Otherwise only the depth is known; the outer run's line is reported at its next watched
        // line.
        m_position = {-1, depth - 1};
    }
    updateHold();
    if (trace::TraceSink* sink = m_layer.trace())
        sink->mark(trace::Marker::RunEnd, -1, endText(reason, depth));
    if (m_observer) {
        m_observer->runEnded(depth, reason);
        if (!m_pauses.empty() && m_pauses.back().depth == depth - 1)
            m_observer->holding(m_pauses.back(), Hold::Pause);
    }
}

void RunControl::beforeLine(uint8_t index, int depth)
{
    m_position = {index, depth};
    if (m_lineLimit > 0) {
        // The check comes before the decrement, so a limit of N lets N lines run and ends the runs
        // before line N+1, without pausing there.
        if (m_linesLeft == 0) {
            end(EndReason::Limit);
            return;
        }
        --m_linesLeft;
    }
    if (m_positionRequested) {
        // A position request is answered once and dropped, and the watch goes if nothing else
        // needs it.
        m_positionRequested = false;
        updateWatch();
        if (m_observer)
            m_observer->lineReached(m_position);
    }
    if (m_pauseRequested || m_breakpoints[index])
        pauseAt(m_position);
}

void RunControl::holding(uint8_t index, int depth, Hold what)
{
    m_position = {index, depth};
    if (m_observer)
        m_observer->holding(m_position, what);
}

void RunControl::pauseAt(RunPosition at)
{
    EventPump* pump = m_layer.platform().pump;
    // Without an event pump a pause could serve no events, so the run just goes on.
    if (!pump)
        return;
    m_pauseRequested = false;
    updateWatch();
    m_pauses.push_back(at);
    updateHold();
    // level is this pause's place in the stack; resume pops it, and pauses of runs nested inside
    // it are pushed above it.
    const size_t level = m_pauses.size();
    if (trace::TraceSink* sink = m_layer.trace())
        sink->mark(trace::Marker::Pause, at.line);
    if (m_observer)
        m_observer->holding(at, Hold::Pause);
    const auto stillPaused = [&] {
        // The loop ends once this pause was popped (resume, step or end's clear) or any end of the
        // runs is requested.
        return m_pauses.size() >= level && m_interpreter.endRequested() == EndReason::None;
    };
    while (stillPaused()) {
        pump->processEvents();
        // Events are served first; the idle wait is entered only if they did not end the pause.
        if (stillPaused())
            pump->idle(kPauseIdleMs);
    }
    if (m_pauses.size() >= level)
        m_pauses.resize(level - 1);
    updateHold();
    // A nested run during the pause moved m_position; it goes back to the paused line.
    m_position = at;
    if (trace::TraceSink* sink = m_layer.trace())
        sink->mark(trace::Marker::Resume, at.line);
    if (m_observer)
        m_observer->resumed(at);
}

}  // namespace kelvor
