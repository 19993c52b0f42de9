// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interpreter/program_source.h"

#include <QtCore/QObject>
#include <QtCore/QStringList>

class QPlainTextEdit;

namespace kelvor {

// A line feed inside a program line (a file may hold one: only CR ends a line there)
// cannot live inside a line of the panes, whose line breaks are line feeds. The panes
// show it as this symbol, and the program sees the line feed again.
inline constexpr char16_t kLineFeedSymbol = u'\u240A';

// Turns line feeds into kLineFeedSymbol, for showing a program line in a pane.
QString toPaneText(QString line);
// The opposite of toPaneText().
QString fromPaneText(QString text);

// The editor pane as the interpreter's program: every line the pane displays is one
// program line, so a line that the pane wraps at its width counts as two or more, and
// a final empty line (the text ends with a line break) is not counted.
//
// The displayed lines are worked out once from the pane's own text layout and kept
// until the text, the pane's size or its font changes; every such change also moves
// revision(), so a running program sees edits at its next line, and running costs no
// text layout per executed line.
//
// A program has at most 255 lines. Of a longer text only the first kExactLines lines
// are laid out for running it; lineCount() then counts each further typed line once,
// which is fewer than the pane displays if some of them wrap but never fewer than
// kExactLines, so the text is still too long to run. This keeps a text of several
// megabytes from holding the window while every line of it is laid out.
class EditorSource final : public QObject, public ProgramSource {
public:
    static constexpr int kExactLines = 256;

    // [editor] must outlive the source.
    explicit EditorSource(QPlainTextEdit& editor);

    int lineCount() override;
    QString line(int index) override;

    // Every program line, first to last, as they would be saved.
    QStringList lines();
    // Replaces the editor's text: each entry of [lines] becomes one line, and the text
    // ends with a line break, as text loaded line by line does.
    void setLines(const QStringList& lines);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void invalidate();
    // Works out the displayed lines: all of them, or the first kExactLines or so.
    void rebuild(bool all);

    QPlainTextEdit& m_editor;
    QStringList m_lines;
    bool m_valid = false;
    // Typed lines after m_lines that were not laid out (0 when m_lines is complete).
    int m_uncounted = 0;
};

}  // namespace kelvor
