// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Every example program run by kelvor-run with virtual time: its protocol and its
// effects on the box, the speaker and the boxes (--events) against expected/<run>.txt.

#include "tests/tools/examples/examples.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

namespace kelvor {
namespace {

constexpr int kTimeoutMs = 20000;

QStringList expectedLines(const test::ExampleRun& run)
{
    QFile file(QStringLiteral(KELVOR_EXPECTED_DIR "/%1.txt").arg(QLatin1String(run.name)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList outputLines(const QByteArray& output)
{
    QStringList lines = QString::fromUtf8(output).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

class ExampleRunTest : public ::testing::TestWithParam<test::ExampleRun> {};

TEST_P(ExampleRunTest, ProtocolAndEventsAreAsExpected)
{
    const test::ExampleRun& run = GetParam();
    const QStringList expected = expectedLines(run);
    ASSERT_FALSE(expected.isEmpty()) << "no expected/" << run.name << ".txt";

    QStringList args{QStringLiteral("--virtual-time"), QStringLiteral("--events")};
    if (*run.inputs)
        args << QStringLiteral("--inputs") << QString::fromLatin1(run.inputs);
    if (*run.scene)
        args << QString::fromLatin1(run.scene).split(u' ', Qt::SkipEmptyParts);
    args << test::examplePath(run.file);
    QProcess process;
    // Protocol lines (standard output) and events (standard error) are each written
    // and flushed line by line, so one channel keeps their order.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(KELVOR_RUN_PATH), args);
    ASSERT_TRUE(process.waitForStarted(kTimeoutMs)) << process.errorString().toStdString();

    QStringList got;
    if (run.endless) {
        // It would run for ever: compare its first lines, then stop it.
        QByteArray output;
        while (outputLines(output).size() <= expected.size() && process.state() == QProcess::Running
               && process.waitForReadyRead(kTimeoutMs))
            output += process.readAll();
        output += process.readAll();
        EXPECT_EQ(process.state(), QProcess::Running) << "it ended by itself";
        process.kill();
        process.waitForFinished(kTimeoutMs);
        got = outputLines(output).mid(0, expected.size());
    } else {
        ASSERT_TRUE(process.waitForFinished(kTimeoutMs)) << "no end within " << kTimeoutMs << " ms";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), run.exitStatus);
        got = outputLines(process.readAll());
    }
    EXPECT_EQ(got.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleRunTest, ::testing::ValuesIn(test::kExampleRuns), test::runTestName);

}  // namespace
}  // namespace kelvor
