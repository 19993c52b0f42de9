// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Program files (".ffl") on disk: reading them with a size limit, saving them safely,
// and the name rule of the file dialogs. Shared by the window and the command-line
// runner; the bytes and lines themselves are program_codec.h's.

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace kelvor {

// Reads the program file [path]. Throws FileError; a directory or another kind of
// non-regular file is refused with kAccessDenied, a file larger than
// kMaxProgramFileSize with kFileTooLarge.
QStringList readProgramFile(const QString& path);
// The same, without decoding: the file's bytes. Never reads more than
// kMaxProgramFileSize + 1 bytes.
QByteArray readProgramBytes(const QString& path);

// Encodes [lines] and saves them to [path] with saveFileSafely(), whose guarantees
// hold. Throws FileError; a line that encodeProgram() refuses stops the save before
// anything is written (kUnsavableLine, with the line's index).
void writeProgramFile(const QString& path, const QStringList& lines);

// The name rule of the file dialogs: ".ffl" is appended unless the fourth character
// from the end of [chosen] is a full stop.
QString programFileName(const QString& chosen);

}  // namespace kelvor
