#pragma once

// Program files (".ffl"): plain text in code page 1252, one program line per text
// line, every line ended by CR LF. Shared by the window and the command-line runner.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <exception>

namespace kelvor {

// An input/output failure with a message for the error box (for example
// "Datei nicht gefunden") and its error code.
class FileError : public std::exception {
public:
    FileError(int code, QString message);
    int code() const { return m_code; }
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    int m_code;
    QString m_message;
    QByteArray m_utf8;
};

// The error codes of program files and their messages.
enum FileErrorCode : int {
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kReadBeyondEnd = 100,
    kDiskFull = 101,
    kInvalidNumericInput = 106,
};
// The message of error [code]; "E/A-Fehler <code>" for codes without a text of their own.
QString fileErrorMessage(int code);
// The error code for the operating system's errno value [err].
int fileErrorCodeFromErrno(int err);

// Decodes the bytes of a program file: a line ends at CR (an LF right after it belongs
// to the line end), a lone LF is a character of the line, the last line needs no end,
// and Ctrl+Z (0x1A) ends the file. An empty file is one empty line.
QStringList decodeProgram(const QByteArray& bytes);

// Encodes [lines] in code page 1252, each followed by CR LF. A line with a character
// that code page 1252 cannot represent makes it fail: it returns false and sets
// [badLine] to the 0-based index of the first such line.
bool encodeProgram(const QStringList& lines, QByteArray* bytes, int* badLine);

// Reads the program file [path]. Throws FileError.
QStringList readProgramFile(const QString& path);

// Writes [lines] to [path] through a temporary file beside it, so that the old file
// stays as it was unless everything was written. Throws FileError; a line that code
// page 1252 cannot hold is refused before anything is written.
void writeProgramFile(const QString& path, const QStringList& lines);

// The name rule of the file dialogs: ".ffl" is appended unless the fourth character
// from the end is a full stop.
QString programFileName(const QString& chosen);

// Code page 1252 for single characters.
QChar cp1252ToUnicode(unsigned char byte);
// Returns false when [c] has no code page 1252 byte.
bool unicodeToCp1252(QChar c, char* byte);

}  // namespace kelvor
