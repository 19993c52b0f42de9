// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How long loading and saving a program file of several megabytes takes, so one can
// judge whether the window stalls for more than a moment. Figures: time per round and
// MB/s of file bytes. The editor's own time to take the lines is not included.

#include "files/program_codec.h"
#include "files/program_file.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr qsizetype kFileSize = 8 << 20;

// A file of about [size] bytes made of [line] repeated, each ended by CR LF.
QByteArray makeFile(const QByteArray& line, qsizetype size = kFileSize)
{
    QByteArray bytes;
    bytes.reserve(size + line.size() + 2);
    while (bytes.size() < size)
        bytes.append(line).append("\r\n");
    return bytes;
}

const QByteArray& shortAsciiLines()
{
    static const QByteArray bytes = makeFile("MOTOR 1 LINKS  # und weiter");
    return bytes;
}

const QByteArray& longLines()
{
    static const QByteArray bytes = makeFile(QByteArray(1 << 20, 'x'));
    return bytes;
}

const QByteArray& cp1252Lines()
{
    // Umlauts (Latin-1 range) and typographic quotes and the euro (0x80-0x9F).
    static const QByteArray bytes = makeFile("# Z\xE4hler \x84gr\xF6\xDF\x65r\x93 kostet 5 \x80");
    return bytes;
}

const QByteArray& lfOnlyLines()
{
    // LF-only line ends: the whole file is one line.
    static const QByteArray bytes = QByteArray(shortAsciiLines()).replace("\r\n", "\n");
    return bytes;
}

// The reader as it was before: one character appended at a time. Kept here only as
// the yardstick for the figures.
QStringList decodeByCharacter(const QByteArray& bytes)
{
    const qsizetype ctrlZ = bytes.indexOf('\x1A');
    const qsizetype n = ctrlZ < 0 ? bytes.size() : ctrlZ;
    QStringList lines;
    QString current;
    bool ended = false;
    for (qsizetype i = 0; i < n; ++i) {
        const char b = bytes[i];
        if (b == '\r') {
            lines.append(current);
            current.clear();
            if (i + 1 < n && bytes[i + 1] == '\n')
                ++i;
            ended = true;
            continue;
        }
        current.append(kelvor::cp1252ToUnicode(static_cast<unsigned char>(b)));
        ended = false;
    }
    if (!ended || lines.isEmpty())
        lines.append(current);
    return lines;
}

void report(benchmark::State& state, const QByteArray& bytes, qsizetype lines)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes.size());
    state.counters["MB"] = double(bytes.size()) / (1 << 20);
    state.counters["lines"] = double(lines);
}

template <const QByteArray& (*File)()>
void Decode(benchmark::State& state)
{
    const QByteArray& bytes = File();
    qsizetype lines = 0;
    for (auto _ : state) {
        const QStringList decoded = kelvor::decodeProgram(bytes);
        lines = decoded.size();
        benchmark::DoNotOptimize(decoded.constData());
    }
    report(state, bytes, lines);
}

template <const QByteArray& (*File)()>
void DecodeByCharacter(benchmark::State& state)
{
    const QByteArray& bytes = File();
    qsizetype lines = 0;
    for (auto _ : state) {
        const QStringList decoded = decodeByCharacter(bytes);
        lines = decoded.size();
        benchmark::DoNotOptimize(decoded.constData());
    }
    report(state, bytes, lines);
}

template <const QByteArray& (*File)()>
void Encode(benchmark::State& state)
{
    const QStringList lines = kelvor::decodeProgram(File());
    QByteArray bytes;
    for (auto _ : state) {
        int badLine = -1;
        kelvor::encodeProgram(lines, &bytes, &badLine);
        benchmark::DoNotOptimize(bytes.constData());
    }
    report(state, bytes, lines.size());
}

// Loading as the window does it: read the file from the (cached) disk and decode it.
template <const QByteArray& (*File)()>
void ReadFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gross.ffl"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(File()) != File().size()) {
        state.SkipWithError("cannot write the test file");
        return;
    }
    file.close();
    qsizetype lines = 0;
    for (auto _ : state) {
        const QStringList read = kelvor::readProgramFile(path);
        lines = read.size();
        benchmark::DoNotOptimize(read.constData());
    }
    report(state, File(), lines);
}

// Saving: encode, write a temporary file, sync it to the disk, and rename it.
template <const QByteArray& (*File)()>
void WriteFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("gross.ffl"));
    const QStringList lines = kelvor::decodeProgram(File());
    for (auto _ : state)
        kelvor::writeProgramFile(path, lines);
    report(state, File(), lines.size());
}

}  // namespace

BENCHMARK(Decode<shortAsciiLines>)->Name("decode/short ASCII lines")->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeByCharacter<shortAsciiLines>)->Name("decode by character (old)/short ASCII lines")->Unit(benchmark::kMillisecond);
BENCHMARK(Decode<cp1252Lines>)->Name("decode/umlauts and 0x80-0x9F")->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeByCharacter<cp1252Lines>)->Name("decode by character (old)/umlauts and 0x80-0x9F")->Unit(benchmark::kMillisecond);
BENCHMARK(Decode<longLines>)->Name("decode/1 MB lines")->Unit(benchmark::kMillisecond);
BENCHMARK(Decode<lfOnlyLines>)->Name("decode/LF only, one line")->Unit(benchmark::kMillisecond);
BENCHMARK(Encode<shortAsciiLines>)->Name("encode/short ASCII lines")->Unit(benchmark::kMillisecond);
BENCHMARK(Encode<cp1252Lines>)->Name("encode/umlauts and 0x80-0x9F")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFile<shortAsciiLines>)->Name("readProgramFile/short ASCII lines")->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFile<cp1252Lines>)->Name("readProgramFile/umlauts and 0x80-0x9F")->Unit(benchmark::kMillisecond);
BENCHMARK(WriteFile<shortAsciiLines>)->Name("writeProgramFile/short ASCII lines")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
