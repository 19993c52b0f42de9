// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// kelvor-run: runs a program file once on the simulated interface box and writes its
// run protocol to standard output. The program's main() is runMain(); tests may call
// parseArguments() (options.h) and run() in-process.

#include "options.h"

#include <cstdio>

namespace kelvor::runner {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitConversionError = 1;
constexpr int kExitUsageOrFile = 2;
constexpr int kExitLimit = 3;  // a bound given on the command line was reached
constexpr int kExitLost = 4;   // the open interface box was lost during the run
constexpr int kExitScene = 5;  // the scene of --model crashed or a motor in it jammed
constexpr int kExitTrace = 6;  // the run went well, but its trace could not be saved

// Runs the program of [options] once, as the start button would; protocol lines go to
// [out], events and error messages to [err]. Returns the exit status.
int run(const Options& options, std::FILE* out, std::FILE* err);

// The whole program: arguments, run, exit status.
int runMain(int argc, char** argv);

}  // namespace kelvor::runner
