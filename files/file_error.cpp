// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_error.h"

#include <QtCore/QFileInfo>

#include <cerrno>
#include <utility>

namespace kelvor {

namespace {

struct ErrnoCode {
    int err;
    int code;
};

// How the operating system's failures appear to the user. ENOENT needs a look at the
// folder (file or path not found); where that matters, notFoundCode() decides it.
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, kFileNotFound},     {ENOTDIR, kPathNotFound},     {ENAMETOOLONG, kPathNotFound},
    {ELOOP, kPathNotFound},      {EMFILE, kTooManyOpenFiles},  {ENFILE, kTooManyOpenFiles},
    {EACCES, kAccessDenied},     {EPERM, kAccessDenied},       {EISDIR, kAccessDenied},
    {EROFS, kAccessDenied},      {ETXTBSY, kAccessDenied},     {ENOSPC, kDiskFull},
    {EDQUOT, kDiskFull},         {EFBIG, kDiskFull},           {EIO, kDeviceError},
    {ENETDOWN, kDeviceError},    {ENETUNREACH, kDeviceError},
};

struct CodeMessage {
    int code;
    const char* text;  // UTF-8
};

// The codes with a text of their own; kFileTooLarge's names the size limit and is
// built where it is asked for.
constexpr CodeMessage kMessages[] = {
    {kFileNotFound, "Datei nicht gefunden"},
    {kPathNotFound, "Ungültiger Dateiname"},
    {kTooManyOpenFiles, "Zu viele geöffnete Dateien"},
    {kAccessDenied, "Dateizugriff verweigert"},
    {kReadBeyondEnd, "Versuch hinter dem Dateiende zu lesen"},
    {kDiskFull, "Zu wenig Speicherplatz"},
    {kInvalidNumericInput, "Ungültige numerische Eingabe"},
    {kUnsafeLink, "Die Datei ist ein symbolischer Verweis eines anderen Benutzers in einem "
                  "gemeinsamen Ordner; ihm wird nicht gefolgt, es wurde nichts gespeichert"},
    {kDanglingLink, "Die Datei ist ein symbolischer Verweis auf eine Datei, die es nicht gibt; "
                    "es wurde nichts gespeichert"},
};

}  // namespace

// The message is also kept as UTF-8, in m_utf8.
FileError::FileError(int code, QString message, int line)
    : m_code(code)
    , m_message(std::move(message))
    , m_line(line)
    , m_utf8(m_message.toUtf8())
{
}

QString fileErrorMessage(int code)
{
    // The size limit is shown in MB by shifting right 20 bits. A limit of 4194304 bytes gives 4.
    // Codes without a text become "E/A-Fehler" with the number.
    if (code == kFileTooLarge)
        return QStringLiteral("Die Datei ist größer als %1 MB und damit kein Programm; sie wurde nicht geladen")
            .arg(kMaxProgramFileSize >> 20);
    for (const CodeMessage& row : kMessages) {
        if (row.code == code)
            return QString::fromUtf8(row.text);
    }
    return QStringLiteral("E/A-Fehler %1").arg(code);
}

int fileErrorCodeFromErrno(int err)
{
    // The table is checked first. An unlisted errno that equals one of the program's own codes
    // becomes kDeviceError, so it cannot pass for that code. Every other errno passes through
    // unchanged.
    for (const ErrnoCode& row : kErrnoCodes) {
        if (row.err == err)
            return row.code;
    }
    switch (err) {
    case kFileNotFound:
    case kPathNotFound:
    case kTooManyOpenFiles:
    case kAccessDenied:
    case kReadBeyondEnd:
    case kDiskFull:
    case kInvalidNumericInput:
    case kDeviceError:
    case kUnsavableLine:
    case kFileTooLarge:
    case kUnsafeLink:
    case kDanglingLink:
        return kDeviceError;
    default:
        return err;
    }
}

int notFoundCode(const QString& path)
{
    // Only the parent folder is looked at: for /a/b/c.txt, an existing folder /a/b gives
    // kFileNotFound, and anything else gives kPathNotFound.
    return QFileInfo(QFileInfo(path).absolutePath()).isDir() ? kFileNotFound : kPathNotFound;
}

void throwFileError(int code)
{
    throw FileError(code, fileErrorMessage(code));
}

void throwErrnoError(int err)
{
    // An errno of 0 is treated as EIO, which the table maps to kDeviceError, so a failure without
    // an errno still throws a code.
    throwFileError(fileErrorCodeFromErrno(err ? err : EIO));
}

}  // namespace kelvor
