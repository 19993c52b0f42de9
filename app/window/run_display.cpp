// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_display.h"

#include "app/window/program_editor.h"
#include "app/window/run_window.h"

#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtWidgets/QMenu>

namespace kelvor {

// Adds its entries to the end of [menu] from the table below. It then wires the refresh timer and
// the editor's breakpoint changes, and makes itself the run control's observer.
RunDisplay::RunDisplay(QWidget& window, ProgramEditor& editor, RunControl& control, RunState& state,
                       InterfaceLayer& layer, QAction& start, QMenu& menu)
    : m_window(window)
    , m_editor(editor)
    , m_control(control)
    , m_state(state)
    , m_layer(layer)
    , m_start(start)
{
    // One menu entry: its object name, caption, shortcut (empty for none) and the member function
    // it calls.
    struct Entry {
        const char* name;
        const char16_t* caption;
        QKeySequence keys;
        void (RunDisplay::*handler)();
    };
    const Entry entries[] = {
        {"Ablauf1", u"Ablauf", QKeySequence(Qt::Key_F6), &RunDisplay::showRunWindow},
        {"Pause1", u"Pause/Weiter", QKeySequence(), &RunDisplay::pauseOrResume},
        {"Einzelschritt1", u"Einzelschritt", QKeySequence(Qt::Key_F10), &RunDisplay::step},
        {"Haltepunkt1", u"Haltepunkt", QKeySequence(Qt::Key_F9), &RunDisplay::toggleBreakpoint},
        {"Stopp1", u"Stopp", QKeySequence(Qt::SHIFT | Qt::Key_F5), &RunDisplay::stop},
    };
    for (const Entry& e : entries) {
        QAction* action = menu.addAction(QString::fromUtf16(e.caption));
        action->setObjectName(QLatin1String(e.name));
        action->setShortcut(e.keys);
        // The member-function pointer is copied into each lambda, so the table may go out of scope
        // after the loop.
        connect(action, &QAction::triggered, this, [this, handler = e.handler] { (this->*handler)(); });
    }

    // A repeating timer. It runs only from the start of an outermost run to its end.
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, this, [this] { tick(); });
    connect(&editor, &ProgramEditor::breakpointsChanged, this, [this] { syncBreakpoints(); });
    // The destructor clears the observer again, so no report reaches a display that is gone.
    control.setObserver(this);
}

RunDisplay::~RunDisplay()
{
    m_control.setObserver(nullptr);
}

// --- The user's commands. ---

void RunDisplay::showRunWindow()
{
    // The run window is made once and then kept. adjustSize comes first so its frame width is
    // known for placing. With a host, it is not placed, because the host puts it into its own
    // pane.
    if (!m_runWindow) {
        m_runWindow = new RunWindow(m_control, m_state, m_layer,
                                    {[this] { pauseOrResume(); }, [this] { step(); }, [this] { stop(); }}, &m_window);
        m_runWindow->adjustSize();
        if (!m_host)
            placeRunWindow();
    }
    // Refreshed before it is shown, so it never opens with stale values.
    m_runWindow->refresh();
    if (m_host) {
        m_host(*m_runWindow);
        return;
    }
    m_runWindow->show();
    m_runWindow->raise();
}

// Beside the main window: on its right, or on its left where the screen has no room;
// where neither side has room, the main window moves aside to make it.
void RunDisplay::placeRunWindow()
{
    // Example: screen 0–1919, main window 200–1699 (1500 wide), run window 300 wide. The right
    // side needs 1699+8+300=2007 and the left side 200−308=−108, so neither fits. The main window
    // moves to max(0, 1919−1500−308)=111, and the run window then goes to x=1618.
    const QRect screen = m_window.screen()->availableGeometry();
    const int gap = 8;
    const int width = m_runWindow->frameGeometry().width();
    QRect main = m_window.frameGeometry();
    if (main.right() + gap + width > screen.right() && main.left() - gap - width < screen.left()) {
        m_window.move(std::max(screen.left(), screen.right() - main.width() - gap - width), m_window.y());
        main = m_window.frameGeometry();
    }
    int x = main.right() + gap;
    if (x + width > screen.right())
        x = std::max(screen.left(), main.left() - gap - width);
    m_runWindow->move(x, main.top());
}

