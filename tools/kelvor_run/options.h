// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// kelvor-run's command line: its options, their help and their parsing.

#include "tools/kelvor_run/model_run.h"

#include "driver/port_map.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <vector>

namespace kelvor::runner {

// What the command line asks for, every value parsed once and typed.
struct Options {
    QString programPath;
    std::vector<uint32_t> inputs;  // successive input words; empty: always 0
    bool virtualTime = false;      // waits take no real time
    bool events = false;           // effects on the outside world to standard error
    // Where the program's ports lead: COM1 to COM4 to the simulated box unless --port
    // maps them elsewhere.
    driver::PortMap ports = [] {
        driver::PortMap map;
        map.simulateAll();
        return map;
    }();
    ModelOptions model;            // --model, --fault, --press, --max-ms
    std::vector<int> breakpoints;  // lines 0–255 before which the run pauses (and goes on)
    uint64_t maxLines = 0;         // the run is stopped after this many executed lines; 0: no bound
    QString tracePath;             // --trace: the signal trace goes here (.csv or .vcd); empty: none
};

enum class Parsed { Run, Help, Version, Error };

// Parses the command-line arguments after the program name into [options]. On an
// error [error] says what was wrong; for Help and Version [error] is left alone.
Parsed parseArguments(const QStringList& args, Options* options, QString* error);

// Parses "W1,W2,…": decimal or 0x-hexadecimal input words from 0 to 0xFFFF.
bool parseInputWords(const QString& text, std::vector<uint32_t>* words);

// The short usage line written after an error, the whole --help text and the
// --version text.
QString usageText();
QString helpText();
QString versionText();

}  // namespace kelvor::runner
