// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The example programs as files: program-file format (code page 1252, CR LF after
// every line), a leading comment, and lines that stay whole in the editor and split
// into the intended words.

#include "files/program_codec.h"
#include "files/program_file.h"
#include "tests/tools/examples/examples.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace kelvor {
namespace {

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

TEST(ExampleFiles, TheFolderHoldsExactlyTheListedExamples)
{
    QStringList listed;
    for (const char* file : test::kExampleFiles)
        listed << QString::fromLatin1(file);
    listed.sort();
    QStringList found = QDir(test::examplesDir()).entryList({QStringLiteral("*.ffl")}, QDir::Files, QDir::Name);
    EXPECT_EQ(found, listed) << "every example needs its entry in examples.h";
    for (const char* file : test::kExampleFiles) {
        EXPECT_TRUE(std::any_of(test::kExampleRuns.begin(), test::kExampleRuns.end(),
                                [file](const test::ExampleRun& run) { return std::string_view(run.file) == file; }))
            << file << " has no run with an expected protocol in examples.h";
    }
}

class ExampleFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ExampleFile, IsAProgramFileInCodePage1252WithCrLf)
{
    const QByteArray bytes = readBytes(test::examplePath(GetParam()));
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            EXPECT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "CR without LF at byte " << i;
        } else if (c == '\n') {
            EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << "LF without CR at byte " << i;
        }
        EXPECT_NE(c, '\x1A') << "Ctrl+Z would end the file at byte " << i;
        EXPECT_NE(c, '\t') << "a tab is no separator, at byte " << i;
    }
    // What the program reads back is written again byte for byte.
    QByteArray again;
    int badLine = -1;
    ASSERT_TRUE(encodeProgram(decodeProgram(bytes), &again, &badLine)) << badLine;
    EXPECT_EQ(again, bytes);
}

TEST_P(ExampleFile, LinesAreShortSingleBlankedAndStartWithAComment)
{
    const QStringList lines = readProgramFile(test::examplePath(GetParam()));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.front().startsWith(QStringLiteral("# "))) << lines.front().toStdString();
    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        SCOPED_TRACE(line.toStdString());
        // The editor wraps long lines into two program lines.
        EXPECT_LE(line.size(), test::kMaxLineChars) << "line " << i;
        // A doubled, leading or trailing blank changes how the line splits into words.
        EXPECT_FALSE(line.contains(QStringLiteral("  ")));
        EXPECT_FALSE(line.startsWith(u' '));
        EXPECT_FALSE(line.endsWith(u' '));
    }
}

TEST_P(ExampleFile, DrivesTheBoxOnlyBetweenInitAndClose)
{
    const QStringList lines = readProgramFile(test::examplePath(GetParam()));
    static const QRegularExpression usesBox(QStringLiteral("^(MOTOR|WENN (NICHT )?E|BIS (NICHT )?E )"));
    const bool drives = !lines.filter(usesBox).isEmpty();
    const qsizetype init = lines.indexOf(QStringLiteral("INIT COM1"));
    if (!drives) {
        EXPECT_EQ(init, -1);
        return;
    }
    ASSERT_NE(init, -1);
    for (qsizetype i = 0; i < init; ++i)
        EXPECT_TRUE(lines[i].startsWith(QStringLiteral("# "))) << "before INIT: " << lines[i].toStdString();
    EXPECT_EQ(lines.back(), QStringLiteral("CLOSE"));
    // Motors are switched off by the program itself, so that the next INIT does not
    // start them again.
    for (int motor = 1; motor <= 4; ++motor) {
        const QString prefix = QStringLiteral("MOTOR %1 ").arg(motor);
        const QStringList commands = lines.filter(QRegularExpression(QStringLiteral("^") + prefix));
        if (!commands.isEmpty()) {
            EXPECT_EQ(commands.back(), prefix + QStringLiteral("AUS"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleFile, ::testing::ValuesIn(test::kExampleFiles), test::fileTestName);

}  // namespace
}  // namespace kelvor
