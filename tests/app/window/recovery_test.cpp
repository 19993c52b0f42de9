// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Unsaved edits in the recovery file: written at most once per interval while the text
// changes, gone once it is saved, and offered at the next start.

#include "tests/support/window_fixture.h"

#include "app/window/file_commands.h"
#include "app/window/recovery_keeper.h"
#include "files/recovery_file.h"

#include <QtCore/QDir>
#include <QtCore/QLockFile>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace kelvor::test {
namespace {

using namespace std::chrono_literals;

class RecoveryTest : public FileWindowTest {
protected:
    void SetUp() override
    {
        FileWindowTest::SetUp();
        keeper = std::make_unique<RecoveryKeeper>(window->editor(), window->files(), path("recovery"));
    }
    void TearDown() override
    {
        keeper.reset();
        FileWindowTest::TearDown();
    }
    // The recovery file's lines; empty when it is missing or not trusted.
    QStringList kept(const QString& file)
    {
        const RecoveryRead read = readRecoveryFile(file, ::getuid());
        return read.recovery ? read.recovery->lines : QStringList();
    }
    // A recovery file left behind by an earlier run, named [tag].
    QString leftBehind(const QString& tag, const QStringList& lines, const QString& fileName = {})
    {
        const QString file = path("recovery/" + tag + ".recovery");
        writeRecoveryFile(file, {lines, fileName, QDateTime::currentDateTimeUtc()});
        return file;
    }
    // The recovery files in the folder, without the lock files.
    QStringList folderEntries()
    {
        return QDir(path("recovery")).entryList({"*.recovery*"}, QDir::Files, QDir::Name);
    }

    std::unique_ptr<RecoveryKeeper> keeper;
};

TEST_F(RecoveryTest, EditsAreWrittenOncePerIntervalAndGoWhenSaved)
{
    EXPECT_EQ(keeper->interval(), 30s);
    typeProgram({"MOTOR 1 LINKS", "DELAY 5"});
    // Typing only starts the interval; nothing is written before its end.
    EXPECT_FALSE(QFile::exists(keeper->path()));
    keeper->setInterval(10ms);
    typeProgram({"0"});
    QTRY_VERIFY(QFile::exists(keeper->path()));
    EXPECT_EQ(kept(keeper->path()), (QStringList{"MOTOR 1 LINKS", "DELAY 50"}));
    struct stat st {};
    ::stat(QFile::encodeName(keeper->path()).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Saved: nothing is left to recover.
    files.saveAnswers = {path("prog.ffl")};
    click("BSpeichern");
    EXPECT_FALSE(QFile::exists(keeper->path()));
    // Edited again, and every edit undone: nothing either.
    typeProgram({"X"});
    keeper->writeNow();
    EXPECT_TRUE(QFile::exists(keeper->path()));
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(QFile::exists(keeper->path()));

    // A clean end removes the file; a program ended by the session keeps it.
    typeProgram({"Y"});
    keeper->writeNow();
    keeper.reset();
    EXPECT_TRUE(folderEntries().isEmpty());
    keeper = std::make_unique<RecoveryKeeper>(window->editor(), window->files(), path("recovery"));
    keeper->keepForNextStart();
    const QString file = keeper->path();
    keeper.reset();
    EXPECT_EQ(kept(file).join('\n'), editorText());
    EXPECT_TRUE(editorText().contains('Y'));
}

TEST_F(RecoveryTest, TheNextStartOffersWhatAnEarlierRunLeftAndRestoresItAsEdited)
{
    leftBehind("a", {"BEEP", "DELAY 1"}, path("prog.ffl"));
    boxes.restoreAnswers = {RestoreAnswer::Restore};
    keeper->offerRestore(window.get(), boxes);
    ASSERT_EQ(boxes.questions.size(), 1);
    EXPECT_TRUE(boxes.questions[0].contains("prog.ffl (2 Zeilen)"));
    EXPECT_EQ(editorText(), "BEEP\nDELAY 1");
    EXPECT_TRUE(window->files().edited());
    EXPECT_EQ(window->files().fileName(), path("prog.ffl"));
    // The old file has gone only after this window keeps the text in its own.
    EXPECT_EQ(folderEntries(), QStringList{QFileInfo(keeper->path()).fileName()});
    EXPECT_EQ(kept(keeper->path()), (QStringList{"BEEP", "DELAY 1"}));
    // Ctrl+S writes it to its file; Ctrl+Z brings back what the editor had.
    QTest::keyClick(window.get(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(bytes("prog.ffl"), "BEEP\r\nDELAY 1\r\n");
}

TEST_F(RecoveryTest, LaterKeepsTheFileDiscardRemovesItAndRunningWindowsKeepTheirs)
{
    const QString later = leftBehind("later", {"BEEP"});
    const QString discard = leftBehind("discard", {"DELAY 2"});
    // Another window that still runs holds its lock.
    const QString running = leftBehind("running", {"CLOSE"});
    QLockFile lock(path("recovery/running.lock"));
    ASSERT_TRUE(lock.tryLock(0));
    boxes.restoreAnswers = {RestoreAnswer::Later, RestoreAnswer::Discard};
    // The newest is offered first. A window that has run for an hour still runs.
    const struct timeval older[2] = {{::time(nullptr) - 100, 0}, {::time(nullptr) - 100, 0}};
    ::utimes(QFile::encodeName(discard).constData(), older);
    const struct timeval hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ::utimes(QFile::encodeName(path("recovery/running.lock")).constData(), hourAgo);
    keeper->offerRestore(window.get(), boxes);
    EXPECT_EQ(boxes.questions.size(), 2);
    EXPECT_TRUE(QFile::exists(later));
    EXPECT_FALSE(QFile::exists(discard));
    EXPECT_TRUE(QFile::exists(running));
    EXPECT_EQ(editorText(), "");
    EXPECT_FALSE(window->files().edited());
}

TEST_F(RecoveryTest, UntrustedFilesAreNotLoadedButToldAboutAndKeptAside)
{
    const QString damaged = path("recovery/damaged.recovery");
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"format\":\"kelvor-recovery\",\"lines\":[\"MOT");
    }
    const QString open = leftBehind("open", {"BEEP"});
    ::chmod(QFile::encodeName(open).constData(), 0666);
    keeper->offerRestore(window.get(), boxes);
    EXPECT_TRUE(boxes.questions.isEmpty());
    ASSERT_EQ(boxes.shown.size(), 2u);
    for (const auto& shown : boxes.shown) {
        EXPECT_EQ(shown.icon, BoxIcon::Information);
        EXPECT_TRUE(shown.text.contains("wird nicht geladen")) << shown.text.toStdString();
    }
    EXPECT_EQ(folderEntries(), (QStringList{"damaged.recovery.abgelehnt", "open.recovery.abgelehnt"}));
    EXPECT_EQ(editorText(), "");
    // Not offered again.
    boxes.shown.clear();
    keeper->offerRestore(window.get(), boxes);
    EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
}  // namespace kelvor::test
