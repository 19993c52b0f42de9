// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_file.h"

#include "save_target.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <algorithm>
#include <limits>
#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

struct ErrnoCode {
    int err;
    int code;
};

// How the operating system's failures appear to the user. ENOENT needs a look at the
// folder (file or path not found) and is decided where it happens.
constexpr ErrnoCode kErrnoCodes[] = {
    {ENOENT, kFileNotFound},     {ENOTDIR, kPathNotFound},     {ENAMETOOLONG, kPathNotFound},
    {ELOOP, kPathNotFound},      {EMFILE, kTooManyOpenFiles},  {ENFILE, kTooManyOpenFiles},
    {EACCES, kAccessDenied},     {EPERM, kAccessDenied},       {EISDIR, kAccessDenied},
    {EROFS, kAccessDenied},      {ETXTBSY, kAccessDenied},     {ENOSPC, kDiskFull},
    {EDQUOT, kDiskFull},         {EFBIG, kDiskFull},           {EIO, kDeviceError},
    {ENETDOWN, kDeviceError},    {ENETUNREACH, kDeviceError},
};

// A character that a program file cannot hold as itself.
bool unsavable(QChar c, char* byte)
{
    return !unicodeToCp1252(c, byte) || *byte == kCR || *byte == kCtrlZ;
}

QString unsavableLineMessage(int line, QChar c)
{
    const QString code = QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    const QString shown = c.isPrint() ? QStringLiteral("\"%1\" (%2)").arg(c, code) : code;
    return QStringLiteral("Zeile %1 enthält das Zeichen %2, das eine Programmdatei nicht aufnehmen kann; "
                          "die Datei wurde nicht gespeichert")
        .arg(line + 1)
        .arg(shown);
}

[[noreturn]] void throwFileError(int code)
{
    throw FileError(code, fileErrorMessage(code));
}

[[noreturn]] void throwErrno(int err)
{
    throwFileError(fileErrorCodeFromErrno(err ? err : EIO));
}

bool folderExists(const QString& path)
{
    return QFileInfo(QFileInfo(path).absolutePath()).isDir();
}

// A name that was not found: the file is missing, or already its folder.
[[noreturn]] void throwNotFound(const QString& path)
{
    throwFileError(folderExists(path) ? kFileNotFound : kPathNotFound);
}

// Closes [fd] and reports a failure of the close itself (a delayed write error).
void closeChecked(int fd)
{
    if (::close(fd) != 0 && errno != EINTR)
        throwErrno(errno);
}

template <typename Call>
auto retryOnSignal(Call call)
{
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

// Closes a file descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    // Closes now; see closeChecked().
    void close()
    {
        const int fd = m_fd;
        m_fd = -1;
        closeChecked(fd);
    }

private:
    int m_fd;
};

// The temporary file of a save: removed again unless it replaced the target.
class TemporaryFile {
public:
    TemporaryFile(const QString& target, int permissions)
    {
        const QFileInfo info(target);
        // Short enough for any file system's name limit, and hidden.
        const QString prefix = info.absolutePath() + QStringLiteral("/.") + info.fileName().left(64) + u'.';
        for (int attempt = 0;; ++attempt) {
            const quint32 tag = QRandomGenerator::global()->generate();
            m_name = QFile::encodeName(prefix + QString::number(tag, 16) + QStringLiteral(".tmp"));
            const int fd = retryOnSignal(
                [&] { return ::open(m_name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions); });
            if (fd >= 0) {
                m_fd = fd;
                return;
            }
            if (errno != EEXIST || attempt == 100)
                throwErrno(errno);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_renamed)
            ::unlink(m_name.constData());
    }
    int fd() const { return m_fd; }

    // Writes all of [bytes], makes them durable, closes the file and puts it in the
    // place of [target].
    void commit(const QByteArray& bytes, const QByteArray& target)
    {
        const char* p = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = retryOnSignal([&] { return ::write(m_fd, p, size_t(left)); });
            if (n < 0)
                throwErrno(errno);
            p += n;
            left -= n;
        }
        // Some special file systems cannot sync; the data is written all the same.
        if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
            throwErrno(errno);
        const int fd = m_fd;
        m_fd = -1;
        closeChecked(fd);
        if (::rename(m_name.constData(), target.constData()) != 0)
            throwErrno(errno);
        m_renamed = true;
    }

private:
    QByteArray m_name;
    int m_fd = -1;
    bool m_renamed = false;
};

}  // namespace

FileError::FileError(int code, QString message, int line)
    : m_code(code)
    , m_message(std::move(message))
    , m_line(line)
    , m_utf8(m_message.toUtf8())
{
}

QString fileErrorMessage(int code)
{
    switch (code) {
    case kFileNotFound:
        return QStringLiteral("Datei nicht gefunden");
    case kPathNotFound:
        return QStringLiteral("Ungültiger Dateiname");
    case kTooManyOpenFiles:
        return QStringLiteral("Zu viele geöffnete Dateien");
    case kAccessDenied:
        return QStringLiteral("Dateizugriff verweigert");
    case kReadBeyondEnd:
        return QStringLiteral("Versuch hinter dem Dateiende zu lesen");
    case kDiskFull:
        return QStringLiteral("Zu wenig Speicherplatz");
    case kInvalidNumericInput:
        return QStringLiteral("Ungültige numerische Eingabe");
    case kFileTooLarge:
        return QStringLiteral("Die Datei ist größer als %1 MB und damit kein Programm; sie wurde nicht geladen")
            .arg(kMaxProgramFileSize >> 20);
    case kUnsafeLink:
        return QStringLiteral("Die Datei ist ein symbolischer Verweis eines anderen Benutzers in einem "
                              "gemeinsamen Ordner; ihm wird nicht gefolgt, es wurde nichts gespeichert");
    case kDanglingLink:
        return QStringLiteral("Die Datei ist ein symbolischer Verweis auf eine Datei, die es nicht gibt; "
                              "es wurde nichts gespeichert");
    default:
        return QStringLiteral("E/A-Fehler %1").arg(code);
    }
}

int fileErrorCodeFromErrno(int err)
{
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

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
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
            throwNotFound(path);
        throwErrno(errno);
    }
    Descriptor file(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throwErrno(errno);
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
            throwErrno(errno);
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

    // A symbolic link stays a link: the file it points to is replaced.
    const QByteArray name = saveTarget(QFile::encodeName(path));
    const QString target = QFile::decodeName(name);

    int permissions = 0666;  // less the umask, as for any new file
    struct stat st {};
    if (::stat(name.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            throwFileError(kAccessDenied);
        // Replacing the file needs only the folder's permission; a write-protected
        // file stays protected all the same.
        if (::access(name.constData(), W_OK) != 0)
            throwErrno(errno);
        permissions = int(st.st_mode & 07777);
    } else if (errno == ENOENT) {
        if (!folderExists(target))
            throwFileError(kPathNotFound);
    } else {
        throwErrno(errno);
    }

    TemporaryFile temporary(target, permissions);
    if (permissions != 0666) {
        // The permissions given to open() lose the umask bits; the old ones are kept
        // as they were. Owner and group too, where we may.
        ::fchmod(temporary.fd(), mode_t(permissions));
        [[maybe_unused]] const int ignored = ::fchown(temporary.fd(), st.st_uid, st.st_gid);
    }
    temporary.commit(bytes, name);
}

QString programFileName(const QString& chosen)
{
    const qsizetype n = chosen.size();
    if (n >= 4 && chosen[n - 4] == u'.')
        return chosen;
    return chosen + QStringLiteral(".ffl");
}

}  // namespace kelvor
