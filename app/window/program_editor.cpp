// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_editor.h"

#include <QtGui/QHelpEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextLayout>
#include <QtWidgets/QPlainTextDocumentLayout>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolTip>

#include <algorithm>
#include <optional>

namespace kelvor {

namespace {

// Program lines beyond this never run (a program holds at most 255 lines); their
// numbers count each typed line the pane has not laid out yet as one row.
constexpr int kExactLines = 256;

// The error and warning colours serve both the gutter stripe and the underline of the marked row.
const QColor kErrorColour(0xD0, 0x20, 0x20);
const QColor kWarningColour(0xE0, 0x90, 0x00);
const QColor kBreakpointColour(0xC8, 0x28, 0x28);
const QColor kBreakpointRow(0xF8, 0xD8, 0xD8);
const QColor kCurrentRow(0xFF, 0xF0, 0x90);
const QColor kFlashRow(0x90, 0xC8, 0xFF);

// The breakpoints of one typed line: the text offsets of the rows that hold one.
class BreakpointData final : public QTextBlockUserData {
public:
    // Text offsets inside the block, not row indices. After the block wraps differently,
    // rowAtOffset maps each one to the row that now holds it.
    std::vector<int> offsets;
};

BreakpointData* breakpointsOf(const QTextBlock& block)
{
    // The cast treats any user data on a block as a BreakpointData, as toggleBreakpoint sets it;
    // null when the block has none.
    return static_cast<BreakpointData*>(block.userData());
}

// The row of [block] that holds text offset [offset].
int rowAtOffset(const QTextBlock& block, int offset)
{
    // A block that is not laid out counts as a single row 0.
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return 0;
    // The offset is clamped to length-1 because a block's length includes its separator. For
    // example, text of 10 characters has length 11, so a stored offset of 20 falls on position 10,
    // the last row.
    const QTextLine line = layout->lineForTextPosition(std::min(offset, block.length() - 1));
    return line.isValid() ? line.lineNumber() : 0;
}

int rowsOf(const QTextBlock& block)
{
    const QTextLayout* layout = block.layout();
    // An unlaid block counts as one row, the same way the line numbers count it.
    return layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
}

// The empty line after a final line break is no program line.
bool isTrailingEmpty(const QTextBlock& block)
{
    return !block.next().isValid() && block.length() <= 1 && block.blockNumber() > 0;
}

}  // namespace

// Forwards painting, left clicks and tooltip requests to the editor, which does all the work.
class ProgramEditor::Gutter final : public QWidget {
public:
    explicit Gutter(ProgramEditor* editor)
        : QWidget(editor)
        , m_editor(editor)
    {
        setObjectName(QStringLiteral("Zeilennummern"));
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->paintGutter(event); }
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_editor->gutterClicked(event->position().toPoint().y());
    }
    bool event(QEvent* event) override
    {
        // Returning the editor's result marks the tooltip event as handled, so the default tooltip
        // handling does not run.
        if (event->type() == QEvent::ToolTip)
            return m_editor->gutterToolTip(static_cast<QHelpEvent*>(event));
        return QWidget::event(event);
    }

private:
    ProgramEditor* m_editor;
};

ProgramEditor::ProgramEditor(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_gutter(new Gutter(this))
{
    // A new block count can change how many digits the gutter needs.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateGutterWidth(); });
    // Keeps the gutter in step with the text: when the text scrolls, the gutter scrolls by the
    // same dy; otherwise only the strip beside the updated rect is repainted.
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
        if (dy != 0)
            m_gutter->scroll(0, dy);
        else
            m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
    });
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        // The expected text is in (the line count follows it from now on), or another.
        m_expectedLines = 0;
        // Marks and the current line name program lines; they stay where they are
        // until the next check or step, but their rows may have moved.
        updateSelections();
        // An edit may move program lines that hold breakpoints. The count is only lowered by
        // clearBreakpoints, so this can also emit after such blocks were deleted.
        if (m_breakpointBlocks > 0)
            emit breakpointsChanged();
    });
    // goToLine sets six ticks, so a flash lasts six 150 ms timeouts, 900 ms in all.
    m_flash.setInterval(150);
    connect(&m_flash, &QTimer::timeout, this, [this] {
        // The row stays lit until the tick count reaches 0; then the timer stops and no flash line
        // remains.
        if (--m_flashTicks <= 0) {
            m_flash.stop();
            m_flashLine = -1;
        }
        updateSelections();
    });
    updateGutterWidth();
}

