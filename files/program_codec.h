// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The bytes of a program file (".ffl") and its lines: plain text in code page 1252,
// one program line per text line, every line ended by CR LF.

#include <QtCore/QByteArray>
#include <QtCore/QChar>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace kelvor {

// Decodes the bytes of a program file: a line ends at CR (an LF right after it belongs
// to the line end), a lone LF is a character of the line, the last line needs no end,
// and Ctrl+Z (0x1A) ends the file. An empty file is one empty line.
QStringList decodeProgram(const QByteArray& bytes);

// Encodes [lines] in code page 1252, each followed by CR LF. A line that would not
// read back as itself makes it fail: a character that code page 1252 cannot
// represent, a CR (it would split the line) or a Ctrl+Z (it would end the file). It
// then returns false, leaves [bytes] alone, and sets [badLine] to the 0-based index of
// the first such line and [badChar] to the character.
bool encodeProgram(const QStringList& lines, QByteArray* bytes, int* badLine, QChar* badChar = nullptr);

// Where line [index] of a program file's [bytes] lies, as decodeProgram() splits them.
struct LineSpan {
    qsizetype begin = 0;
    qsizetype size = 0;
};
// The first [maxLines] lines of [bytes] (all when they are fewer); [more] tells
// whether further lines follow.
QList<LineSpan> programLineSpans(const QByteArray& bytes, qsizetype maxLines, bool* more = nullptr);
// The text of one line of a program file's bytes.
QString decodeProgramLine(const char* bytes, qsizetype size);

// Code page 1252 for single characters. The five bytes that code page 1252 leaves
// undefined map to the C1 controls of the same number, so every byte survives.
QChar cp1252ToUnicode(unsigned char byte);
// Returns false when [c] has no code page 1252 byte.
bool unicodeToCp1252(QChar c, char* byte);

}  // namespace kelvor
