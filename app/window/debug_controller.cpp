// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "debug_controller.h"

#include "app/window/editor_source.h"
#include "app/window/line_checker.h"
#include "app/window/program_editor.h"
#include "app/window/protocol_pane.h"
#include "app/window/run_display.h"
#include "app/trace/trace_display.h"
#include "interpreter/run_world.h"

#include <QtCore/QSettings>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>

namespace kelvor {

// The order matters. The line checker is built first, then the keys and the "Zeilennummern" entry,
// then the run and trace displays. Clicks on trace labels move the editor to their line. The
// recorder takes each line's text from [program]. The filters go on last.
DebugController::DebugController(QWidget& window, ProgramEditor& editor, EditorSource& program,
                                 QPlainTextEdit& protocolPane, ProtocolPane& protocol, QMenu& menu, RunWorld& world)
    : m_window(window)
    , m_editor(editor)
    , m_program(program)
    , m_protocolPane(protocolPane)
    , m_protocol(protocol)
    , m_checker(std::make_unique<LineChecker>(editor, program))
{
    addKeys();
    menu.addSeparator()->setObjectName(QStringLiteral("N2"));
    m_lineNumbers = menu.addAction(QStringLiteral("Zeilennummern"));
    m_lineNumbers->setObjectName(QStringLiteral("Zeilennummern1"));
    m_lineNumbers->setCheckable(true);
    // With no saved choice, line numbers are on. The editor is set to match before toggled is
    // connected, so building the controller writes nothing to the settings.
    m_lineNumbers->setChecked(QSettings().value(kLineNumbersKey, true).toBool());
    editor.setLineNumbersVisible(m_lineNumbers->isChecked());
    connect(m_lineNumbers, &QAction::toggled, this, [this](bool on) { setLineNumbers(on); });
    // The window must already hold a QAction named "Starten1", because the result of findChild is
    // dereferenced here.
    m_runs = std::make_unique<RunDisplay>(window, editor, world.control(), world.state(), world.layer(),
                                          *window.findChild<QAction*>(QStringLiteral("Starten1")), menu);
    m_trace = std::make_unique<TraceDisplay>(window, world.layer(), menu, [&editor](int line) { editor.goToLine(line); });
    m_trace->recorder().setLineTexts([&program](int line) { return program.line(line); });

    // Mouse events of a QPlainTextEdit reach its viewport and key events reach the widget itself,
    // so both need the filter.
    protocolPane.installEventFilter(this);
    protocolPane.viewport()->installEventFilter(this);
}

DebugController::~DebugController() = default;

void DebugController::addKeys()
{
    struct Key {
        const char* action;
        QKeySequence keys;
    };
    const Key keys[] = {
        {"Neu1", QKeySequence(Qt::CTRL | Qt::Key_N)},       {"Laden1", QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"SofortSpeichern1", QKeySequence(Qt::CTRL | Qt::Key_S)}, {"Starten1", QKeySequence(Qt::Key_F5)},
        {"Beenden1", QKeySequence(Qt::CTRL | Qt::Key_Q)},   {"Befehle1", QKeySequence(Qt::Key_F1)},
    };
    // Actions are found by object name. A name with no matching action in the window is skipped,
    // and its key is left unbound.
    for (const Key& key : keys) {
        if (auto* action = m_window.findChild<QAction*>(QLatin1String(key.action)))
            action->setShortcut(key.keys);
    }
}

bool DebugController::showProgramLineOf(int protocolLine)
{
    m_protocol.flush();
    const int line = m_protocol.programLineOf(protocolLine);
    // Protocol lines not written by any program line give false, so the event filter lets the
    // event go on to the pane.
    if (line == ProtocolSink::kNoLine)
        return false;
    m_editor.goToLine(line);
    return true;
}

bool DebugController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_protocolPane.viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The text block under the mouse is the protocol line number. The event is eaten only when
        // a program line was found, so any other double-click keeps its usual effect in the pane.
        if (mouse->button() == Qt::LeftButton
            && showProgramLineOf(m_protocolPane.cursorForPosition(mouse->position().toPoint()).blockNumber()))
            return true;
    } else if (watched == &m_protocolPane && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter use the block holding the pane's text caret. Other keys, and lines with
        // no program line, reach the pane as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter)
            && showProgramLineOf(m_protocolPane.textCursor().blockNumber()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void DebugController::setLineNumbers(bool on)
{
    m_editor.setLineNumbersVisible(on);
    QSettings().setValue(kLineNumbersKey, on);
    // The text is narrower or wider now: lines may wrap differently.
    m_checker->schedule();
}

}  // namespace kelvor
