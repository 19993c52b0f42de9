// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// kelvor-run on a serial port: the box emulator program stands in for the box.

#include "emulator_process.h"
#include "tests/support/pty_pair.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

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
            run.out = QString::fromUtf8(process.readAllStandardOutput());
            run.err = QString::fromUtf8(process.readAllStandardError());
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

// The box goes while the program reads E1 in a loop without pause, so a reading of
// the loop end is what meets the missing box: the run does not take the failed
// reading for inputs; it says where it lost the box, ends like the end of the program
// with every motor command off, and kelvor-run exits with status 4.
TEST_F(KelvorRunSerial, LostBoxEndsTheRun)
{
    struct Row {
        const char* name;
        const char* fault;  // the emulator command that loses the box
        const char* reason;
    };
    const Row rows[] = {
        {"unplugged", "fault hangup\n", "abgerissen"},
        {"power off", "power off\n", "antwortet nicht mehr"},
    };
    const QString program = writeProgram("INIT COM1\r\n"
                                         "MOTOR 1 LINKS\r\n"
                                         "WIEDERHOLE SOLANGE\r\n"
                                         "BIS E 1\r\n"
                                         "MOTOR 1 AUS\r\n"
                                         "CLOSE\r\n");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Emulator box;
        ASSERT_FALSE(box.path().isEmpty());
        QProcess process;
        start(process, {QStringLiteral("--events"), QStringLiteral("--port"), QStringLiteral("COM1=") + box.path(), program});
        ASSERT_TRUE(process.waitForStarted(5000));
        ASSERT_EQ(box.waitForLine(QStringLiteral("motor ")), QStringLiteral("motor 1 1"));
        EXPECT_EQ(process.state(), QProcess::Running) << "the loop waits for E1";
        box.send(row.fault);
        const RunResult result = finish(process, 5000);
        EXPECT_EQ(result.status, 4) << result.err.toStdString();
        const QStringList out = result.out.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_GE(out.size(), 2);
        EXPECT_TRUE(out[out.size() - 2].startsWith(QStringLiteral("# Verbindung zum Interface verloren in Zeile ")))
            << result.out.toStdString();
        EXPECT_EQ(out.last(), QStringLiteral("# Interpret Stopp"));
        EXPECT_FALSE(result.out.contains(QStringLiteral("Ende der Schleife"))) << "E1 was never read as set";
        const QStringList err = result.err.split(u'\n', Qt::SkipEmptyParts);
        EXPECT_TRUE(err.contains(QStringLiteral("serial lost"))) << result.err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("lost"))) << result.err.toStdString();
        EXPECT_LT(err.indexOf(QStringLiteral("serial lost")), err.indexOf(QStringLiteral("lost")));
        EXPECT_TRUE(result.err.contains(QStringLiteral("kelvor-run: Verbindung zum Interface verloren: ")))
            << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QString::fromUtf8(row.reason))) << result.err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("close"))) << "the program's CLOSE never ran";
        if (QString::fromUtf8(row.fault).startsWith(u"power")) {
            // Two exchanges in a row without an answer lose the box.
            EXPECT_EQ(err.filter(QStringLiteral("serial timeout")).size(), 2) << result.err.toStdString();
        }
    }
}

// Single broken answers are shown on the event lines and cost the run nothing: the
// line is resynchronised and the next reading is right.
TEST_F(KelvorRunSerial, BrokenAnswersAreSeenOnTheEventLines)
{
    const QString program = writeProgram("INIT COM1\r\n"
                                         "WIEDERHOLE SOLANGE\r\n"
                                         "DELAY 20\r\n"
                                         "BIS E 1\r\n"
                                         "CLOSE\r\n");
    Emulator box;
    ASSERT_FALSE(box.path().isEmpty());
    QProcess process;
    start(process, {QStringLiteral("--events"), QStringLiteral("--port"), QStringLiteral("COM1=") + box.path(), program});
    ASSERT_TRUE(process.waitForStarted(5000));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    box.send("fault noanswer\n");
    ASSERT_TRUE(box.sync());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    box.send("fault garbage\n");
    ASSERT_TRUE(box.sync());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    box.send("inputs 1\n");
    const RunResult result = finish(process, 5000);
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    const QStringList serial = result.err.split(u'\n').filter(QRegularExpression(QStringLiteral("^serial ")));
    EXPECT_EQ(serial, (QStringList{"serial timeout", "serial resync", "serial surplus", "serial resync"}))
        << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("# Interpret Stopp")));
}

