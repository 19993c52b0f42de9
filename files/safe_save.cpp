// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "safe_save.h"

#include "descriptor.h"
#include "file_error.h"
#include "save_target.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvor {

namespace {

// The temporary file of a save: removed again unless it replaced the target.
class TemporaryFile {
public:
    TemporaryFile(const QString& target, int permissions) : m_file(create(target, permissions, &m_name)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile()
    {
        if (!m_renamed)
            ::unlink(m_name.constData());
    }
    int fd() const { return m_file.get(); }

    // Writes all of [bytes], makes them durable, closes the file and puts it in the
    // place of [target].
    void commit(const QByteArray& bytes, const QByteArray& target)
    {
        const char* p = bytes.constData();
        qsizetype left = bytes.size();
        while (left > 0) {
            const ssize_t n = retryOnSignal([&] { return ::write(fd(), p, size_t(left)); });
            if (n < 0)
                throwErrnoError(errno);
            p += n;
            left -= n;
        }
        // Some special file systems cannot sync; the data is written all the same.
        if (::fsync(fd()) != 0 && errno != EINVAL && errno != EROFS)
            throwErrnoError(errno);
        m_file.close();
        if (::rename(m_name.constData(), target.constData()) != 0)
            throwErrnoError(errno);
        m_renamed = true;
    }

private:
    // Opens a new file beside [target] under a name that no other file has, and
    // returns its descriptor; [name] receives the name.
    static int create(const QString& target, int permissions, QByteArray* name)
    {
        const QFileInfo info(target);
        // Short enough for any file system's name limit, and hidden.
        const QString prefix = info.absolutePath() + QStringLiteral("/.") + info.fileName().left(64) + u'.';
        for (int attempt = 0;; ++attempt) {
            const quint32 tag = QRandomGenerator::global()->generate();
            *name = QFile::encodeName(prefix + QString::number(tag, 16) + QStringLiteral(".tmp"));
            const int fd = retryOnSignal(
                [&] { return ::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, permissions); });
            if (fd >= 0)
                return fd;
            if (errno != EEXIST || attempt == 100)
                throwErrnoError(errno);
        }
    }

    QByteArray m_name;  // declared before m_file: create() fills it in while m_file is built
    Descriptor m_file;
    bool m_renamed = false;
};

// Saves as saveFileSafely() describes; [privateMode] gives the new file mode 0600
// instead of the old file's.
void save(const QString& path, const QByteArray& bytes, bool privateMode)
{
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
            throwErrnoError(errno);
        permissions = int(st.st_mode & 07777);
    } else if (errno == ENOENT) {
        // A new file; only its folder must exist.
        if (notFoundCode(target) == kPathNotFound)
            throwFileError(kPathNotFound);
    } else {
        throwErrnoError(errno);
    }

    if (privateMode) {
        TemporaryFile temporary(target, 0600);
        // The umask may have taken bits away that the owner needs.
        ::fchmod(temporary.fd(), 0600);
        temporary.commit(bytes, name);
        return;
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

}  // namespace

// Not QSaveFile: in Qt 6.4 it follows every link without the protected-links rule and
// writes through a dangling one, keeps only the rwx bits (not owner, group, setgid),
// ignores a failed fsync, reports a few QFileDevice codes without the errno behind them,
// and commits a truncated file when its buffered flush fails (full disk, size limit).
void saveFileSafely(const QString& path, const QByteArray& bytes)
{
    save(path, bytes, false);
}

void saveFilePrivately(const QString& path, const QByteArray& bytes)
{
    save(path, bytes, true);
}

void ignoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace kelvor
