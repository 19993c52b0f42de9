// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <vector>

namespace kelvor::test {

// A golden program of tests/golden: NAME.ffl, a program file as the window saves it,
// and NAME.expected, the protocol that a run of it writes (tests/README.md describes
// the format). The interpreter's tests run it in-process, the runner's tests through
// kelvor-run; both compare the same protocol.
struct GoldenProgram {
    QString name;
    QString path;        // of NAME.ffl
    QStringList lines;   // the program lines, decoded as every program file is
    QString inputs;      // "@inputs": the words of successive input readings, as --inputs takes them
    std::vector<uint32_t> inputWords;  // the same as numbers
    std::map<int, int32_t> counters;   // "@counters": Z1–Z9 after the run; unnamed ones are 0
    QStringList protocol;              // every line the run writes, frame included
};

// The names of every golden program, sorted.
QStringList goldenNames();

// Reads the golden program [name]; nullopt with [error] set when a file is missing or
// a setting is malformed.
std::optional<GoldenProgram> readGolden(const QString& name, QString* error);

// [name] as a test name: letters, digits and underscores only.
std::string goldenTestName(const QString& name);

}  // namespace kelvor::test
