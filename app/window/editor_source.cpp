// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor_source.h"

#include <QtCore/QEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <QtWidgets/QPlainTextDocumentLayout>
#include <QtWidgets/QPlainTextEdit>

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
    m_editor.setPlainText(text);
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

void EditorSource::rebuild(bool all)
{
    QTextDocument* document = m_editor.document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    m_lines.clear();
    m_uncounted = 0;
    const QTextBlock last = document->lastBlock();
    // The empty line after a final line break is no program line.
    const int typedLines = document->blockCount() - (last.text().isEmpty() ? 1 : 0);
    for (QTextBlock block = document->begin(); block.isValid() && block.blockNumber() < typedLines;
         block = block.next()) {
        if (!all && m_lines.size() >= kExactLines) {
            m_uncounted = typedLines - block.blockNumber();
            break;
        }
        const QString text = block.text();
        if (text.isEmpty()) {
            m_lines.append(QString());
            continue;
        }
        // Lays the block out at the pane's width unless the pane already has.
        if (layout)
            layout->blockBoundingRect(block);
        const QTextLayout* textLayout = block.layout();
        const int rows = textLayout ? textLayout->lineCount() : 0;
        if (rows <= 1) {
            m_lines.append(fromPaneText(text));
            continue;
        }
        for (int r = 0; r < rows; ++r) {
            const QTextLine row = textLayout->lineAt(r);
            m_lines.append(fromPaneText(text.mid(row.textStart(), row.textLength())));
        }
    }
    m_valid = true;
}

}  // namespace kelvor
