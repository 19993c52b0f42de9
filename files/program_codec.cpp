// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_codec.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

namespace kelvor {

namespace {

// Code page 1252's characters for the bytes 0x80–0x9F; elsewhere it agrees with
// Latin-1. The five bytes it leaves undefined keep the C1 control of the same number.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kCtrlZ = '\x1A';

constexpr bool isC1Byte(unsigned char b)
{
    return (b & 0xE0) == 0x80;
}

// A character that a program file cannot hold as itself.
bool unsavable(QChar c, char* byte)
{
    return !unicodeToCp1252(c, byte) || *byte == kCR || *byte == kCtrlZ;
}

}  // namespace

QChar cp1252ToUnicode(unsigned char byte)
{
    if (isC1Byte(byte))
        return QChar(kCp1252High[byte - 0x80]);
    return QChar(char16_t(byte));
}

bool unicodeToCp1252(QChar c, char* byte)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
        *byte = char(u);
        return true;
    }
    const auto* hit = std::find(std::begin(kCp1252High), std::end(kCp1252High), u);
    if (hit == std::end(kCp1252High))
        return false;
    *byte = char(0x80 + (hit - std::begin(kCp1252High)));
    return true;
}

QStringList decodeProgram(const QByteArray& bytes)
{
    QStringList lines;
    const QList<LineSpan> spans = programLineSpans(bytes, std::numeric_limits<qsizetype>::max());
    lines.reserve(spans.size());
    for (const LineSpan& span : spans)
        lines.append(decodeProgramLine(bytes.constData() + span.begin, span.size));
    return lines;
}

QList<LineSpan> programLineSpans(const QByteArray& bytes, qsizetype maxLines, bool* more)
{
    const char* const start = bytes.constData();
    const char* p = start;
    // Ctrl+Z ends the file: what follows it is never read.
    const auto* ctrlZ = static_cast<const char*>(std::memchr(p, kCtrlZ, size_t(bytes.size())));
    const char* end = ctrlZ ? ctrlZ : p + bytes.size();

    QList<LineSpan> spans;
    if (more)
        *more = false;
    const auto add = [&](const char* from, const char* to) {
        if (spans.size() == maxLines) {
            if (more)
                *more = true;
            return false;
        }
        spans.append({from - start, to - from});
        return true;
    };
    while (const auto* cr = static_cast<const char*>(std::memchr(p, kCR, size_t(end - p)))) {
        if (!add(p, cr))
            return spans;
        p = cr + 1;
        if (p != end && *p == kLF)
            ++p;
    }
    // The last line needs no end; an empty file still reads as one empty line.
    if (p != end || spans.isEmpty())
        add(p, end);
    return spans;
}

// Latin-1 conversion is the fast path; only the bytes 0x80–0x9F need fixing afterwards.
QString decodeProgramLine(const char* bytes, qsizetype size)
{
    QString line = QString::fromLatin1(bytes, size);
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes);
    const auto* end = begin + size;
    const auto* c1 = std::find_if(begin, end, isC1Byte);
    if (c1 != end) {
        QChar* out = line.data();
        for (const auto* b = c1; b != end; ++b) {
            if (isC1Byte(*b))
                out[b - begin] = cp1252ToUnicode(*b);
        }
    }
    return line;
}

bool encodeProgram(const QStringList& lines, QByteArray* bytes, int* badLine, QChar* badChar)
{
    qsizetype total = 0;
    for (const QString& line : lines)
        total += line.size() + 2;
    QByteArray out(total, Qt::Uninitialized);
    char* d = out.data();
    for (qsizetype l = 0; l < lines.size(); ++l) {
        for (QChar c : lines[l]) {
            if (unsavable(c, d)) {
                if (badLine)
                    *badLine = int(l);
                if (badChar)
                    *badChar = c;
                return false;
            }
            ++d;
        }
        *d++ = kCR;
        *d++ = kLF;
    }
    *bytes = std::move(out);
    return true;
}

}  // namespace kelvor