ProgramEditor::~ProgramEditor() = default;

// --- Program lines. ---

void ProgramEditor::layOutUpTo(const QTextBlock& target) const
{
    // Only the plain-text document layout is asked to lay out single blocks; with any other
    // layout, nothing is laid out here.
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document()->documentLayout());
    if (!layout)
        return;
    // The walk stops once line numbers reach kExactLines. Blocks past that point stay unlaid and
    // count one row each, so a huge document is never laid out whole here.
    for (QTextBlock b = document()->begin(); b.isValid() && b.blockNumber() <= target.blockNumber(); b = b.next()) {
        if (b.firstLineNumber() >= kExactLines)
            break;
        // blockBoundingRect lays the block out as a side effect. This fixes its row count and with
        // it the firstLineNumber of every later block.
        if (!b.layout() || b.layout()->lineCount() == 0)
            layout->blockBoundingRect(b);
    }
}

int ProgramEditor::lineAt(int position) const
{
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return -1;
    // Blocks up to this one must be laid out so that firstLineNumber counts their wrapped rows.
    // For example, if block 0 wraps into 3 rows, a position in the second row of block 1 gives 3 +
    // 1 = 4.
    layOutUpTo(block);
    return block.firstLineNumber() + rowAtOffset(block, position - block.position());
}

bool ProgramEditor::rowOf(int line, QTextBlock* block, int* row) const
{
    if (line < 0)
        return false;
    // Lay out what the first program lines need: up to the block of [line], which is
    // at most [line] blocks in.
    const QTextBlock upTo = document()->findBlockByNumber(std::min(line, kExactLines));
    layOutUpTo(upTo.isValid() ? upTo : document()->lastBlock());
    // findBlockByLineNumber relies on the row counts that the layout step just fixed.
    const QTextBlock b = document()->findBlockByLineNumber(line);
    if (!b.isValid() || isTrailingEmpty(b))
        return false;
    // Rejects a row outside the block's rows instead of returning a position in another block.
    const int r = line - b.firstLineNumber();
    if (r < 0 || r >= rowsOf(b))
        return false;
    *block = b;
    *row = r;
    return true;
}

int ProgramEditor::positionOfLine(int line) const
{
    QTextBlock block;
    int row = 0;
    if (!rowOf(line, &block, &row))
        return -1;
    const QTextLayout* layout = block.layout();
    // Gives the first character of the row; row 0 of an unlaid block starts at the block itself.
    return block.position() + (layout && row < layout->lineCount() ? layout->lineAt(row).textStart() : 0);
}

int ProgramEditor::lineAtY(int y) const
{
    // Walks the blocks downward from the first visible one, adding heights in viewport
    // coordinates.
    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (block.isValid()) {
        const qreal height = blockBoundingRect(block).height();
        if (y < top + height && !isTrailingEmpty(block)) {
            const QTextLayout* layout = block.layout();
            int row = 0;
            // Takes the last row whose top is at or above y, so a y above the block's first row
            // gives row 0.
            for (int r = 0; layout && r < layout->lineCount(); ++r) {
                if (y >= top + layout->lineAt(r).y())
                    row = r;
            }
            return block.firstLineNumber() + row;
        }
        top += height;
        block = block.next();
    }
    // Returns -1 below the last block, and also when y is within the trailing empty line.
    return -1;
}

// --- The gutter. ---

