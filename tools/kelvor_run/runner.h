// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// kelvor-run: runs a program file once on the simulated interface box and writes its
// run protocol to standard output. The program's main() is runMain(); tests may call
// parseArguments() and run() in-process.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace kelvor::runner {

struct Options {
    QString programPath;
    std::vector<uint32_t> inputs;  // successive input words; empty: always 0
    bool virtualTime = false;      // waits take no real time
    bool events = false;           // effects on the outside world to standard error
    QStringList portMappings;      // "COMn=DEVICE" or "COMn=SIM"
};

enum class Parsed { Run, Help, Error };

// Parses the command-line arguments after the program name into [options]. On an
// error [error] says what was wrong.
Parsed parseArguments(const QStringList& args, Options* options, QString* error);

// Parses "W1,W2,…": decimal or 0x-hexadecimal 32-bit words.
bool parseInputWords(const QString& text, std::vector<uint32_t>* words);

QString usageText();
QString helpText();

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitConversionError = 1;
constexpr int kExitUsageOrFile = 2;

// Runs the program of [options] once, as the start button would; protocol lines go to
// [out], events and error messages to [err]. Returns the exit status.
int run(const Options& options, std::FILE* out, std::FILE* err);

// The whole program: arguments, run, exit status.
int runMain(int argc, char** argv);

}  // namespace kelvor::runner
