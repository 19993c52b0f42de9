// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QTimer>
#include <QtWidgets/QPlainTextEdit>

#include <vector>

namespace kelvor {

// The program editor: a plain text pane with a gutter inside its frame that shows the
// program's line numbers, its breakpoints and the marks of faulty lines.
//
// Program lines are the lines the pane displays (a typed line that wraps is two or
// more program lines), numbered from 0 as the run protocol numbers them. The gutter
// takes its room from the viewport, so the pane's outer geometry stays as it is.
//
// Breakpoints belong to the typed line they were set on (block user data): they move
// with it when lines are inserted or deleted above, and vanish when it is deleted.
class ProgramEditor final : public QPlainTextEdit {
    Q_OBJECT
public:
    enum class MarkKind { Error, Warning };
    struct Mark {
        int line;
        MarkKind kind;
        QString text;  // the tooltip
    };

    explicit ProgramEditor(QWidget* parent = nullptr);
    ~ProgramEditor() override;

    void setLineNumbersVisible(bool visible);
    bool lineNumbersVisible() const { return m_numbers; }
    // Widens the gutter for a text of [count] lines that is about to replace the
    // editor's. Widened once the text is in, the narrower pane would drop the layout of
    // every one of its lines (a million lines: over a second).
    void expectLines(int count);

    // The program line at [position] of the text, and the other way round: the
    // position of the first character of program line [line] (-1 when there is none).
    int lineAt(int position) const;
    int positionOfLine(int line) const;
    // The program line shown at [y] of the viewport; -1 below the last one.
    int lineAtY(int y) const;

    // Marks of faulty lines, replacing the previous ones.
    void setMarks(std::vector<Mark> marks);
    const std::vector<Mark>& marks() const { return m_marks; }
    // The tooltip of [line]: the texts of its marks, empty when it has none.
    QString markText(int line) const;

    // The line a running program is on, highlighted and scrolled into view when it is
    // out of it; -1: none.
    void setCurrentLine(int line);
    // Scrolls so that program line [line] is shown, a third down from the top, when it
    // is not shown whole; the caret stays where it is.
    void scrollToLine(int line);
    int currentLine() const { return m_current; }

    // Puts the caret on the start of [line], shows it and flashes it.
    void goToLine(int line);

    // Breakpoints, by program line. Lines past the text are ignored.
    void toggleBreakpoint(int line);
    bool hasBreakpoint(int line) const;
    // Every breakpoint's program line, ascending.
    std::vector<int> breakpointLines() const;
    void clearBreakpoints();

signals:
    // A breakpoint was set or removed, or lines holding breakpoints moved.
    void breakpointsChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Gutter;
    friend class Gutter;

    int gutterWidth() const;
    void updateGutterWidth();
    // Gives the gutter room for the indices of [lines] program lines.
    void setGutterDigits(int lines);
    void paintGutter(QPaintEvent* event);
    void gutterClicked(int y);
    bool gutterToolTip(QHelpEvent* event);
    void updateSelections();
    // The text range of program line [line]: its block and the row inside it.
    bool rowOf(int line, QTextBlock* block, int* row) const;
    // Lays out the blocks before [block] that the first program lines need, so that
    // line numbers count wrapped rows there exactly.
    void layOutUpTo(const QTextBlock& block) const;

    Gutter* m_gutter;
    bool m_numbers = true;
    int m_digits = 3;
    int m_expectedLines = 0;  // see expectLines(); 0 once the text changed
    std::vector<Mark> m_marks;
    int m_current = -1;
    int m_flashLine = -1;
    int m_flashTicks = 0;
    QTimer m_flash;
    int m_breakpointBlocks = 0;  // blocks that hold breakpoint data, roughly
};

}  // namespace kelvor
