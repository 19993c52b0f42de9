// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol_pane.h"

#include "editor_source.h"

#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtWidgets/QPlainTextEdit>

#include <algorithm>

namespace kelvor {

ProtocolPane::ProtocolPane(QPlainTextEdit& pane, int maxLines)
    : m_pane(pane)
    , m_end(pane.document())
    , m_maxLines(std::max(maxLines, 10))
{
    // An undo history of the protocol would only grow.
    pane.document()->setUndoRedoEnabled(false);
    m_paneLines = pane.document()->isEmpty() ? 0 : pane.document()->blockCount();
    m_lines = m_paneLines;
    m_programLines.assign(size_t(m_lines), int16_t(kNoLine));
}

void ProtocolPane::clear()
{
    m_pending.clear();
    m_pendingLines = 0;
    m_pane.document()->clear();
    m_end = QTextCursor(m_pane.document());
    m_lines = 0;
    m_paneLines = 0;
    m_programLines.clear();
}

void ProtocolPane::append(const QString& line, int lineIndex)
{
    m_pending += u'\n';
    m_pending += line.contains(u'\n') ? toPaneText(line) : line;
    ++m_pendingLines;
    ++m_lines;
    m_programLines.push_back(int16_t(lineIndex >= 0 && lineIndex <= 255 ? lineIndex : kNoLine));
    if (m_pendingLines >= kBatchLines) {
        flush();
    } else if (!m_flushPosted) {
        m_flushPosted = true;
        QMetaObject::invokeMethod(
            &m_flushContext,
            [this] {
                m_flushPosted = false;
                flush();
            },
            Qt::QueuedConnection);
    }
}

void ProtocolPane::flush()
{
    if (m_pendingLines == 0)
        return;
    // The first line of an empty pane needs no line break before it.
    const QStringView text = m_paneLines == 0 ? QStringView(m_pending).mid(1) : QStringView(m_pending);
    m_end.movePosition(QTextCursor::End);
    m_end.insertText(text.toString());
    m_paneLines += m_pendingLines;
    m_pending.clear();
    m_pendingLines = 0;
    if (m_paneLines > m_maxLines) {
        // Keep the first line (the protocol's title) and drop the oldest after it. The
        // selection runs from the line break after the title to the line break after the
        // last dropped line: the same text goes as with whole lines selected, but the
        // document removes it as text, about twenty times faster than as whole blocks
        // (20000 of 200000 lines: 18 ms instead of 370 ms).
        const int dropped = std::min(m_paneLines - 1, m_paneLines - m_maxLines + m_maxLines / 10);
        QTextDocument& document = *m_pane.document();
        QTextCursor drop(&document);
        drop.setPosition(document.firstBlock().next().position() - 1);
        drop.setPosition(document.findBlockByNumber(1 + dropped).position() - 1, QTextCursor::KeepAnchor);
        drop.removeSelectedText();
        m_paneLines -= dropped;
        m_lines = m_paneLines;
        m_programLines.erase(m_programLines.begin() + 1, m_programLines.begin() + 1 + dropped);
    }
}

}  // namespace kelvor