int ProgramEditor::gutterWidth() const
{
    if (!m_numbers)
        return 0;
    // Six pixels of padding, plus the advance of '9' for each digit.
    return 6 + m_digits * fontMetrics().horizontalAdvance(u'9');
}

void ProgramEditor::updateGutterWidth()
{
    const QTextBlock last = document()->lastBlock();
    // The last block's first line number plus its rows gives the program line count; an expected
    // count wins when it is larger.
    setGutterDigits(std::max(last.firstLineNumber() + rowsOf(last), m_expectedLines));
}

void ProgramEditor::expectLines(int count)
{
    m_expectedLines = count;
    updateGutterWidth();
}

void ProgramEditor::setGutterDigits(int lines)
{
    // At least three digits, plus one for each power of ten from 1000 up: 999 gives 3, 1000 gives
    // 4, and 12000 gives 5.
    int digits = 3;
    for (int n = lines; n >= 1000; n /= 10)
        ++digits;
    m_digits = digits;
    // Margins are set only when the width changes, because a new margin resizes the viewport, and
    // a resized viewport can make the whole text be laid out again.
    if (viewportMargins().left() != gutterWidth())
        setViewportMargins(gutterWidth(), 0, 0, 0);
    m_gutter->setVisible(m_numbers);
    const QRect inside = contentsRect();
    // The gutter fills the left strip inside the frame that the viewport margin leaves free.
    m_gutter->setGeometry(inside.left(), inside.top(), gutterWidth(), inside.height());
}

void ProgramEditor::setLineNumbersVisible(bool visible)
{
    if (visible == m_numbers)
        return;
    m_numbers = visible;
    updateGutterWidth();
}

void ProgramEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    // The gutter's height follows contentsRect, which changes with the widget's size.
    updateGutterWidth();
}

void ProgramEditor::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    // The digit width, and with it the gutter width, depends on the font.
    if (event->type() == QEvent::FontChange)
        updateGutterWidth();
}

void ProgramEditor::paintGutter(QPaintEvent* event)
{
    QPainter painter(m_gutter);
    painter.fillRect(event->rect(), palette().color(QPalette::Window).lighter(104));
    const int width = m_gutter->width();
    const int rowHeight = fontMetrics().height();

    // The marks by line, for the visible rows.
    auto markOf = [this](int line) -> const Mark* {
        // Among several marks on one line, an error wins over warnings; with no error, the first
        // mark found is kept.
        const Mark* found = nullptr;
        for (const Mark& m : m_marks) {
            if (m.line == line && (!found || m.kind == MarkKind::Error))
                found = &m;
        }
        return found;
    };

    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    // Stops once the blocks pass the bottom of the area to repaint.
    while (block.isValid() && top <= event->rect().bottom()) {
        const qreal height = blockBoundingRect(block).height();
        // Skips hidden blocks, blocks wholly above the area and the trailing empty line.
        if (block.isVisible() && top + height >= event->rect().top() && !isTrailingEmpty(block)) {
            const QTextLayout* layout = block.layout();
            const int rows = rowsOf(block);
            const BreakpointData* rowsWithBreakpoint = breakpointsOf(block);
            for (int r = 0; r < rows; ++r) {
                const int line = block.firstLineNumber() + r;
                // Places the row at its y in the layout; an unlaid block is drawn at the block's
                // top.
                const int y = int(top + (layout && layout->lineCount() > r ? layout->lineAt(r).y() : 0));
                const QRect cell(0, y, width, rowHeight);
                bool breakpoint = false;
                // A row holds a breakpoint when any stored offset now falls in it, so the dot
                // stays with its text when the block wraps differently.
                if (rowsWithBreakpoint) {
                    for (int offset : rowsWithBreakpoint->offsets)
                        breakpoint = breakpoint || rowAtOffset(block, offset) == r;
                }
                // The layers are drawn in order: current-row tint, breakpoint pill, mark stripe at
                // the right edge, then the number, white on the pill.
                if (line == m_current)
                    painter.fillRect(cell, kCurrentRow);
                if (breakpoint) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(kBreakpointColour);
                    painter.drawRoundedRect(cell.adjusted(1, 1, -3, -1), 4, 4);
                }
                if (const Mark* mark = markOf(line))
                    painter.fillRect(QRect(width - 2, y, 2, rowHeight),
                                     mark->kind == MarkKind::Error ? kErrorColour : kWarningColour);
                painter.setPen(breakpoint ? QColor(Qt::white) : palette().color(QPalette::PlaceholderText));
                painter.drawText(cell.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, QString::number(line));
            }
        }
        top += height;
        block = block.next();
    }
}

