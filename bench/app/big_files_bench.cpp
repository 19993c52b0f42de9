// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Figures for program files at the size limit, measured on the offscreen platform:
//   - "Laden" and "Speichern" of a 16 MB file in the window (read, decode, put into the
//     editor; take the displayed lines, encode, write): lines as programs have them,
//     short lines that the editor wraps, and 255 long lines;
//   - the peak memory (maximum resident set) of kelvor-run on a 16 MB file and on a
//     1 GB file, which it refuses.
// Run: cmake --build <dir> --target bench_big_files

#include "files/file_error.h"
#include "files/program_file.h"
#include "app/window/editor_source.h"
#include "app/window/file_commands.h"
#include "app/window/fischer_main.h"
#include "driver/driver.h"
#include "simulation/simulated_box.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace kelvor;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A file of [lines] lines that add up to just under the size limit; each line begins
// with [start].
QByteArray makeFile(qsizetype lines, const char* start = "")
{
    const qsizetype lineSize = (kMaxProgramFileSize - 2 * lines) / lines;
    QByteArray line(start);
    // Words, so that the editor may wrap long lines between them.
    while (line.size() < lineSize)
        line.append("MOTOR 1 LINKS ");
    line.truncate(lineSize);
    QByteArray bytes;
    bytes.reserve(kMaxProgramFileSize);
    for (qsizetype i = 0; i < lines; ++i)
        bytes.append(line).append("\r\n");
    return bytes;
}

void loadAndSave(TFischerMain& window, const QString& dir, const char* what, qsizetype lines)
{
    const QString path = dir + QStringLiteral("/gross.ffl");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(makeFile(lines));
    }
    const Clock::time_point read = Clock::now();
    readProgramFile(path);
    const double readMs = msSince(read);
    const Clock::time_point load = Clock::now();
    window.loadFile(path);
    const double loadMs = msSince(load);

    const Clock::time_point save = Clock::now();
    const QStringList shown = window.program().lines();
    const double linesMs = msSince(save);
    writeProgramFile(dir + QStringLiteral("/kopie.ffl"), shown);
    const double saveMs = msSince(save);
    std::printf("%-24s %7lld lines in the file: Laden %6.0f ms (reading %4.0f), Speichern %6.0f ms (taking the "
                "lines %6.0f); %lld displayed lines, %.1f MB saved\n",
                what, static_cast<long long>(lines), loadMs, readMs, saveMs, linesMs,
                static_cast<long long>(shown.size()),
                double(QFileInfo(dir + QStringLiteral("/kopie.ffl")).size()) / (1 << 20));
}

// kelvor-run's peak memory in MB on [file], and how long it took.
void runnerPeak(const char* runner, const QString& file, const char* what)
{
    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(runner, runner, "--virtual-time", QFile::encodeName(file).constData(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    std::printf("kelvor-run on %-36s exit %d after %6.0f ms, peak memory %.1f MB\n", what, WEXITSTATUS(status),
                msSince(start), double(usage.ru_maxrss) / 1024.0);
}

}  // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir dir;
    // kelvor-run first: a child inherits the peak memory of the process it was forked
    // from, so this one must still be small.
    std::printf("== kelvor-run ==\n");
    const QString big = dir.filePath(QStringLiteral("gross.ffl"));
    const QString huge = dir.filePath(QStringLiteral("riesig.ffl"));
    const auto writeFile = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            std::printf("cannot write %s\n", qPrintable(path));
    };
    writeFile(big, makeFile(255));
    runnerPeak(KELVOR_RUN_BINARY, big, "a 16 MB file of 255 long lines");
    writeFile(big, makeFile(255, "# "));
    runnerPeak(KELVOR_RUN_BINARY, big, "255 long comments (each one echoed)");
    writeFile(big, makeFile(kMaxProgramFileSize / 29));
    runnerPeak(KELVOR_RUN_BINARY, big, "a 16 MB file of short lines");
    {
        QFile file(huge);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(1) << 30))
            std::printf("cannot make the sparse 1 GB file\n");
    }
    runnerPeak(KELVOR_RUN_BINARY, huge, "a 1 GB file (refused)");
    QFile::remove(huge);
    QFile::remove(big);

    QApplication app(argc, argv);
    simulation::SimulatedBox box;
    driver::Driver driver(box);
    TFischerMain window(driver);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::printf("the window was not shown\n");

    std::printf("\n== 16 MB program files in the window ==\n");
    loadAndSave(window, dir.path(), "program lines (13 bytes)", kMaxProgramFileSize / 15);
    loadAndSave(window, dir.path(), "short lines (27 bytes)", kMaxProgramFileSize / 29);
    loadAndSave(window, dir.path(), "255 long lines (66 kB)", 255);
    return 0;
}
