// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A logout or a signal ends the program at once and loses nothing: the edits go to the
// recovery file, the motors go off, a running program ends, and nothing is asked.

#include "tests/support/window_fixture.h"

#include "app/session_guard.h"
#include "app/window/file_commands.h"
#include "app/window/recovery_keeper.h"
#include "files/recovery_file.h"

#include <csignal>

#include <unistd.h>

namespace kelvor::test {
namespace {

class SessionGuardTest : public FileWindowTest {};

TEST_F(SessionGuardTest, ASignalDuringARunKeepsTheEditsSwitchesTheMotorsOffAndAsksNothing)
{
    for (int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        if (signal != SIGTERM) {
            window.reset();
            makeWindow();
        }
        RecoveryKeeper keeper(window->editor(), window->files(), path("recovery"));
        SessionGuard guard(*window, keeper, {SIGTERM, SIGHUP});
        typeProgram({"INIT COM1", "MOTOR 1 LINKS", "DELAY 20000"});
        QTimer::singleShot(100, [signal] { ::raise(signal); });
        click("BStart");  // returns once the signal has ended the run
        EXPECT_TRUE(guard.ended());
        EXPECT_EQ(guard.endingSignal(), signal);
        EXPECT_EQ(box.motorCommand(1), 0);
        EXPECT_FALSE(box.isOpen());
        const RecoveryRead read = readRecoveryFile(keeper.path(), ::getuid());
        ASSERT_TRUE(read.recovery) << read.problem.toStdString();
        EXPECT_EQ(read.recovery->lines, (QStringList{"INIT COM1", "MOTOR 1 LINKS", "DELAY 20000"}));
        // Closing the window asks nothing now, and the file stays for the next start.
        window->close();
        EXPECT_TRUE(boxes.questions.isEmpty());
    }
}

// A signal that comes while a save is under way is served when the save is over: the
// file is the old one or the new one, whole, and the edits are in it or in the
// recovery file.
TEST_F(SessionGuardTest, ASignalDuringASaveLeavesTheFileWhole)
{
    writeBytes("prog.ffl", "BEEP\r\n");
    window->loadFile(path("prog.ffl"));
    RecoveryKeeper keeper(window->editor(), window->files(), path("recovery"));
    SessionGuard guard(*window, keeper, {SIGTERM});
    typeProgram({"CLOSE", ""});
    const QString text = editorText();
    const QByteArray edited = window->program().lines().join("\r\n").toLatin1() + "\r\n";
    files.saveAnswers = {path("prog.ffl")};
    files.whileSaveOpen = [] {
        ::raise(SIGTERM);
        QCoreApplication::processEvents();
    };
    click("BSpeichern");
    EXPECT_TRUE(guard.ended());
    const QByteArray saved = bytes("prog.ffl");
    if (saved == edited)
        return;
    EXPECT_EQ(saved, "BEEP\r\n");
    const RecoveryRead read = readRecoveryFile(keeper.path(), ::getuid());
    ASSERT_TRUE(read.recovery) << read.problem.toStdString();
    EXPECT_EQ(read.recovery->lines.join('\n'), text);
}

}  // namespace
}  // namespace kelvor::test
