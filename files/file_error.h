// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The failures of reading and saving files: their codes, their messages for the error
// box, and how the operating system's errno values map to them.

#include <QtCore/QByteArray>
#include <QtCore/QString>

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
// file is no program; refusing it keeps a stray file from filling the memory. It lives
// here because the message of kFileTooLarge names it.
inline constexpr qint64 kMaxProgramFileSize = qint64(16) << 20;

// The message of error [code]; "E/A-Fehler <code>" for codes without a text of their own.
QString fileErrorMessage(int code);
// The error code for the operating system's errno value [err]. Values that would be
// mistaken for one of the codes above (EIO is 5, for example) become kDeviceError.
int fileErrorCodeFromErrno(int err);

// The code for [path] when it does not exist: kFileNotFound while its folder exists,
// kPathNotFound when the folder is missing too.
int notFoundCode(const QString& path);

// Throws the FileError of [code] with fileErrorMessage()'s text.
[[noreturn]] void throwFileError(int code);
// Throws the FileError for the errno value [err]; 0 (a failure that set no errno)
// counts as EIO.
[[noreturn]] void throwErrnoError(int err);

}  // namespace kelvor
