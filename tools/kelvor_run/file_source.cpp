// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_source.h"

#include "files/program_codec.h"

namespace kelvor::runner {

FileSource::FileSource(QByteArray bytes)
    : m_bytes(std::move(bytes))
{
    bool more = false;
    m_spans = programLineSpans(m_bytes, kLinesLooked, &more);
    // Nothing beyond the lines that were found is ever read again.
    if (!m_spans.isEmpty()) {
        const LineSpan& last = m_spans.constLast();
        m_bytes.truncate(last.begin + last.size);
        m_bytes.squeeze();
    }
}

FileSource::~FileSource() = default;

int FileSource::lineCount()
{
    return int(m_spans.size());
}

QString FileSource::line(int index)
{
    if (index < 0 || index >= m_spans.size())
        return {};
    const LineSpan& span = m_spans.at(index);
    return decodeProgramLine(m_bytes.constData() + span.begin, span.size);
}

}  // namespace kelvor::runner
