// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interpreter/line_check.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>

namespace kelvor {

class EditorSource;
class ProgramEditor;

// Checks the program while it is typed: a moment after the last edit, the first
// ProgramCheck::kCheckedLines program lines are checked (only changed ones decoded
// again) and the editor marks the faulty ones. Marks are only shown; they never keep
// a program from running.
class LineChecker final : public QObject {
public:
    static constexpr int kDelayMs = 150;

    // [editor] and [program] must outlive the checker.
    LineChecker(ProgramEditor& editor, EditorSource& program);

    // Checks again after the delay (restarting it).
    void schedule();
    // Checks now.
    void checkNow();
    bool pending() const { return m_timer.isActive(); }

private:
    ProgramEditor& m_editor;
    EditorSource& m_program;
    ProgramCheck m_check;
    QTimer m_timer;
};

}  // namespace kelvor
