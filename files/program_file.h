// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Program files (".ffl"): plain text in code page 1252, one program line per text
// line, every line ended by CR LF. Shared by the window and the command-line runner.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <exception>

namespace kelvor {

// An input/output failure with a message for the error box (for example
// "Datei nicht gefunden") and its error code; [line] is the 0-based index of the
// program line that a refused save names, -1 for every other failure.
class FileError : public std::exception {
public:
    FileError(int code, QString message, int line = -1);
    int code() const { return m_code; }
    const QString& message() const { return m_message; }
    int line() const { return m_line; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    int m_code;
    QString m_message;
    int m_line;
    QByteArray m_utf8;
};

// The error codes of program files and their messages. The numbers follow the
// platform codes that users of older versions know from the error box; the codes of
// other failures are shown as "E/A-Fehler <code>".
enum FileErrorCode : int {
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kReadBeyondEnd = 100,
    kDiskFull = 101,
    kInvalidNumericInput = 106,
    kDeviceError = 1117,        // an input/output error of the device or the network
    kUnsavableLine = 10000,     // a save refused because of a line's content (no system code)
    kFileTooLarge = 10001,      // larger than kMaxProgramFileSize
    kUnsafeLink = 10002,        // a symbolic link that the protected-links rule forbids to follow
    kDanglingLink = 10003,      // a symbolic link that points nowhere
};

// The largest program file that is read. A program has at most 255 lines, so a larger
// file is no program; refusing it keeps a stray file from filling the memory.
inline constexpr qint64 kMaxProgramFileSize = qint64(16) << 20;
// The message of error [code]; "E/A-Fehler <code>" for codes without a text of their own.
QString fileErrorMessage(int code);
// The error code for the operating system's errno value [err]. Values that would be
// mistaken for one of the codes above (EIO is 5, for example) become kDeviceError.
int fileErrorCodeFromErrno(int err);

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

// Reads the program file [path]. Throws FileError; a directory or another kind of
// non-regular file is refused with kAccessDenied, a file larger than
// kMaxProgramFileSize with kFileTooLarge.
QStringList readProgramFile(const QString& path);
// The same, without decoding: the file's bytes. Never reads more than
// kMaxProgramFileSize + 1 bytes.
QByteArray readProgramBytes(const QString& path);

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

// Lets a file size limit (ulimit -f) come back as a failed write ("Zu wenig
// Speicherplatz") instead of ending the process in the middle of a save. Call once
// at start-up.
void ignoreFileSizeSignal();

// Writes [lines] to [path] through a temporary file beside it, so that the old file
// stays as it was unless everything was written; the new file keeps the old file's
// permissions and a symbolic link stays a link. A link is followed only where the
// system's protected-links rule would follow it (see saveTarget()); a link that
// points nowhere is refused. Throws FileError; a line that
// encodeProgram refuses stops the save before anything is written (kUnsavableLine,
// with the line's index).
void writeProgramFile(const QString& path, const QStringList& lines);

// The name rule of the file dialogs: ".ffl" is appended unless the fourth character
// from the end is a full stop.
QString programFileName(const QString& chosen);

// Code page 1252 for single characters. The five bytes that code page 1252 leaves
// undefined map to the C1 controls of the same number, so every byte survives.
QChar cp1252ToUnicode(unsigned char byte);
// Returns false when [c] has no code page 1252 byte.
bool unicodeToCp1252(QChar c, char* byte);

}  // namespace kelvor
