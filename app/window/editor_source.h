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
class EditorSource final : public QObject, public ProgramSource {
public:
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
    void rebuild();

    QPlainTextEdit& m_editor;
    QStringList m_lines;
    bool m_valid = false;
};

}  // namespace kelvor
