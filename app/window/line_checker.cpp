// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_checker.h"

#include "app/window/editor_source.h"
#include "app/window/program_editor.h"

#include <QtGui/QTextDocument>

#include <algorithm>

namespace kelvor {

LineChecker::LineChecker(ProgramEditor& editor, EditorSource& program)
    : m_editor(editor)
    , m_program(program)
{
    // The single-shot timer is restarted by each schedule(), so a burst of edits leads to one
    // check, kDelayMs after the last of them.
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { checkNow(); });
    // Every edit of the editor's text schedules a check. The signal's arguments are ignored
    // because each check reads the program anew.
    connect(editor.document(), &QTextDocument::contentsChange, this, [this] { schedule(); });
}

void LineChecker::schedule()
{
    m_timer.start();
}

void LineChecker::checkNow()
{
    // A direct call cancels any check still pending, so the same text is not checked twice.
    m_timer.stop();
    // Only the first kCheckedLines lines are collected, or fewer when the program is shorter.
    const int count = std::min(m_program.lineCount(), ProgramCheck::kCheckedLines);
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines.append(m_program.line(i));
    std::vector<ProgramEditor::Mark> marks;
    for (const LineFinding& f : m_check.check(lines)) {
        // Each finding becomes one mark. When a hint is present, it follows the text on its own
        // line in the tooltip.
        marks.push_back({f.line,
                         f.severity == LineFinding::Severity::Error ? ProgramEditor::MarkKind::Error
                                                                    : ProgramEditor::MarkKind::Warning,
                         f.hint.isEmpty() ? f.text : f.text + u'\n' + f.hint});
    }
    m_editor.setMarks(std::move(marks));
}

}  // namespace kelvor
