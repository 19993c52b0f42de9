// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/golden.h"

#include "files/program_codec.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

namespace kelvor::test {

namespace {

// Loads golden programs from the directory fixed at build time by KELVOR_GOLDEN_DIR. readGolden
// reads NAME.ffl and NAME.expected through readFile, decodes the program, and hands each leading
// "@" line of the expected file to readSetting; the protocol starts at the first line without "@".
// goldenNames lists the names by stripping ".ffl" from each file name, and goldenTestName turns a
// name into an identifier for GoogleTest.
QString goldenDir()
{
    return QStringLiteral(KELVOR_GOLDEN_DIR);
}

bool readFile(const QString& path, QByteArray* bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    *bytes = file.readAll();
    return true;
}

// Reads the setting [line] ("@inputs …", "@counters …") into [golden].
bool readSetting(const QString& line, GoldenProgram* golden, QString* error)
{
    const QString key = line.section(u' ', 0, 0);
    const QStringList values = line.section(u' ', 1).split(u' ', Qt::SkipEmptyParts);
    // "@inputs" takes exactly one value, a comma-separated list. toUInt with base 0 also reads
    // prefixed numbers, so "0x01,3" gives the words 1 and 3. If a word does not parse, the words
    // before it stay in inputWords.
    if (key == u"@inputs" && values.size() == 1) {
        golden->inputs = values[0];
        for (const QString& word : golden->inputs.split(u',')) {
            bool ok = false;
            golden->inputWords.push_back(word.toUInt(&ok, 0));
            if (!ok) {
                *error = QStringLiteral("not an input word: ") + word;
                return false;
            }
        }
        return true;
    }
    if (key == u"@counters" && !values.isEmpty()) {
        for (const QString& value : values) {
            // Zk=N with k from 1 to 9.
            const int k = value.size() > 3 && value[0] == u'Z' && value[2] == u'=' ? value[1].digitValue() : -1;
            bool ok = false;
            const int32_t n = value.mid(3).toInt(&ok);
            if (k < 1 || !ok) {
                *error = QStringLiteral("not a counter value: ") + value;
                return false;
            }
            // If a counter is named twice, its last value wins.
            golden->counters[k] = n;
        }
        return true;
    }
    *error = QStringLiteral("unknown setting: ") + line;
    return false;
}

}  // namespace

QStringList goldenNames()
{
    QStringList names;
    for (const QString& file : QDir(goldenDir()).entryList({QStringLiteral("*.ffl")}, QDir::Files, QDir::Name))
        names << file.chopped(4);
    return names;
}

std::optional<GoldenProgram> readGolden(const QString& name, QString* error)
{
    GoldenProgram golden;
    golden.name = name;
    golden.path = goldenDir() + u'/' + name + QStringLiteral(".ffl");
    QByteArray program;
    QByteArray expected;
    if (!readFile(golden.path, &program, error)
        || !readFile(goldenDir() + u'/' + name + QStringLiteral(".expected"), &expected, error))
        return std::nullopt;
    golden.lines = decodeProgram(program);
    QStringList lines = QString::fromUtf8(expected).split(u'\n');
    // A final newline splits into an empty last element, which is dropped here so that it does not
    // become a protocol line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    qsizetype first = 0;
    for (; first < lines.size() && lines[first].startsWith(u'@'); ++first) {
        if (!readSetting(lines[first], &golden, error)) {
            *error = name + QStringLiteral(".expected: ") + *error;
            return std::nullopt;
        }
    }
    golden.protocol = lines.mid(first);
    return golden;
}

std::string goldenTestName(const QString& name)
{
    std::string id;
    for (const QChar c : name)
        id += c.isLetterOrNumber() && c.unicode() < 0x80 ? char(c.unicode()) : '_';
    return id;
}

}  // namespace kelvor::test
