// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Texts the command-line programs share: the --version answer and German help and
// error texts from QCommandLineParser. QtCore only.

#include <QtCore/QString>

class QCommandLineParser;

namespace kelvor::cli {

// "PROGRAM VERSION" followed by the licence: every program's --version answer.
QString versionText(const QString& program);

// [parser]'s help text for [program] with German headings.
QString helpText(const QCommandLineParser& parser, const QString& program);

// [parser]'s error text in German.
QString errorText(const QCommandLineParser& parser);

}  // namespace kelvor::cli
