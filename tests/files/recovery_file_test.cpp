// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The recovery file: what is written comes back, only its owner may read it, and a
// file that cannot be trusted is never loaded.

#include "files/recovery_file.h"
#include "tests/files/scratch_folder.h"
#include "tests/support/qt_print.h"

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace kelvor {
namespace {

using test::writeBytes;

// Adds to the scratch folder a sample recovery and a way to read a file's permission bits.
class RecoveryFileTest : public test::ScratchFolder {
protected:
    Recovery sample() const
    {
        // The lines hold an empty line, quotes, a backslash, an umlaut and U+240A, which must all
        // survive writing and reading. The time is fixed in UTC so that equality does not depend
        // on the local zone.
        return {{"MOTOR 1 LINKS", "", "ZEIGE \"Tür\" \\ Ende", "WARTE\u240A 5"}, path("prog.ffl"),
                QDateTime(QDate(2026, 12, 18), QTime(1, 5), Qt::UTC)};
    }
    mode_t modeOf(const QString& name) const
    {
        // If stat fails, st stays zeroed and the mode reads as 0.
        struct stat st {};
        ::stat(QFile::encodeName(path(name)).constData(), &st);
        return st.st_mode & 07777;
    }
};

TEST_F(RecoveryFileTest, WhatIsWrittenComesBackAndOnlyItsOwnerMayReadIt)
{
    // Whatever the umask and whatever mode a file there had before.
    const mode_t oldMask = ::umask(0);
    writeBytes(path("r"), "old");
    ::chmod(QFile::encodeName(path("r")).constData(), 0666);
    writeRecoveryFile(path("r"), sample());
    ::umask(oldMask);
    EXPECT_EQ(modeOf("r"), mode_t(0600));

    // The second argument is the uid the file must belong to.
    const RecoveryRead read = readRecoveryFile(path("r"), ::getuid());
    ASSERT_TRUE(read.recovery) << read.problem.toStdString();
    EXPECT_EQ(read.recovery->lines, sample().lines);
    EXPECT_EQ(read.recovery->fileName, sample().fileName);
    EXPECT_EQ(read.recovery->written, sample().written);
    EXPECT_TRUE(read.problem.isEmpty());
    // Only "r" may remain, so no temporary file is left behind.
    EXPECT_EQ(test::entries(dir()), QStringList{"r"});
}

TEST_F(RecoveryFileTest, FilesThatCannotBeTrustedAreNotLoaded)
{
    writeRecoveryFile(path("good"), sample());
    const QByteArray good = test::readBytes(path("good"));
    const struct {
        const char* name;
        // The lambda creates the case's file, link or folder at the given path, or nothing for
        // "missing".
        std::function<void(const QString&)> make;  // makes the file at the path given
        // owner is the uid that reading must expect. For "another user's" it is one more than the
        // real owner, so the file fails the owner check.
        uid_t owner = ::getuid();
        qint64 maxBytes = kMaxRecoveryBytes;
        const char* problem;  // part of the message
    } cases[] = {
        {"cut off", [&](const QString& p) { writeBytes(p, good.left(good.size() / 2)); }, ::getuid(),
         kMaxRecoveryBytes, "beschädigt"},
        {"no JSON", [](const QString& p) { writeBytes(p, "MOTOR 1 LINKS\r\n"); }, ::getuid(), kMaxRecoveryBytes,
         "beschädigt"},
        {"other format", [](const QString& p) { writeBytes(p, R"({"format":"x","version":1,"file":"","lines":[]})"); },
         ::getuid(), kMaxRecoveryBytes, "beschädigt"},
        {"later version",
         [](const QString& p) { writeBytes(p, R"({"format":"kelvor-recovery","version":2,"file":"","lines":[]})"); },
         ::getuid(), kMaxRecoveryBytes, "beschädigt"},
        {"a line no text",
         [](const QString& p) { writeBytes(p, R"({"format":"kelvor-recovery","version":1,"file":"","lines":[1]})"); },
         ::getuid(), kMaxRecoveryBytes, "beschädigt"},
        {"empty", [](const QString& p) { writeBytes(p, ""); }, ::getuid(), kMaxRecoveryBytes, "beschädigt"},
        {"another user's", [&](const QString& p) { writeBytes(p, good); }, ::getuid() + 1, kMaxRecoveryBytes,
         "anderen Benutzer"},
        {"writable by the group",
         [&](const QString& p) {
             writeBytes(p, good);
             ::chmod(QFile::encodeName(p).constData(), 0620);
         },
         ::getuid(), kMaxRecoveryBytes, "Andere Benutzer"},
        {"too large", [&](const QString& p) { writeBytes(p, good); }, ::getuid(), good.size() - 1, "zu groß"},
        {"a link", [&](const QString& p) { QFile::link(path("good"), p); }, ::getuid(), kMaxRecoveryBytes, ""},
        {"a folder", [](const QString& p) { QDir().mkdir(p); }, ::getuid(), kMaxRecoveryBytes, "gewöhnliche"},
        {"missing", [](const QString&) {}, ::getuid(), kMaxRecoveryBytes, "nicht gefunden"},
    };
    for (const auto& c : cases) {
        const QString p = path(QString::fromUtf8(c.name));
        c.make(p);
        const RecoveryRead read = readRecoveryFile(p, c.owner, c.maxBytes);
        EXPECT_FALSE(read.recovery) << c.name;
        // The "a link" case has an empty fragment, which every message contains, so for it only
        // the check below, that some problem is given, applies.
        EXPECT_TRUE(read.problem.contains(QString::fromUtf8(c.problem))) << c.name << ": " << read.problem.toStdString();
        EXPECT_FALSE(read.problem.isEmpty()) << c.name;
    }
    // The limit itself is allowed.
    EXPECT_TRUE(readRecoveryFile(path("good"), ::getuid(), good.size()).recovery);
}

}  // namespace
}  // namespace kelvor