void ProgramEditor::gutterClicked(int y)
{
    // A click below the last line gives -1 and is ignored.
    const int line = lineAtY(y);
    if (line >= 0)
        toggleBreakpoint(line);
}

bool ProgramEditor::gutterToolTip(QHelpEvent* event)
{
    // Below the last line, lineAtY gives -1, which has no marks, so the tooltip is hidden.
    const QString text = markText(lineAtY(event->pos().y()));
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(event->globalPos(), text, m_gutter);
    // The event counts as handled even when no tooltip is shown.
    return true;
}

bool ProgramEditor::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // In the text area, the program line is found through the text position under the pointer.
        const QString text = markText(lineAt(cursorForPosition(help->pos()).position()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QPlainTextEdit::viewportEvent(event);
}

// --- Marks, the current line, flashing. ---

void ProgramEditor::setMarks(std::vector<Mark> marks)
{
    m_marks = std::move(marks);
    // New marks change both the row underlines and the gutter stripes.
    updateSelections();
    m_gutter->update();
}

QString ProgramEditor::markText(int line) const
{
    QStringList texts;
    for (const Mark& m : m_marks) {
        if (m.line == line)
            texts.append(m.text);
    }
    // Several marks on one line give one tooltip, with one text per line.
    return texts.join(u'\n');
}

void ProgramEditor::setCurrentLine(int line)
{
    // Setting the same line again neither repaints nor scrolls.
    if (line == m_current)
        return;
    m_current = line;
    updateSelections();
    m_gutter->update();
    if (line >= 0)
        scrollToLine(line);
}

void ProgramEditor::scrollToLine(int line)
{
    QTextBlock block;
    int row = 0;
    if (!rowOf(line, &block, &row))
        return;
    const int rowHeight = std::max(1, fontMetrics().lineSpacing());
    const int first = lineAtY(0);
    // The line counts as shown when it lies between the top line and the line one row above the
    // bottom edge, so a bottom row that is partly cut off is scrolled to.
    const int last = lineAtY(viewport()->height() - rowHeight);
    if (first >= 0 && last >= first && line >= first && line <= last)
        return;
    // The scroll bar counts the rows of the laid-out text, as program lines do.
    QScrollBar* bar = verticalScrollBar();
    const int rows = std::max(1, viewport()->height() / rowHeight);
    bar->setValue(std::clamp(line - rows / 3, bar->minimum(), bar->maximum()));
}

void ProgramEditor::goToLine(int line)
{
    const int position = positionOfLine(line);
    if (position < 0)
        return;
    // Focus comes first so that the caret is visible; centerCursor then scrolls it to the middle
    // before the flash starts.
    setFocus(Qt::OtherFocusReason);
    QTextCursor caret(document());
    caret.setPosition(position);
    setTextCursor(caret);
    centerCursor();
    m_flashLine = line;
    m_flashTicks = 6;
    m_flash.start();
    updateSelections();
}

void ProgramEditor::updateSelections()
{
    QList<QTextEdit::ExtraSelection> selections;
    // A full-width format on a collapsed cursor tints the whole row at that position. A line with
    // no position, such as -1, yields nothing.
    auto rowSelection = [this](int line, const QColor& colour) -> std::optional<QTextEdit::ExtraSelection> {
        const int position = positionOfLine(line);
        if (position < 0)
            return std::nullopt;
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(document());
        s.cursor.setPosition(position);
        s.format.setBackground(colour);
        s.format.setProperty(QTextFormat::FullWidthSelection, true);
        return s;
    };
    for (int line : breakpointLines()) {
        if (auto s = rowSelection(line, kBreakpointRow))
            selections.append(*s);
    }
    if (auto s = rowSelection(m_current, kCurrentRow))
        selections.append(*s);
    // Lit for most of a second with one short dark beat, so the eye finds it.
    if (m_flashLine >= 0 && m_flashTicks != 3) {
        if (auto s = rowSelection(m_flashLine, kFlashRow))
            selections.append(*s);
    }
    // Each mark underlines its row from the row's first character to its last, in the colour of
    // its kind.
    for (const Mark& m : m_marks) {
        QTextBlock block;
        int row = 0;
        if (!rowOf(m.line, &block, &row))
            continue;
        const QTextLine text = block.layout()->lineAt(row);
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(document());
        s.cursor.setPosition(block.position() + text.textStart());
        s.cursor.setPosition(block.position() + text.textStart() + text.textLength(), QTextCursor::KeepAnchor);
        s.format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
        s.format.setUnderlineColor(m.kind == MarkKind::Error ? kErrorColour : kWarningColour);
        selections.append(s);
    }
    setExtraSelections(selections);
}

// --- Breakpoints. ---

void ProgramEditor::toggleBreakpoint(int line)
{
    QTextBlock block;
    int row = 0;
    // Lines past the text, and negative lines, are ignored.
    if (!rowOf(line, &block, &row))
        return;
    BreakpointData* rows = breakpointsOf(block);
    // The block's first breakpoint creates its data and adds it to the block count.
    if (!rows) {
        rows = new BreakpointData;
        block.setUserData(rows);  // the block owns it and deletes it with itself
        ++m_breakpointBlocks;
    }
    // An offset that already falls in this row removes that breakpoint; otherwise the row's start
    // offset is stored, so the breakpoint follows that text when the block wraps differently.
    const auto same = std::find_if(rows->offsets.begin(), rows->offsets.end(),
                                   [&](int offset) { return rowAtOffset(block, offset) == row; });
    if (same != rows->offsets.end())
        rows->offsets.erase(same);
    else
        rows->offsets.push_back(block.layout() ? block.layout()->lineAt(row).textStart() : 0);
    updateSelections();
    m_gutter->update();
    emit breakpointsChanged();
}

bool ProgramEditor::hasBreakpoint(int line) const
{
    // breakpointLines returns a list that is sorted and free of duplicates, which binary_search
    // needs; the list is built anew on each call.
    const std::vector<int> lines = breakpointLines();
    return std::binary_search(lines.begin(), lines.end(), line);
}

std::vector<int> ProgramEditor::breakpointLines() const
{
    std::vector<int> lines;
    // No block has held breakpoints since the last clear, so no layout work is needed.
    if (m_breakpointBlocks == 0)
        return lines;
    const QTextBlock upTo = document()->findBlockByNumber(kExactLines);
    // Laying out the first kExactLines blocks makes the collected line numbers exact; only blocks
    // that start below kExactLines are read.
    layOutUpTo(upTo.isValid() ? upTo : document()->lastBlock());
    for (QTextBlock b = document()->begin(); b.isValid() && b.firstLineNumber() < kExactLines; b = b.next()) {
        if (const BreakpointData* rows = breakpointsOf(b)) {
            for (int offset : rows->offsets)
                lines.push_back(b.firstLineNumber() + rowAtOffset(b, offset));
        }
    }
    // After a block wraps differently, two offsets can fall in the same row; sorting and unique
    // reduce them to one line.
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    return lines;
}

void ProgramEditor::clearBreakpoints()
{
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
        // Removing each block's user data drops its breakpoint offsets.
        if (b.userData())
            b.setUserData(nullptr);
    }
    m_breakpointBlocks = 0;
    updateSelections();
    m_gutter->update();
    emit breakpointsChanged();
}

}  // namespace kelvor
