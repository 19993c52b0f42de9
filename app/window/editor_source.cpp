// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_source.h"

#include <QtCore/QEvent>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QPlainTextDocumentLayout>
#include <QtWidgets/QPlainTextEdit>

#include <optional>

namespace kelvor {

QString toPaneText(QString line)
{
    line.replace(u'\n', QChar(kLineFeedSymbol));
    return line;
}

QString fromPaneText(QString text)
{
    text.replace(QChar(kLineFeedSymbol), u'\n');
    return text;
}

EditorSource::EditorSource(QPlainTextEdit& editor)
    : m_editor(editor)
{
    connect(editor.document(), &QTextDocument::contentsChange, this, [this] { invalidate(); });
    // The wrap width follows the viewport; the font changes where lines wrap.
    editor.installEventFilter(this);
    editor.viewport()->installEventFilter(this);
}

int EditorSource::lineCount()
{
    if (!m_valid)
        rebuild(false);
    return int(m_lines.size()) + m_uncounted;
}

QString EditorSource::line(int index)
{
    if (!m_valid)
        rebuild(false);
    if (index >= m_lines.size() && m_uncounted > 0)
        rebuild(true);
    if (index < 0 || index >= m_lines.size())
        return {};
    return m_lines.at(index);
}

QStringList EditorSource::lines()
{
    if (!m_valid || m_uncounted > 0)
        rebuild(true);
    return m_lines;
}

void EditorSource::setLines(const QStringList& lines)
{
    QString text;
    qsizetype size = 0;
    for (const QString& l : lines)
        size += l.size() + 1;
    text.reserve(size);
    for (const QString& l : lines) {
        text += toPaneText(l);
        text += u'\n';
    }
    // One edit that Ctrl+Z takes back, where setPlainText() would forget the history.
    QTextCursor all(m_editor.document());
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.insertText(text);
    all.endEditBlock();
    invalidate();
}

bool EditorSource::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::FontChange:
        invalidate();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void EditorSource::invalidate()
{
    m_valid = false;
    markChanged();
}

namespace {

// Tells cheaply that a line fits the pane's width in one row, so that it needs no text
// layout: the sum of its characters' advances, with room to spare for kerning, is
// below the width (kerning moves a line by far less than 3 %). Only printable Latin-1 characters are measured; a line with any
// other character (a tab, a control character, a symbol) is laid out.
class FitCheck {
public:
    FitCheck(const QFont& font, qreal width)
        : m_limit(width * 0.97 - 1)
    {
        const QFontMetricsF metrics(font);
        for (int c = 0; c < 256; ++c)
            m_advance[c] = (c >= 0x20 && c < 0x7F) || c >= 0xA0 ? metrics.horizontalAdvance(QChar(c)) : -1;
    }

    bool fits(const QString& text) const
    {
        if (m_limit <= 0)
            return false;
        qreal sum = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u > 0xFF || m_advance[u] < 0)
                return false;
            sum += m_advance[u];
            if (sum > m_limit)
                return false;
        }
        return true;
    }

private:
    qreal m_limit;
    qreal m_advance[256];
};

// Lays a line out as the pane's document layout lays out a block of plain text: the
// document's font and text options, every row [width] wide. The rows are the same as the
// pane's, at a fraction of the cost: the pane's own layout of a block would also resize
// the document and move the scroll bars, once per block.
class RowBreaker {
public:
    RowBreaker(const QTextDocument& document, qreal width)
        : m_layout(QString(), document.defaultFont(), document.documentLayout()->paintDevice())
        , m_width(width)
    {
        m_layout.setTextOption(document.defaultTextOption());
    }

    // Appends the rows of [text] to [rows].
    void appendRows(const QString& text, QStringList& rows)
    {
        m_layout.setText(text);
        m_layout.beginLayout();
        for (QTextLine row = m_layout.createLine(); row.isValid(); row = m_layout.createLine()) {
            row.setLineWidth(m_width);
            rows.append(fromPaneText(text.mid(row.textStart(), row.textLength())));
        }
        m_layout.endLayout();
        m_layout.clearLayout();
    }

private:
    QTextLayout m_layout;
    qreal m_width;
};

}  // namespace

void EditorSource::rebuild(bool all)
{
    QTextDocument* document = m_editor.document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    m_lines.clear();
    m_uncounted = 0;
    const QTextBlock last = document->lastBlock();
    // The empty line after a final line break is no program line.
    const int typedLines = document->blockCount() - (last.text().isEmpty() ? 1 : 0);
    // Known once the first line has been laid out by the pane: the width its rows were
    // given.
    std::optional<FitCheck> fit;
    std::optional<RowBreaker> breaker;
    // For all lines, their texts come from one copy of the document's text, where the
    // blocks follow each other with one separator between: asking each block for its
    // own text looks it up in the document again (1.2 s for a million lines).
    const QString raw = all ? document->toRawText() : QString();
    qsizetype offset = 0;
    int number = 0;
    for (QTextBlock block = document->begin(); block.isValid() && number < typedLines;
         block = block.next(), ++number) {
        if (!all && m_lines.size() >= kExactLines) {
            m_uncounted = typedLines - number;
            break;
        }
        const QString text = all ? raw.mid(offset, block.length() - 1) : block.text();
        offset += block.length();
        if (text.isEmpty()) {
            m_lines.append(QString());
            continue;
        }
        if (fit && fit->fits(text)) {
            m_lines.append(text);
            continue;
        }
        // The first line that may wrap tells the width the pane lays rows out at: the
        // pane lays it out unless it already has (a layout made only for this is dropped
        // again). Every such line is then broken into rows of that width without the
        // block's own layout, which Qt would make for every block asked and keep.
        if (!breaker) {
            QTextLayout* textLayout = block.layout();
            const bool laidOut = textLayout->lineCount() > 0;
            if (layout)
                layout->blockBoundingRect(block);
            if (textLayout->lineCount() > 0) {
                const qreal width = textLayout->lineAt(0).width();
                fit.emplace(document->defaultFont(), width);
                breaker.emplace(*document, width);
            }
            if (!laidOut)
                textLayout->clearLayout();
        }
        if (breaker)
            breaker->appendRows(text, m_lines);
        else
            m_lines.append(fromPaneText(text));
    }
    m_valid = true;
}

}  // namespace kelvor
