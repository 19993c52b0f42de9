// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "files/recovery_file.h"

#include <QtCore/QDir>
#include <QtCore/QLockFile>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <chrono>
#include <memory>

class QTimer;
class QWidget;

namespace kelvor {

class FileCommands;
class MessageBoxes;
class ProgramEditor;

// Keeps the editor's unsaved edits in a recovery file, so that a logout, a signal or a
// crash loses nothing, and offers the recovery files of earlier runs at start-up.
//
// Each running window owns one recovery file in [folder], named after a tag of its
// own, and holds a lock file beside it for as long as it runs. A recovery file whose
// lock nobody holds belongs to a run that is over: that is the one offered. While the
// text is edited the file is written at most once every interval() (30 s), so typing
// costs nothing but a look at a timer; once the text counts as unedited again (saved,
// or every edit undone) the file goes. A clean end removes it; keepForNextStart()
// writes it one last time and keeps it.
class RecoveryKeeper final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kInterval{30'000};

    // [editor] and [files] must outlive the keeper. [folder] is made when missing.
    RecoveryKeeper(ProgramEditor& editor, FileCommands& files, const QString& folder, QObject* parent = nullptr);
    ~RecoveryKeeper() override;

    // The user's recovery folder: "recovery" in the program's data folder.
    static QString defaultFolder();

    // This window's recovery file.
    QString path() const { return m_path; }
    std::chrono::milliseconds interval() const;
    void setInterval(std::chrono::milliseconds interval);

    // Writes the recovery file now when the text is edited; removes it otherwise.
    // A failure is reported once on standard error and tried again at the next change.
    void writeNow();
    // The program ends without a question (logout, a signal): the edits are written
    // and the file stays for the next start.
    void keepForNextStart();

    // At start-up: offers each recovery file of an earlier run under [parent], one
    // after the other, until the user restores one. A restored program replaces the
    // editor's text as edited text and is kept in this window's recovery file at once;
    // a file the user discards is removed; "Später" keeps it for the next start. A file
    // that cannot be trusted (damaged, another user's, too large) is not loaded: the
    // user is told why, and it is renamed so that it is not offered again.
    void offerRestore(QWidget* parent, MessageBoxes& boxes);

private:
    void textChanged();
    void modificationChanged(bool edited);
    void removeFile();

    ProgramEditor& m_editor;
    FileCommands& m_files;
    QDir m_folder;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QTimer* m_timer = nullptr;
    bool m_kept = false;
    bool m_failureReported = false;
};

}  // namespace kelvor
