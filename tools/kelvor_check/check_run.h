// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// kelvor-check: checks program files against a task and writes the reports. The
// program's main() is runMain(); tests may call run() in-process.

#include "check_options.h"

#include <cstdio>

namespace kelvor::checktool {

constexpr int kExitAllPassed = 0;
constexpr int kExitSomeFailed = 1;
constexpr int kExitUsageOrFile = 2;

// The program files that [programs] (files and folders) name: a folder gives its
// *.ffl files, sorted by name. A name that is neither goes to [missing].
QStringList programFiles(const QStringList& programs, QStringList* missing);

// Checks as [options] say; the summary goes to [out], messages to [err]. Returns the
// exit status.
int run(const Options& options, std::FILE* out, std::FILE* err);

int runMain(int argc, char** argv);

}  // namespace kelvor::checktool
