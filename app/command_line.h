// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace kelvor {

// What the command line asks for:
//   kelvor [--simulate] [--port COMn=DEVICE]... [FILE.ffl]
// plus --help and --version.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // COM1 to COM4 lead to the simulated box.
    bool simulate = false;
    // "NAME=TARGET" mappings for the driver's port map, in the order given.
    QStringList portMappings;
    // The program file to load at start-up; empty for none.
    QString file;
    // The help text, the version line or the error message (for Help, Version, Error).
    QString text;
};

// Parses [arguments] (the first is the program's name). Never exits the process.
CommandLine parseCommandLine(const QStringList& arguments);

}  // namespace kelvor