// However kelvor-run ends, the last frame the box gets has every motor off: not only
// after CLOSE, also at a normal end without it, a conversion error, SIGINT, SIGTERM,
// SIGHUP (in a wait or in a loop that never waits) and a reader that stops reading.
TEST_F(KelvorRunSerial, EveryEndLeavesTheMotorsOff)
{
    struct Row {
        const char* name;
        QByteArray program;
        int signal;   // sent once motor 1 runs; 0: none
        bool piped;   // standard output through "head -2"
    };
    const QByteArray waits = "INIT COM1\r\nMOTOR 1 LINKS\r\nMOTOR 3 RECHTS\r\nDELAY 30000\r\n";
    const QByteArray busy = "INIT COM1\r\nMOTOR 1 LINKS\r\nWIEDERHOLE SOLANGE\r\nINC Z1 1\r\nBIS Z1= -1\r\n";
    const Row rows[] = {
        {"normal end without CLOSE", "INIT COM1\r\nMOTOR 1 LINKS\r\nDELAY 50\r\n", 0, false},
        {"conversion error", "INIT COM1\r\nMOTOR 1 LINKS\r\nDELAY 50\r\nSETZE Z1 = x\r\n", 0, false},
        {"SIGINT in a wait", waits, SIGINT, false},
        {"SIGTERM in a wait", waits, SIGTERM, false},
        {"SIGHUP in a wait", waits, SIGHUP, false},
        {"SIGTERM in a busy loop", busy, SIGTERM, false},
        {"reader gone", "INIT COM1\r\nMOTOR 1 LINKS\r\nWIEDERHOLE SOLANGE\r\nQUATSCH\r\nDELAY 10\r\nBIS E 1\r\n", 0,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString program = writeProgram(row.program);
        Emulator box({QStringLiteral("--frames")});
        ASSERT_FALSE(box.path().isEmpty());
        const QStringList args = {QStringLiteral("--port"), QStringLiteral("COM1=") + box.path(), program};
        QProcess process;
        if (row.piped) {
            QStringList quoted;
            for (const QString& arg : QStringList{QStringLiteral(KELVOR_RUN_PATH)} + args)
                quoted << u'\'' + arg + u'\'';
            process.start(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"), quoted.join(u' ') + QStringLiteral(" | head -2")});
            process.closeWriteChannel();
        } else {
            start(process, args);
        }
        ASSERT_TRUE(process.waitForStarted(5000));
        ASSERT_EQ(box.waitForLine(QStringLiteral("motor ")), QStringLiteral("motor 1 1"));
        if (row.signal != 0)
            ::kill(pid_t(process.processId()), row.signal);
        const RunResult result = finish(process, 5000);
        EXPECT_NE(result.status, -1) << "kelvor-run did not end";
        if (row.piped) {
            EXPECT_EQ(result.out.count(u'\n'), 2) << result.out.toStdString();
        }
        ASSERT_TRUE(box.settle());
        const QStringList frames = box.seen().filter(QRegularExpression(QStringLiteral("^frame ")));
        ASSERT_FALSE(frames.isEmpty());
        EXPECT_EQ(frames.last(), QStringLiteral("frame C1 00")) << frames.join(u'\n').toStdString();
        EXPECT_FALSE(box.seen().contains(QStringLiteral("hangup")));
    }
}

// A port this user may not open: kelvor-run says how to get access. Root may open
// everything, so as root the runner is started as user "nobody".
TEST_F(KelvorRunSerial, PermissionProblemGetsAHint)
{
    const kelvor::test::PtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.error();
    const char* const name = pty.slavePath();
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
    if (root && (result.status == 125 || result.status == 126 || result.status == 127))
        GTEST_SKIP() << "kelvor-run cannot run as user nobody here (status " << result.status << ")";
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(result.err.startsWith(QStringLiteral("open COM1 failed\nbox "))) << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("kelvor-run: Keine Berechtigung für ") + QString::fromLatin1(name)))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains(QStringLiteral("sudo usermod -a -G "))) << result.err.toStdString();
}

}  // namespace
