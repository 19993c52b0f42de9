// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The checker: runs a program against a task, every variant and every fault run, in
// virtual time, and gives a verdict per check with the reason for each failure.

#include "checker/task.h"
#include "checker/variant_run.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <chrono>
#include <optional>
#include <vector>

namespace kelvor::checker {

// One run the checker makes: a variant (1 to Task::variants) or a fault run.
struct PlannedRun {
    int variant = 1;
    int faultIndex = -1;  // index into Task::faults; -1: a variant run
    RunSetup setup;
};

// Every run of [task] in order: the variants, then the fault runs (on variant 1). The
// same task always gives the same runs: the variants are drawn from its seed.
std::vector<PlannedRun> planRuns(const Task& task);

// Where a check broke.
struct Finding {
    int variant = 1;
    QString fault;        // "M1=blockiert"; empty in a variant run
    uint64_t ms = 0;
    int line = -1;        // the program line running then (0 is the first)
    QString lineText;
    QString reason;       // why, in German
    QString note;         // how the run ended, if early ("Seit 10 s Modellzeit …")
    QStringList lastEvents;
};

struct CheckVerdict {
    enum class State { Passed, Failed, Undecided };
    // The check in one run.
    struct InRun {
        int variant = 1;
        State state = State::Passed;
        QString reason;
    };
    Check check;
    QString fault;  // the fault run the check belongs to; empty: every variant
    State state = State::Passed;
    std::optional<Finding> finding;  // Failed, and Undecided: the first run that says so
    std::vector<InRun> runs;         // every run the check was looked at in
};

struct Verdict {
    std::vector<CheckVerdict> checks;  // the task's checks, then each fault run's
    int points = 0;
    int maxPoints = 0;
    int runs = 0;
    bool passed() const;
    int passedCount() const;
};

struct CheckOptions {
    // Real time one run may take before it is given up.
    std::chrono::milliseconds wallLimit{5000};
};

// Checks the program [lines] against [task]. The lines are only read.
Verdict checkProgram(const Task& task, const QStringList& lines, const CheckOptions& options = {});

// The lines of a program file's [bytes] as the window reads them (code page 1252, CR
// ends a line); only the lines a run can reach, so a huge file costs little.
QStringList programLines(const QByteArray& bytes);

}  // namespace kelvor::checker
