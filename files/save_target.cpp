// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "save_target.h"

#include "file_error.h"

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace kelvor {

namespace {

// As many links in a row as the kernel follows before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray readLink(const QByteArray& path)
{
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            throwFileError(fileErrorCodeFromErrno(errno));
        if (n < target.size()) {
            target.truncate(n);
            return target;
        }
        target.resize(target.size() * 2);
    }
}

}  // namespace

bool mayFollowLink(mode_t folderMode, uid_t folderOwner, uid_t linkOwner, uid_t follower)
{
    const mode_t shared = S_ISVTX | S_IWOTH;
    return (folderMode & shared) != shared || linkOwner == follower || linkOwner == folderOwner;
}

// Followed by hand rather than with realpath() or QFileInfo::canonicalFilePath(): they
// follow every link without asking who planted it, and that is what must be checked.
// The save's rename() then replaces the final file name and follows nothing itself.
QByteArray saveTarget(const QByteArray& path)
{
    QByteArray current = path;
    for (int hops = 0;; ++hops) {
        struct stat link {};
        if (::lstat(current.constData(), &link) != 0) {
            if (errno == ENOENT && hops > 0)
                throwFileError(kDanglingLink);
            // A new file, or a failure that the save reports where it happens.
            return current;
        }
        if (!S_ISLNK(link.st_mode))
            return current;
        if (hops == kMaxLinks)
            throwFileError(kPathNotFound);
        const QByteArray folder = folderOf(current);
        struct stat dir {};
        if (::stat(folder.constData(), &dir) != 0)
            throwFileError(fileErrorCodeFromErrno(errno));
        if (!mayFollowLink(dir.st_mode, dir.st_uid, link.st_uid, ::geteuid()))
            throwFileError(kUnsafeLink);
        const QByteArray target = readLink(current);
        current = target.startsWith('/') ? target : folder + '/' + target;
    }
}

}  // namespace kelvor
