// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QObject>

#include <memory>

class QAction;
class QMenu;
class QPlainTextEdit;

namespace kelvor {

class EditorSource;
class LineChecker;
class ProgramEditor;
class ProtocolPane;
class RunDisplay;
class RunWorld;
class TraceDisplay;

// The main window's tools for finding one's way in a program: line numbers (menu
// "Programm" → "Zeilennummern", remembered in the settings), checking while typing,
// watching and steering runs (RunDisplay),
// the way from a protocol line to the program line that wrote it (double-click or
// Enter), and the keys of the menu entries.
class DebugController final : public QObject {
public:
    // The settings key of the "Zeilennummern" choice.
    static inline const QString kLineNumbersKey = QStringLiteral("Editor/Zeilennummern");

    // Every argument must outlive the controller. New entries go to the end of [menu].
    DebugController(QWidget& window, ProgramEditor& editor, EditorSource& program, QPlainTextEdit& protocolPane,
                    ProtocolPane& protocol, QMenu& menu, RunWorld& world);
    ~DebugController() override;

    LineChecker& checker() { return *m_checker; }
    // Pause, step, breakpoints, stop, the current line and the "Ablauf" window.
    RunDisplay& runs() { return *m_runs; }
    // The signal trace and the "Verlauf" window.
    TraceDisplay& trace() { return *m_trace; }

    // Puts the editor's caret on the program line that wrote protocol line
    // [protocolLine] and flashes it; false when no program line wrote it.
    bool showProgramLineOf(int protocolLine);

protected:
    // Double-click and Enter on a protocol line.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addKeys();
    void setLineNumbers(bool on);

    QWidget& m_window;
    ProgramEditor& m_editor;
    EditorSource& m_program;
    QPlainTextEdit& m_protocolPane;
    ProtocolPane& m_protocol;
    std::unique_ptr<LineChecker> m_checker;
    std::unique_ptr<RunDisplay> m_runs;
    std::unique_ptr<TraceDisplay> m_trace;
    QAction* m_lineNumbers = nullptr;
};

}  // namespace kelvor
