// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What kelvor-check writes: the summary per program, the class's CSV table, JUnit XML
// and the pupils' feedback pages.

#include "checker/checker.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace kelvor::checktool {

// One program of the class and what the checker said of it.
struct ProgramResult {
    QString path;
    std::optional<checker::Verdict> verdict;
    QString problem;  // the file could not be read; no verdict then
};

// Whether a reader of the report sees hidden checks (the teacher) or not (a pupil).
enum class Audience { Pupil, Teacher };

// "3 von 4 Prüfungen erfüllt, 5 von 7 Punkten" with a line per check and, for each
// failure, the variant, the time, the line and the reason.
QString summaryText(const ProgramResult& result, Audience audience);

// One row per program: file, points, maximum, then 1 or 0 for each check (all checks:
// the table is the teacher's).
QByteArray csvTable(const checker::Task& task, const std::vector<ProgramResult>& results);

// A test suite per program, a test case per check and run, the reason as the failure
// message.
QByteArray junitXml(const checker::Task& task, const std::vector<ProgramResult>& results);

// A self-contained HTML page of feedback for one program.
QByteArray htmlPage(const checker::Task& task, const ProgramResult& result, Audience audience);

}  // namespace kelvor::checktool
