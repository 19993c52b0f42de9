// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Saving a file all or nothing, for every kind of file the programs write.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace kelvor {

// Writes [bytes] to [path] through a temporary file beside it, so that the old file
// stays as it was unless everything was written and made durable. The new file keeps
// the old file's permissions, owner and group where this process may set them, and a
// symbolic link stays a link. A link is followed only where the system's
// protected-links rule would follow it (see saveTarget()); a link that points nowhere
// is refused. Throws FileError: kAccessDenied for a target that is no regular file or
// is write-protected, kPathNotFound for a missing folder, and the code of the system's
// failure otherwise. No temporary file is left behind either way.
void saveFileSafely(const QString& path, const QByteArray& bytes);

// Saves [bytes] to [path] as saveFileSafely() does, but the file is readable and
// writable by its owner alone (mode 0600), whatever it was before: for files that
// hold a user's unsaved work.
void saveFilePrivately(const QString& path, const QByteArray& bytes);

// Lets a file size limit (ulimit -f) come back as a failed write ("Zu wenig
// Speicherplatz") instead of ending the process in the middle of a save. Call once
// at start-up.
void ignoreFileSizeSignal();

}  // namespace kelvor
