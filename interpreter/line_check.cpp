// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_check.h"

#include "hint_texts.h"
#include "line_hint.h"
#include "number.h"
#include "protocol_texts.h"

#include <algorithm>

namespace kelvor {

using detail::Decoded;
using detail::Nesting;
using detail::Report;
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

// What the run writes for line [index] by itself, whatever the lines around it.
// [text] is the line, [code] and [arg] its decoded form, [loopOpen] whether a loop is
// open before it in the program's text; the findings go to [out].
void lineErrors(int index, const QString& text, const Decoded& code, const QString& arg, bool loopOpen,
                std::vector<LineFinding>& out)
{
    const QString hint = errorHint(text, code, arg);
    auto error = [&](QString message) { out.push_back({index, Severity::Error, std::move(message), hint}); };
    const detail::OpRow& row = detail::opRow(code.op);
    switch (row.report) {
    case Report::None:
        break;
    case Report::Conversion:
        error(conversionMessage(arg));
        break;
    case Report::CounterZero:
        error(texts::counterZero(index));
        break;
    case Report::InputRange:
        // The message, and then the line stays unrecognised: one finding.
        error(texts::kInputRange + u'\n' + texts::unrecognised(index, text));
        return;
    case Report::CounterRead:
        if (code.b == 0 || !loopOpen)
            break;
        if (code.flags & Decoded::kDigitBad)
            error(conversionMessage(arg));
        else if (code.a == 0)
            error(texts::counterZero(index));
        else if (code.flags & Decoded::kValueBad)
            error(conversionMessage(arg));
        break;
    }
    if (!detail::isRecognised(code.op))
        error(texts::unrecognised(index, text));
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
        if (detail::opRow(m_entries[size_t(i)].code.op).nesting == Nesting::ClosesBlock) {
            lastTerminator = i;
            break;
        }
    }
    for (int i = 0; i < count; ++i) {
        const Entry& e = m_entries[size_t(i)];
        const Nesting nesting = detail::opRow(e.code.op).nesting;
        lineErrors(i, e.text, e.code, e.arg, !open.empty(), m_findings);
        if (nesting == Nesting::OpensLoop) {
            if (int(open.size()) >= kMaxOpenLoops)
                m_findings.push_back({i, Severity::Warning, texts::kTooManyLoops, hints::kTooManyLoops});
            open.push_back(i);
        } else if (nesting == Nesting::ClosesLoop) {
            if (open.empty())
                m_findings.push_back({i, Severity::Warning, texts::noOpenLoop(i), hints::kNoOpenLoop});
            else
                open.pop_back();
        } else if (nesting == Nesting::OpensBlock && lastTerminator <= i) {
            m_findings.push_back({i, Severity::Warning, texts::kNoTerminator, hints::kTerminator});
        }
        if (i == 255)
            m_findings.push_back({i, Severity::Warning, texts::kTooLong, hints::kTooLong});
    }
    for (int start : open)
        m_findings.push_back({start, Severity::Warning, kUnclosedLoop, hints::kUnclosedLoop});
    std::stable_sort(m_findings.begin(), m_findings.end(),
                     [](const LineFinding& a, const LineFinding& b) { return a.line < b.line; });
    return m_findings;
}

}  // namespace kelvor