// With no run, neither paused nor running, only the run window is refreshed.
void RunDisplay::pauseOrResume()
{
    if (m_control.paused())
        m_control.resume();
    else if (m_control.running())
        m_control.pause();
    refreshRunWindow();
}

// A step from a pause sets m_stepping, so that runEnded can tell a run that a step carried to its
// end. While a run is going, F10 only pauses it.
void RunDisplay::step()
{
    if (m_control.paused()) {
        m_stepping = true;
        m_control.step();
    } else if (m_control.running()) {
        m_control.pause();
    } else if (m_steppedToEnd) {
        // The notice is shown once: the flag is cleared, so the F10 after it starts a new run.
        m_steppedToEnd = false;
        showRunWindow();
        m_runWindow->setEndNotice(true);
        m_runWindow->refresh();
    } else {
        // A run that pauses before its first line.
        m_control.pause();
        // The pause is requested first, so that it is already pending when the start action begins
        // the run.
        m_start.trigger();
    }
}

void RunDisplay::toggleBreakpoint()
{
    // The caret's text position is turned into the editor's line number.
    m_editor.toggleBreakpoint(m_editor.lineAt(m_editor.textCursor().position()));
}

void RunDisplay::stop()
{
    m_control.end(EndReason::Stop);
    refreshRunWindow();
}

// The control's set is rebuilt from scratch, so breakpoints removed in the editor go too.
// runStarted calls this as well, so each outermost run starts with the editor's current set.
void RunDisplay::syncBreakpoints()
{
    m_control.clearBreakpoints();
    for (int line : m_editor.breakpointLines())
        m_control.setBreakpoint(line, true);
}

// --- What the runs tell. ---

void RunDisplay::runStarted(int depth)
{
    // Only the outermost run (depth 1) resets the notice, sends the breakpoints and starts the
    // refresh. A nested run shares all of these.
    if (depth == 1) {
        m_steppedToEnd = false;
        if (m_runWindow)
            m_runWindow->setEndNotice(false);
        syncBreakpoints();
        m_refresh.start();
    }
}

void RunDisplay::runEnded(int depth, EndReason reason)
{
    if (depth > 1)
        return;
    // A run counts as ended by a step only if a step was pending and the run ended with
    // EndReason::None, not through Stopp or another reason.
    m_steppedToEnd = m_stepping && reason == EndReason::None;
    m_stepping = false;
    m_refresh.stop();
    // −1 removes the editor's highlight of the current line.
    m_editor.setCurrentLine(-1);
    refreshRunWindow();
}

void RunDisplay::lineReached(RunPosition at)
{
    m_editor.setCurrentLine(at.line);
}

// A pause clears m_stepping, so a step that stops at a pause is not later taken for a step to the
// end. Other holds only move the highlight.
void RunDisplay::holding(RunPosition at, Hold what)
{
    m_editor.setCurrentLine(at.line);
    if (what == Hold::Pause) {
        m_stepping = false;
        // A pause needs its buttons at hand.
        showRunWindow();
    }
}

void RunDisplay::resumed(RunPosition)
{
    refreshRunWindow();
}

void RunDisplay::tick()
{
    // Asks the run for its position, then refreshes with what the control holds at that moment.
    m_control.requestPosition();
    refreshRunWindow();
}

void RunDisplay::refreshRunWindow()
{
    // A hidden run window is skipped; showRunWindow refreshes it when it is shown again.
    if (m_runWindow && m_runWindow->isVisible())
        m_runWindow->refresh();
}

}  // namespace kelvor
