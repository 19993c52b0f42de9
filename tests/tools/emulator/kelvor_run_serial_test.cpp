// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// kelvor-run on a serial port: the box emulator program stands in for the box.

#include "emulator_process.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Emulator = kelvor::test::EmulatorProcess;

struct RunResult {
    int status = -1;
    QString out;
    QString err;
};

class KelvorRunSerial : public ::testing::Test {
protected:
    QString writeProgram(const QByteArray& text)
    {
        const QString path = dir.filePath(QStringLiteral("program.ffl"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(text);
        return path;
    }

    static void start(QProcess& process, const QStringList& arguments)
    {
        process.start(QStringLiteral(KELVOR_RUN_PATH), arguments);
        process.closeWriteChannel();
    }

    static RunResult finish(QProcess& process, int timeoutMs = 10000)
    {
        RunResult run;
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

    static RunResult run(const QStringList& arguments)
    {
        QProcess process;
        start(process, arguments);
        return finish(process);
    }

    QTemporaryDir dir;
};

// The same program gives the same protocol and events on the emulated serial box
// as on the simulated box, and the box sees the motors it was told.
TEST_F(KelvorRunSerial, MotorAndInputProgramRunsAsOnTheSimulatedBox)
{
    const QString program = writeProgram("INIT COM1\r\n"
                                         "MOTOR 1 LINKS\r\n"
                                         "MOTOR 3 RECHTS\r\n"
                                         "DELAY 150\r\n"
                                         "WENN E 1 DANN\r\n"
                                         "MOTOR 2 LINKS\r\n"
                                         ";\r\n"
                                         "WENN E 2 DANN\r\n"
                                         "MOTOR 4 LINKS\r\n"
                                         ";\r\n"
                                         "WENN NICHT E 2 DANN\r\n"
                                         "MOTOR 4 RECHTS\r\n"
                                         ";\r\n"
                                         "DELAY 100\r\n"
                                         "MOTOR 1 AUS\r\n"
                                         "CLOSE\r\n");
    Emulator box({QStringLiteral("--inputs"), QStringLiteral("0x01")});
    ASSERT_FALSE(box.path().isEmpty());
    const RunResult serial = run({QStringLiteral("--events"), QStringLiteral("--port"), QStringLiteral("COM1=") + box.path(),
                            program});
    const RunResult simulated = run({QStringLiteral("--events"), QStringLiteral("--inputs"), QStringLiteral("1"), program});

    ASSERT_EQ(serial.status, 0) << serial.err.toStdString();
    EXPECT_EQ(serial.out, simulated.out);
    EXPECT_EQ(serial.err, simulated.err);
    EXPECT_TRUE(serial.err.startsWith(QStringLiteral("open COM1 ok\n"))) << serial.err.toStdString();
    EXPECT_TRUE(serial.out.contains(QStringLiteral("# Interpret Stopp"))) << serial.out.toStdString();

    ASSERT_FALSE(box.waitForLine(QStringLiteral("motor 4 0")).isEmpty()) << box.motorLines().join(u'\n').toStdString();
    const QStringList expected = {
        QStringLiteral("motor 1 1"), QStringLiteral("motor 3 2"), QStringLiteral("motor 2 1"),
        QStringLiteral("motor 4 2"), QStringLiteral("motor 1 0"),
        // CLOSE: all off at once.
        QStringLiteral("motor 2 0"), QStringLiteral("motor 3 0"), QStringLiteral("motor 4 0"),
    };
    EXPECT_EQ(box.motorLines(), expected);
}

// The adapter goes while the program waits in a loop: every read fails from then on,
// which the loop's input test takes as "all inputs set" (IF_ERROR's low bits), so the
// run ends by itself without a crash or a hang.
TEST_F(KelvorRunSerial, HangUpWhileAProgramRuns)
{
    const QString program = writeProgram("INIT COM1\r\n"
                                         "MOTOR 1 LINKS\r\n"
                                         "WIEDERHOLE SOLANGE\r\n"
                                         "DELAY 20\r\n"
                                         "BIS E 1\r\n"
                                         "MOTOR 1 AUS\r\n"
                                         "CLOSE\r\n");
    Emulator box;
    ASSERT_FALSE(box.path().isEmpty());
    QProcess process;
    start(process, {QStringLiteral("--events"), QStringLiteral("--port"), QStringLiteral("COM1=") + box.path(), program});
    ASSERT_TRUE(process.waitForStarted(5000));
    ASSERT_EQ(box.waitForLine(QStringLiteral("motor ")), QStringLiteral("motor 1 1"));
    EXPECT_EQ(process.state(), QProcess::Running) << "the loop waits for E1";
    box.send("fault hangup\n");
    EXPECT_EQ(box.waitForLine(QStringLiteral("hangup")), QStringLiteral("hangup"));
    const RunResult result = finish(process, 5000);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("# Interpret Stopp"))) << result.out.toStdString();
    EXPECT_TRUE(result.err.endsWith(QStringLiteral("clear\nclose\n"))) << result.err.toStdString();
}

// A port this user may not open: kelvor-run says how to get access. Root may open
// everything, so as root the runner is started as user "nobody".
TEST_F(KelvorRunSerial, PermissionProblemGetsAHint)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    char name[64];
    ASSERT_EQ(ptsname_r(master, name, sizeof name), 0);
    const bool root = geteuid() == 0;
    if (!root) {
        ASSERT_EQ(chmod(name, 0), 0);
    }

    const QString program = writeProgram("INIT COM1\r\nCLOSE\r\n");
    // "nobody" must be able to read the program.
    chmod(QFile::encodeName(dir.path()).constData(), 0755);
    chmod(QFile::encodeName(program).constData(), 0644);

    QProcess process;
    if (root) {
        process.setChildProcessModifier([] {
            if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
                _exit(125);
        });
    }
    start(process, {QStringLiteral("--events"), QStringLiteral("--port"), QStringLiteral("COM1=") + QString::fromLatin1(name),
                    program});
    if (!process.waitForStarted(5000))
        GTEST_SKIP() << "kelvor-run cannot be started as an unprivileged user from this build folder";
    const RunResult result = finish(process);
    close(master);
    if (root && (result.status == 125 || result.status == 126 || result.status == 127))
        GTEST_SKIP() << "kelvor-run cannot run as user nobody here (status " << result.status << ")";
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("open COM1 failed\nbox "))) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("kelvor-run: Keine Berechtigung für ") + QString::fromLatin1(name)))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("sudo usermod -a -G "))) << result.err.toStdString();
}

}  // namespace
