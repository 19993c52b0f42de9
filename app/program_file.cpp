/*
 * Converts program files between bytes and lines of text and turns input/output failures into
 * FileError codes with German messages. Reading checks the path, reads every byte, then
 * decodeProgram splits the bytes at CR and maps each byte through cp1252ToUnicode. Writing first
 * encodes every line with encodeProgram and unicodeToCp1252, refusing the whole write on a
 * character with no byte, and only then opens a QSaveFile and commits it. errno is cleared before
 * each call so that a failure reports that call's own error.
 */
#include "program_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

#include <cerrno>

namespace kelvor {

namespace {

// Code page 1252's characters for the bytes 0x80–0x9F. The five bytes it leaves
// undefined keep the C1 control of the same number, so every byte survives a round trip.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kCtrlZ = '\x1A';

}  // namespace

FileError::FileError(int code, QString message)
    : m_code(code)
    , m_message(std::move(message))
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
    default:
        return QStringLiteral("E/A-Fehler %1").arg(code);
    }
}

int fileErrorCodeFromErrno(int err)
{
    switch (err) {
    case ENOENT:
        return kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return kPathNotFound;
    case EMFILE:
    case ENFILE:
        return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return kAccessDenied;
    case ENOSPC:
    case EDQUOT:
        return kDiskFull;
    default:
        // Any value not listed is returned unchanged as the code, so fileErrorMessage shows it as
        // "E/A-Fehler <errno>".
        return err;
    }
}

QChar cp1252ToUnicode(unsigned char byte)
{
    // Only 0x80–0x9F go through the table; every other byte is its own code point, e.g. 0xE4 gives
    // U+00E4.
    if (byte >= 0x80 && byte < 0xA0)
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
    // Characters outside the direct ranges are found by a linear search of the same table, so
    // decoding and encoding stay exact inverses.
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == u) {
            *byte = char(0x80 + i);
            return true;
        }
    }
    return false;
}

QStringList decodeProgram(const QByteArray& bytes)
{
    // Ctrl+Z ends the file: what follows it is never read.
    const qsizetype ctrlZ = bytes.indexOf(kCtrlZ);
    // Bytes from the first Ctrl+Z onward are dropped, e.g. "AB\x1ACD" decodes as the single line
    // "AB".
    const qsizetype n = ctrlZ < 0 ? bytes.size() : ctrlZ;

    QStringList lines;
    QString current;
    bool ended = false;  // the text so far ends with a line end
    for (qsizetype i = 0; i < n; ++i) {
        const char b = bytes[i];
        if (b == kCR) {
            lines.append(current);
            current.clear();
            // CR LF counts as one line end, so "a\r\nb" and "a\rb" both give ["a", "b"], while
            // "a\nb" stays one line holding the LF.
            if (i + 1 < n && bytes[i + 1] == kLF)
                ++i;
            ended = true;
            continue;
        }
        current.append(cp1252ToUnicode(static_cast<unsigned char>(b)));
        ended = false;
    }
    // The last line needs no end; an empty file still reads as one empty line.
    if (!ended || lines.isEmpty())
        lines.append(current);
    return lines;
}

bool encodeProgram(const QStringList& lines, QByteArray* bytes, int* badLine)
{
    QByteArray out;
    qsizetype total = 0;
    // Each character becomes exactly one byte, so the line lengths plus two per CR LF are the
    // exact output size on success.
    for (const QString& line : lines)
        total += line.size() + 2;
    out.reserve(total);
    for (qsizetype l = 0; l < lines.size(); ++l) {
        for (QChar c : lines[l]) {
            char byte;
            // The first character without a byte stops the encoding; [bytes] is left untouched and
            // [badLine] may be null.
            if (!unicodeToCp1252(c, &byte)) {
                if (badLine)
                    *badLine = int(l);
                return false;
            }
            out.append(byte);
        }
        out.append(kCR);
        out.append(kLF);
    }
    *bytes = std::move(out);
    return true;
}

namespace {

[[noreturn]] void throwFileError(int code)
{
    throw FileError(code, fileErrorMessage(code));
}

[[noreturn]] void throwErrno(int err)
{
    // A failing call that left errno at 0 still yields a non-zero code, through EIO.
    throwFileError(fileErrorCodeFromErrno(err ? err : EIO));
}

}  // namespace

QStringList readProgramFile(const QString& path)
{
    const QFileInfo info(path);
    // A directory is refused before opening, as access denied.
    if (info.isDir())
        throwFileError(kAccessDenied);
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing file in an existing folder is reported apart from a missing folder.
        if (!info.exists())
            throwFileError(info.dir().exists() ? kFileNotFound : kPathNotFound);
        throwErrno(errno);
    }
    errno = 0;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throwErrno(errno);
    return decodeProgram(bytes);
}

void writeProgramFile(const QString& path, const QStringList& lines)
{
    QByteArray bytes;
    int badLine = -1;
    if (!encodeProgram(lines, &bytes, &badLine)) {
        // The line number shown is 1-based; no file has been touched at this point.
        throw FileError(kInvalidNumericInput,
                        QStringLiteral("Zeile %1 enthält ein Zeichen, das in einer Programmdatei nicht "
                                       "gespeichert werden kann; die Datei wurde nicht geschrieben")
                            .arg(badLine + 1));
    }
    const QFileInfo info(path);
    if (info.isDir())
        throwFileError(kAccessDenied);
    if (!info.dir().exists())
        throwFileError(kPathNotFound);
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        throwErrno(errno);
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        const int err = errno;
        // Cancelling keeps QSaveFile from replacing the target with a partial file.
        file.cancelWriting();
        throwErrno(err);
    }
    errno = 0;
    if (!file.commit())
        throwErrno(errno);
}

QString programFileName(const QString& chosen)
{
    const qsizetype n = chosen.size();
    // Trace: "prog.txt" stays, "prog" becomes "prog.ffl", and "a.b", only three characters,
    // becomes "a.b.ffl".
    if (n >= 4 && chosen[n - 4] == u'.')
        return chosen;
    return chosen + QStringLiteral(".ffl");
}

}  // namespace kelvor
