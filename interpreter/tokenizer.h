// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>

namespace kelvor {

// The up-to-five words of a program line; a missing word is empty.
using Tokens = std::array<QString, 5>;

// Splits [line] into tokens 1 to 5 at blanks (code 32 only; tabs belong to a word).
// A single blank separates two words; a doubled blank makes the next token hold the
// rest of the line, and a leading blank makes token 1 hold the rest of the line.
// Text after the fifth token is dropped.
Tokens splitLine(const QString& line);

// Upper-cases the letters a to z only; every other character stays as it is.
inline char16_t upperAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - (u'a' - u'A')) : c;
}

// True when [token], upper-cased with upperAscii(), equals [keyword] exactly.
// [keyword] is upper-case ASCII.
bool isKeyword(QStringView token, QLatin1StringView keyword);

// True when the first character of [token], upper-cased, is [letter] (upper-case).
inline bool startsWithLetter(QStringView token, char16_t letter)
{
    return !token.isEmpty() && upperAscii(token.front().unicode()) == letter;
}

}  // namespace kelvor
