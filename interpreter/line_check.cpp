// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_check.h"

#include "number.h"
#include "protocol_texts.h"

#include <algorithm>

namespace kelvor {

using detail::Decoded;
using detail::Op;
using Severity = LineFinding::Severity;

namespace {

QString conversionMessage(const QString& text)
{
    return ConversionError(text).message();
}

// Not a protocol line: the run cannot tell that a loop is never closed, it only never
// jumps back to it.
const QString kUnclosedLoop = QStringLiteral("Diese Schleife wird von keinem \"BIS\" geschlossen");
// The run keeps nine loops open at most.
constexpr int kMaxOpenLoops = 9;

bool opensBlock(Op op)
{
    return op == Op::WennInput || op == Op::WennNicht || op == Op::WennCounter;
}

// What the run writes for line [index] by itself, whatever the lines around it.
void lineErrors(int index, const QString& text, const Decoded& code, const QString& arg, bool loopOpen,
                std::vector<LineFinding>& out)
{
    auto error = [&](QString message) { out.push_back({index, Severity::Error, std::move(message)}); };
    switch (code.op) {
    case Op::Unrecognised:
    case Op::BisUnaccepted:
        error(texts::unrecognised(index, text));
        break;
    case Op::Throw:
        error(conversionMessage(arg));
        break;
    case Op::CounterZero:
        error(texts::counterZero(index));
        break;
    case Op::InputRangeMessage:
        // The message, and then the line stays unrecognised.
        error(texts::kInputRange + u'\n' + texts::unrecognised(index, text));
        break;
    case Op::BisCounter:
        // Only a loop end with an operator inside an open loop reads its counter.
        if (code.b == 0 || !loopOpen)
            break;
        if (code.flags & Decoded::kDigitBad)
            error(conversionMessage(arg));
        else if (code.a == 0)
            error(texts::counterZero(index));
        else if (code.flags & Decoded::kValueBad)
            error(conversionMessage(arg));
        break;
    default:
        break;
    }
}

}  // namespace

const std::vector<LineFinding>& ProgramCheck::check(const QStringList& lines)
{
    const int count = int(std::min<qsizetype>(lines.size(), kCheckedLines));
    m_entries.resize(size_t(count));
    m_decoded = 0;
    for (int i = 0; i < count; ++i) {
        Entry& e = m_entries[size_t(i)];
        if (e.valid && e.text == lines[i])
            continue;
        e.text = lines[i];
        e.code = detail::decodeLine(e.text, &e.arg);
        e.valid = true;
        ++m_decoded;
    }

    m_findings.clear();
    // The loops open at each line, in text order: a loop start opens one, a loop end
    // closes the innermost.
    std::vector<int> open;
    int lastTerminator = -1;
    for (int i = count - 1; i >= 0; --i) {
        if (m_entries[size_t(i)].code.op == Op::Terminator) {
            lastTerminator = i;
            break;
        }
    }
    for (int i = 0; i < count; ++i) {
        const Entry& e = m_entries[size_t(i)];
        const Op op = e.code.op;
        lineErrors(i, e.text, e.code, e.arg, !open.empty(), m_findings);
        if (op == Op::LoopStart) {
            if (int(open.size()) >= kMaxOpenLoops)
                m_findings.push_back({i, Severity::Warning, texts::kTooManyLoops});
            open.push_back(i);
        } else if (detail::isLoopEnd(op) && op != Op::BisUnaccepted) {
            if (open.empty())
                m_findings.push_back({i, Severity::Warning, texts::noOpenLoop(i)});
            else
                open.pop_back();
        } else if (opensBlock(op) && lastTerminator <= i) {
            m_findings.push_back({i, Severity::Warning, texts::kNoTerminator});
        }
        if (i == 255)
            m_findings.push_back({i, Severity::Warning, texts::kTooLong});
    }
    for (int start : open)
        m_findings.push_back({start, Severity::Warning, kUnclosedLoop});
    std::stable_sort(m_findings.begin(), m_findings.end(),
                     [](const LineFinding& a, const LineFinding& b) { return a.line < b.line; });
    return m_findings;
}

}  // namespace kelvor
