// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How long the checker takes for one program against a task of 8 variants and 2
// fault runs, each up to 60 s of model time (lift_60s.json, lift_loop.ffl): what
// "Prüfen" in the window and each program of a class cost. Prints its figures; run:
// <dir>/bench/checker/checker_bench

#include "checker/checker.h"
#include "checker/task_file.h"

#include <QtCore/QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

int main()
{
    using namespace kelvor::checker;
    QString error;
    const std::optional<Task> task = loadTask(QStringLiteral(KELVOR_BENCH_DIR "/lift_60s.json"), &error);
    if (!task) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 2;
    }
    QFile file(QStringLiteral(KELVOR_BENCH_DIR "/lift_loop.ffl"));
    if (!file.open(QIODevice::ReadOnly))
        return 2;
    const QStringList lines = programLines(file.readAll());

    constexpr int kRounds = 7;
    std::vector<double> ms;
    Verdict verdict;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        verdict = checkProgram(*task, lines);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("checker: 1 program, %d runs (%d variants + %zu fault runs, up to %llu s model time each)\n",
                verdict.runs, task->variants, task->faults.size(),
                static_cast<unsigned long long>(task->maxMs / 1000));
    std::printf("  verdict: %d of %zu checks met\n", verdict.passedCount(), verdict.checks.size());
    std::printf("  time per program: median %.1f ms, min %.1f ms, max %.1f ms (%d rounds)\n", ms[kRounds / 2], ms.front(),
                ms.back(), kRounds);
    return 0;
}
