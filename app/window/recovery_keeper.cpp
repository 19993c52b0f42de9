// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recovery_keeper.h"

#include "app/window/dialogs.h"
#include "app/window/file_commands.h"
#include "app/window/program_editor.h"
#include "app/window/titles.h"
#include "files/file_error.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTimer>
#include <QtCore/QUuid>
#include <QtGui/QTextDocument>

#include <cstdio>

#include <unistd.h>

namespace kelvor {

namespace {

// Every recovery file ends in this suffix. lockName and the search pattern in offerRestore both
// depend on it, so changing it changes which files of earlier runs are found.
const QString kSuffix = QStringLiteral(".recovery");
// A recovery file that was not trusted keeps this ending, so it is not offered again.
const QString kRefusedSuffix = QStringLiteral(".abgelehnt");

// Swaps the recovery suffix for ".lock", so "abc.recovery" gets "abc.lock" beside it in the same
// folder. The path must end in kSuffix, because chopped only counts characters.
QString lockName(const QString& recoveryPath)
{
    return recoveryPath.chopped(kSuffix.size()) + QStringLiteral(".lock");
}

// Builds the question for one recovery: the file's name without its folder (or a note that it had
// none), the number of saved lines, and the time written shown in local time. An invalid time
// reads "unbekannt".
QString offerText(const Recovery& recovery)
{
    const QString name = recovery.fileName.isEmpty() ? QStringLiteral("(noch ohne Dateinamen)")
                                                     : QFileInfo(recovery.fileName).fileName();
    const QString when = recovery.written.isValid()
        ? recovery.written.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"))
        : QStringLiteral("unbekannt");
    return QStringLiteral("Kelvor wurde beendet, bevor die Änderungen am Programm gespeichert waren.\n\n"
                          "Programm: %1 (%2 Zeilen), Stand %3\n\n"
                          "Soll es wiederhergestellt werden?")
        .arg(name)
        .arg(recovery.lines.size())
        .arg(when);
}

}  // namespace

// Each keeper makes a fresh random tag, so each window gets a recovery file of its own. It takes
// the lock beside that file straight away: while the lock is held, a later start passes the file
// over.
RecoveryKeeper::RecoveryKeeper(ProgramEditor& editor, FileCommands& files, const QString& folder, QObject* parent)
    : QObject(parent)
    , m_editor(editor)
    , m_files(files)
    , m_folder(folder)
{
    // Makes the folder itself, together with any missing parent folders.
    m_folder.mkpath(QStringLiteral("."));
    // Only the user may look into the folder: it holds the text of unsaved programs.
    QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_path = m_folder.filePath(tag + kSuffix);
    m_lock = std::make_unique<QLockFile>(lockName(m_path));
    // A zero timeout tries the lock once, so the constructor never waits on it.
    m_lock->tryLock(0);

    // Single-shot: once started, the timer fires one write an interval later. textChanged starts
    // it again only after it has fired or been stopped.
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(kInterval);
    connect(m_timer, &QTimer::timeout, this, &RecoveryKeeper::writeNow);
    QTextDocument* document = editor.document();
    // contentsChanged comes on every edit. modificationChanged comes on each switch between edited
    // and unedited, and that decides whether the file should exist at all.
    connect(document, &QTextDocument::contentsChanged, this, &RecoveryKeeper::textChanged);
    connect(document, &QTextDocument::modificationChanged, this, &RecoveryKeeper::modificationChanged);
}

// Unless keepForNextStart ran, a window that ends leaves no recovery file behind. The lock is
// released when m_lock goes with the keeper.
RecoveryKeeper::~RecoveryKeeper()
{
    if (!m_kept)
        removeFile();
}

// AppLocalDataLocation is the per-user, per-application data folder; "/recovery" is appended to
// it.
QString RecoveryKeeper::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/recovery");
}

std::chrono::milliseconds RecoveryKeeper::interval() const
{
    return m_timer->intervalAsDuration();
}

void RecoveryKeeper::setInterval(std::chrono::milliseconds interval)
{
    m_timer->setInterval(interval);
}

void RecoveryKeeper::textChanged()
{
    // One look at the timer per keystroke: the write waits for the interval's end.
    if (!m_timer->isActive())
        m_timer->start();
}

