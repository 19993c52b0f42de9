// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interpreter/protocol_sink.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QTextCursor>

#include <cstdint>
#include <vector>

class QPlainTextEdit;

namespace kelvor {

// The protocol pane as the interpreter's run protocol: every report becomes one new
// last line.
//
// A traced loop reports hundreds of thousands of lines a second, far more than a text
// pane takes one by one. Reports are therefore collected and put into the pane in one
// edit at the next chance the window has to paint (the next event processing), when
// the run ends, and at the latest every kBatchLines lines; readers of the pane in
// between call flush(). The pane's own caret is not moved by the edits.
//
// A protocol that grows past its line limit (a traced loop that runs for minutes)
// drops its oldest lines after the first, a tenth of the limit at a time, so memory
// stays bounded.
class ProtocolPane final : public ProtocolSink {
public:
    static constexpr int kMaxLines = 200000;
    static constexpr int kBatchLines = 4096;

    // [pane] must outlive the sink; [maxLines] is the line limit (at least 10).
    explicit ProtocolPane(QPlainTextEdit& pane, int maxLines = kMaxLines);

    void clear() override;
    void append(const QString& line, int lineIndex) override;

    // Puts the collected lines into the pane now.
    void flush();

    // The number of lines, collected ones included.
    int lineCount() const { return m_lines; }
    // The index of the program line that wrote protocol line [line] (0 is the first
    // line of the protocol, collected lines included), or kNoLine.
    int programLineOf(int line) const
    {
        return line >= 0 && size_t(line) < m_programLines.size() ? m_programLines[size_t(line)] : kNoLine;
    }

private:
    QPlainTextEdit& m_pane;
    QTextCursor m_end;
    int m_maxLines;
    int m_lines = 0;         // in the pane and collected
    int m_paneLines = 0;     // in the pane
    // The program line of every protocol line, pane and collected lines alike: one
    // small number per line, dropped together with its line.
    std::vector<int16_t> m_programLines;
    QString m_pending;       // collected lines, each preceded by a line break
    int m_pendingLines = 0;
    bool m_flushPosted = false;
    // Context of the posted flush, so that it is dropped when the sink goes.
    QObject m_flushContext;
};

}  // namespace kelvor
