#pragma once

#include "interpreter/protocol_sink.h"

#include <QtGui/QTextCursor>

class QPlainTextEdit;

namespace kelvor {

// The protocol pane as the interpreter's run protocol: every report becomes one new
// last line. Lines are added through a cursor that stays at the end of the text, so
// an append costs the same however long the protocol has grown, and the pane's own
// caret (kept at the start by the window) is not moved.
//
// A protocol that grows past its line limit (a traced loop that runs for minutes)
// drops its oldest lines after the first, a tenth of the limit at a time, so memory
// stays bounded.
class ProtocolPane final : public ProtocolSink {
public:
    static constexpr int kMaxLines = 200000;

    // [pane] must outlive the sink; [maxLines] is the line limit (at least 10).
    explicit ProtocolPane(QPlainTextEdit& pane, int maxLines = kMaxLines);

    void clear() override;
    void append(const QString& line) override;

    // The number of lines now in the pane.
    int lineCount() const { return m_lines; }

private:
    QPlainTextEdit& m_pane;
    QTextCursor m_end;
    int m_maxLines;
    int m_lines = 0;
};

}  // namespace kelvor
