// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where a save through a symbolic link writes, and whether it may.

#include <QtCore/QByteArray>

#include <sys/types.h>

namespace kelvor {

// The protected-links rule of the Linux kernel (fs.protected_symlinks): a link in a
// folder that is sticky and writable by everyone (such as /tmp) is followed only by
// the link's owner, or when the folder's owner also owns the link. Elsewhere every
// link is followed. [folderMode] and [folderOwner] describe the link's folder.
bool mayFollowLink(mode_t folderMode, uid_t folderOwner, uid_t linkOwner, uid_t follower);

// The file that a save to [path] replaces: [path] itself, or for a symbolic link the
// file at the end of its chain of links. Each link on the way must pass
// mayFollowLink() for this process; the save is refused otherwise (kUnsafeLink), and
// when the chain ends nowhere (kDanglingLink). Throws FileError.
QByteArray saveTarget(const QByteArray& path);

}  // namespace kelvor
