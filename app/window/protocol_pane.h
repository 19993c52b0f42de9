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
// A protocol that grows past kMaxLines (a traced loop that runs for minutes) drops its
// oldest lines after the first in batches, so memory stays bounded.
class ProtocolPane final : public ProtocolSink {
public:
    static constexpr int kMaxLines = 200000;
    static constexpr int kDropLines = 20000;

    // [pane] must outlive the sink.
    explicit ProtocolPane(QPlainTextEdit& pane);

    void clear() override;
    void append(const QString& line) override;

    // The number of lines now in the pane.
    int lineCount() const { return m_lines; }

private:
    QPlainTextEdit& m_pane;
    QTextCursor m_end;
    int m_lines = 0;
};

}  // namespace kelvor
