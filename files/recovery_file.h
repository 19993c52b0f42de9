// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The recovery file: the editor's unsaved lines, kept where the next start finds them
// when the program ended without a chance to ask (logout, a signal, a crash).

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include <sys/types.h>

namespace kelvor {

// What a recovery file keeps.
struct Recovery {
    QStringList lines;  // the editor's lines
    QString fileName;   // the program's file (absolute), empty for a program without one
    QDateTime written;  // when it was written (UTC)
};

// A recovery file is never read when it is larger than this: twice the largest
// program file, room for the escapes of its format.
inline constexpr qint64 kMaxRecoveryBytes = qint64(32) << 20;

// Writes [recovery] to [path] all or nothing, readable by its owner alone. Throws
// FileError.
void writeRecoveryFile(const QString& path, const Recovery& recovery);

// The result of reading a recovery file: its content, or why it was not read.
struct RecoveryRead {
    std::optional<Recovery> recovery;
    QString problem;  // German, for the user; empty when [recovery] is set
};

// Reads the recovery file [path] when it can be trusted: a regular file (no link) of
// the user [owner], writable by no one else, at most [maxBytes] long and in the
// format writeRecoveryFile() writes. Anything else is not read, and the problem says
// why.
RecoveryRead readRecoveryFile(const QString& path, uid_t owner, qint64 maxBytes = kMaxRecoveryBytes);

}  // namespace kelvor
