// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// kelvor-check's command line: its options, their help and their parsing.

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace kelvor::checktool {

struct Options {
    QString taskPath;
    QStringList programs;  // files and folders, as given
    int jobs = 1;
    QString csvPath;
    QString junitPath;
    QString htmlDir;
    bool teacher = false;  // hidden checks are shown
    bool quiet = false;    // no summary on standard output
};

enum class Parsed { Run, Help, Version, Error };

// Parses the arguments after the program name into [options]; on an error [error]
// says what was wrong.
Parsed parseArguments(const QStringList& args, Options* options, QString* error);

QString usageText();
QString helpText();
QString versionText();

}  // namespace kelvor::checktool
