// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Random input for the program file reader: thousands of byte strings, many of them
// made mostly of CR, LF and Ctrl+Z. The reader must agree with a plain byte-by-byte
// reading of the rules, never crash, and what it reads must save and read back alike.

#include "files/program_codec.h"
#include "files/program_file.h"
#include "tests/support/qt_print.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kelvor {
namespace {

// The reading rules one byte at a time, as slow and plain as possible.
QStringList referenceDecode(const QByteArray& bytes)
{
    QStringList lines;
    QString current;
    bool lineOpen = true;  // a line has started that no CR has ended yet
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char b = bytes[i];
        if (b == '\x1A')
            break;
        if (b == '\r') {
            lines.append(current);
            current.clear();
            lineOpen = false;
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
            continue;
        }
        current.append(cp1252ToUnicode(static_cast<unsigned char>(b)));
        lineOpen = true;
    }
    if (lineOpen && (!current.isEmpty() || lines.isEmpty()))
        lines.append(current);
    return lines;
}

struct Alphabet {
    const char* name;
    std::vector<unsigned char> bytes;  // empty: all 256 values
};

const std::vector<Alphabet> kAlphabets = {
    {"any byte", {}},
    {"line ends and Ctrl+Z", {'\r', '\n', 0x1A, 'A'}},
    {"line ends, Ctrl+Z, C1 and high bytes", {'\r', '\n', '\r', '\n', 0x1A, 'z', ' ', 0x80, 0x81, 0x9F, 0xA0, 0xFF, 0}},
    {"no Ctrl+Z", {'\r', '\n', 'M', ' ', 0xE4, 0x80}},
};

QByteArray randomBytes(std::mt19937& random, const Alphabet& alphabet)
{
    std::uniform_int_distribution<int> length(0, 120);
    std::uniform_int_distribution<int> any(0, 255);
    std::uniform_int_distribution<size_t> pick(0, alphabet.bytes.empty() ? 0 : alphabet.bytes.size() - 1);
    QByteArray bytes(length(random), Qt::Uninitialized);
    for (char& b : bytes)
        b = char(alphabet.bytes.empty() ? any(random) : alphabet.bytes[pick(random)]);
    return bytes;
}

TEST(ProgramFileRandom, ReaderAgreesWithTheRulesAndRoundTrips)
{
    std::mt19937 random(20010101);
    for (const Alphabet& alphabet : kAlphabets) {
        for (int n = 0; n < 3000; ++n) {
            const QByteArray bytes = randomBytes(random, alphabet);
            SCOPED_TRACE(::testing::PrintToString(bytes));
            const QStringList lines = decodeProgram(bytes);
            ASSERT_EQ(lines, referenceDecode(bytes)) << alphabet.name << " #" << n;
            ASSERT_FALSE(lines.isEmpty());

            // What was read can always be saved, and reads back as the same lines.
            QByteArray saved;
            int badLine = -1;
            ASSERT_TRUE(encodeProgram(lines, &saved, &badLine)) << "line " << badLine;
            ASSERT_EQ(decodeProgram(saved), lines);

            // A file as we write it (no Ctrl+Z, every line ended by CR LF, no other
            // CR) comes back byte for byte.
            const bool ours = !bytes.contains('\x1A') && bytes.endsWith("\r\n")
                              && bytes.count('\r') == bytes.count("\r\n");
            if (ours) {
                ASSERT_EQ(saved, bytes);
            }
        }
    }
}

// Lines from a palette that includes characters a file cannot hold: either the save
// is refused and names the first such line, or the lines read back unchanged.
TEST(ProgramFileRandom, WriterRefusesOrRoundTrips)
{
    const std::u16string palette = u"AZaz09 #;<>\"\n\r\x1A\x00\u00e4\u00df\u20ac\u0178\u0081\u2713\u0141\uFFFD";
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> lineCount(1, 12);
    std::uniform_int_distribution<int> lineLength(0, 10);
    std::uniform_int_distribution<size_t> pick(0, palette.size() - 1);
    for (int n = 0; n < 5000; ++n) {
        QStringList lines;
        int expectedBad = -1;
        for (int l = lineCount(random); l > 0; --l) {
            QString line;
            for (int c = lineLength(random); c > 0; --c)
                line.append(QChar(palette[pick(random)]));
            char byte;
            for (QChar c : line) {
                const bool fits = unicodeToCp1252(c, &byte) && byte != '\r' && byte != '\x1A';
                if (!fits && expectedBad < 0)
                    expectedBad = int(lines.size());
            }
            lines.append(line);
        }
        SCOPED_TRACE(::testing::PrintToString(lines));
        QByteArray bytes;
        int badLine = -1;
        const bool saved = encodeProgram(lines, &bytes, &badLine);
        ASSERT_EQ(saved, expectedBad < 0);
        if (saved) {
            ASSERT_EQ(decodeProgram(bytes), lines);
        } else {
            ASSERT_EQ(badLine, expectedBad);
        }
    }
}

// The file reader on random files, including its handling of sizes around the first
// read's buffer.
TEST(ProgramFileRandom, FilesOfRandomBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zufall.ffl"));
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> any(0, 255);
    for (int n = 0; n < 300; ++n) {
        QByteArray bytes = randomBytes(random, kAlphabets[n % kAlphabets.size()]);
        if (n % 50 == 0)
            bytes = QByteArray(70000 + n, 'x') + bytes;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        ASSERT_EQ(readProgramFile(path), referenceDecode(bytes)) << "#" << n;
    }
}

}  // namespace
}  // namespace kelvor