// Only the change back to unedited matters here. The pending write is cancelled and the file
// removed, so a saved or fully undone text leaves nothing to offer.
void RecoveryKeeper::modificationChanged(bool edited)
{
    if (edited)
        return;
    m_timer->stop();
    removeFile();
}

// Stopping the timer first means a direct call, from keepForNextStart or offerRestore, also
// cancels a write that is still pending. Whether the text is edited comes from m_files, not from
// the document.
void RecoveryKeeper::writeNow()
{
    m_timer->stop();
    if (!m_files.edited()) {
        removeFile();
        return;
    }
    Recovery recovery;
    // Splitting at line breaks gives n entries for n lines; an empty text gives one empty line.
    recovery.lines = m_editor.toPlainText().split(u'\n');
    recovery.fileName = m_files.fileName();
    recovery.written = QDateTime::currentDateTimeUtc();
    try {
        writeRecoveryFile(m_path, recovery);
        // A successful write re-arms the report, so the next failure after it is printed again.
        m_failureReported = false;
    } catch (const FileError& error) {
        if (!m_failureReported)
            std::fprintf(stderr, "kelvor: Wiederherstellungsdatei %s: %s\n", qPrintable(m_path),
                         qPrintable(error.message()));
        m_failureReported = true;
    }
}

// The file is written first and only then marked as kept, so the destructor leaves it in place.
void RecoveryKeeper::keepForNextStart()
{
    writeNow();
    m_kept = true;
}

void RecoveryKeeper::removeFile()
{
    QFile::remove(m_path);
}

// Newest files come first (QDir::Time). Hidden and system files are listed too, and this window's
// own file is skipped.
void RecoveryKeeper::offerRestore(QWidget* parent, MessageBoxes& boxes)
{
    const QFileInfoList found =
        m_folder.entryInfoList({QStringLiteral("*") + kSuffix}, QDir::Files | QDir::System | QDir::Hidden, QDir::Time);
    for (const QFileInfo& info : found) {
        const QString path = info.absoluteFilePath();
        if (path == QFileInfo(m_path).absoluteFilePath())
            continue;
        // A lock that someone holds: that window still runs and keeps its own file.
        QLockFile lock(lockName(path));
        // Only the end of its process frees a lock, however long that window has run.
        lock.setStaleLockTime(0);
        // A lock that cannot be taken belongs to a window that is still running. A lock taken here
        // is held while the file is offered, and released at the end of this round of the loop.
        if (!lock.tryLock(0))
            continue;
        // This process's user id is passed in so that a file belonging to another user can be
        // refused.
        const RecoveryRead read = readRecoveryFile(path, ::getuid());
        if (!read.recovery) {
            // Any older refused copy with the same name is removed first, because QFile::rename
            // does not overwrite an existing file.
            const QString aside = path + kRefusedSuffix;
            QFile::remove(aside);
            QFile::rename(path, aside);
            boxes.show(parent, BoxIcon::Information, kApplicationTitle,
                       QStringLiteral("Die Wiederherstellungsdatei \"%1\" wird nicht geladen.\n%2\n\n"
                                      "Sie bleibt als \"%3\" erhalten.")
                           .arg(info.fileName(), read.problem, QFileInfo(aside).fileName()),
                       false);
            continue;
        }
        // "Later" leaves the file as it is, so the next start offers it again. "Discard" deletes
        // it.
        switch (boxes.askRestore(parent, kApplicationTitle, offerText(*read.recovery))) {
        case RestoreAnswer::Later:
            continue;
        case RestoreAnswer::Discard:
            QFile::remove(path);
            continue;
        case RestoreAnswer::Restore:
            break;
        }
        // If the editor does not take the restored text, the file stays and the next one is
        // offered.
        if (!m_files.restore(read.recovery->lines, read.recovery->fileName))
            continue;
        // Kept in this window's file before the old one goes.
        writeNow();
        // The old file is removed only once this window's own file exists, so a failed write
        // leaves the edits in the old file. Returning ends the offer after one restored program.
        if (QFileInfo::exists(m_path))
            QFile::remove(path);
        return;
    }
}

}  // namespace kelvor
