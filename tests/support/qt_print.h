// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Readable GoogleTest output for Qt strings and byte strings: control characters and
// bytes outside ASCII are shown as escapes, so a failing row shows where it differs.

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <ostream>

inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    static const char kHex[] = "0123456789ABCDEF";
    *os << "b\"";
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b == '\r')
            *os << "\\r";
        else if (b == '\n')
            *os << "\\n";
        else if (b == '"' || b == '\\')
            *os << '\\' << c;
        else if (b >= 0x20 && b < 0x7F)
            *os << c;
        else
            *os << "\\x" << kHex[b >> 4] << kHex[b & 15];
    }
    *os << '"';
}

inline void PrintTo(const QString& text, std::ostream* os)
{
    static const char kHex[] = "0123456789ABCDEF";
    *os << "u\"";
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\r')
            *os << "\\r";
        else if (u == '\n')
            *os << "\\n";
        else if (u == '"' || u == '\\')
            *os << '\\' << char(u);
        else if (u >= 0x20 && u < 0x7F)
            *os << char(u);
        else
            *os << "\\u" << kHex[(u >> 12) & 15] << kHex[(u >> 8) & 15] << kHex[(u >> 4) & 15] << kHex[u & 15];
    }
    *os << '"';
}
