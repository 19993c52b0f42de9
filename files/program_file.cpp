// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_file.h"

#include "descriptor.h"
#include "file_error.h"
#include "program_codec.h"
#include "safe_save.h"

#include <QtCore/QFile>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvor {

namespace {

QString unsavableLineMessage(int line, QChar c)
{
    const QString code = QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    const QString shown = c.isPrint() ? QStringLiteral("\"%1\" (%2)").arg(c, code) : code;
    return QStringLiteral("Zeile %1 enthält das Zeichen %2, das eine Programmdatei nicht aufnehmen kann; "
                          "die Datei wurde nicht gespeichert")
        .arg(line + 1)
        .arg(shown);
}

}  // namespace

QStringList readProgramFile(const QString& path)
{
    return decodeProgram(readProgramBytes(path));
}

QByteArray readProgramBytes(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // Not blocking, so that a FIFO given by mistake is refused instead of waited on.
    const int fd = retryOnSignal([&] { return ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
    if (fd < 0) {
        if (errno == ENOENT)
            throwFileError(notFoundCode(path));
        throwErrnoError(errno);
    }
    Descriptor file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throwErrnoError(errno);
    if (!S_ISREG(st.st_mode))
        throwFileError(kAccessDenied);
    if (st.st_size > kMaxProgramFileSize)
        throwFileError(kFileTooLarge);

    // One byte more than the size, so that the end shows at once. The file may still
    // grow while it is read (or report no size, as some special files do): never more
    // than one byte past the limit is read, which is enough to refuse it.
    constexpr qsizetype kReadLimit = qsizetype(kMaxProgramFileSize) + 1;
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (used == kReadLimit)
                throwFileError(kFileTooLarge);
            bytes.resize(std::min(std::max<qsizetype>(bytes.size() * 2, 4096), kReadLimit));
        }
        const ssize_t n = retryOnSignal([&] { return ::read(fd, bytes.data() + used, size_t(bytes.size() - used)); });
        if (n < 0)
            throwErrnoError(errno);
        if (n == 0)
            break;
        used += n;
    }
    if (used > kMaxProgramFileSize)
        throwFileError(kFileTooLarge);
    bytes.truncate(used);
    file.close();
    return bytes;
}

void writeProgramFile(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    int badLine = -1;
    QChar badChar;
    if (!encodeProgram(lines, &bytes, &badLine, &badChar))
        throw FileError(kUnsavableLine, unsavableLineMessage(badLine, badChar), badLine);
    saveFileSafely(path, bytes);
}

QString programFileName(const QString& chosen)
{
    const qsizetype n = chosen.size();
    if (n >= 4 && chosen[n - 4] == u'.')
        return chosen;
    return chosen + QStringLiteral(".ffl");
}

}  // namespace kelvor
