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
    m_lines = pane.document()->isEmpty() ? 0 : pane.document()->blockCount();
    m_end.movePosition(QTextCursor::End);
}

void ProtocolPane::clear()
{
    m_pane.document()->clear();
    m_end = QTextCursor(m_pane.document());
    m_lines = 0;
}

void ProtocolPane::append(const QString& line)
{
    if (m_lines >= m_maxLines) {
        // Keep the first line (the protocol's title) and drop the oldest after it.
        const int dropped = m_maxLines / 10;
        QTextCursor drop(m_pane.document()->findBlockByNumber(1));
        drop.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, dropped);
        drop.removeSelectedText();
        m_lines -= dropped;
    }
    m_end.movePosition(QTextCursor::End);
    if (m_lines > 0)
        m_end.insertBlock();
    m_end.insertText(toPaneText(line));
    ++m_lines;
}

}  // namespace kelvor
