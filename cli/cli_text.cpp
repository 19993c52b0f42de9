// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli_text.h"

#include "kelvor_version.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QRegularExpression>

namespace kelvor::cli {

QString versionText(const QString& program)
{
    return QStringLiteral("%1 %2\n"
                          "Lizenz: GPL-3.0-or-later (GNU General Public License, Version 3 oder neuer)\n"
                          "Dies ist freie Software: Sie dürfen sie verändern und weitergeben.\n"
                          "Es gibt KEINE GARANTIE, soweit das Gesetz es zulässt.")
        .arg(program, QStringLiteral(KELVOR_VERSION));
}

// QCommandLineParser writes its headings and messages in English unless a Qt
// translation is loaded, and the programs answer their command line before any
// application object could load one; so the few fixed texts of Qt 6 are put into
// German here.
QString helpText(const QCommandLineParser& parser, const QString& program)
{
    QString text = parser.helpText();
    // Without an application object the parser does not know the program's name.
    text.replace(QStringLiteral("<executable_name>"), program);
    text.replace(QRegularExpression(QStringLiteral("^Usage: ")), QStringLiteral("Aufruf: "));
    text.replace(QRegularExpression(QStringLiteral("\\[options\\]")), QStringLiteral("[Optionen]"));
    text.replace(QRegularExpression(QStringLiteral("(^|\n)Options:\n")), QStringLiteral("\\1Optionen:\n"));
    text.replace(QRegularExpression(QStringLiteral("(^|\n)Arguments:\n")), QStringLiteral("\\1Argumente:\n"));
    return text;
}

QString errorText(const QCommandLineParser& parser)
{
    const QString text = parser.errorText();
    struct Mapping {
        const char* english;
        const char* german;
    };
    static const Mapping mappings[] = {
        {"^Unknown option '(.*)'\\.$", "Unbekannte Option „%1“."},
        {"^Unknown options: (.*)\\.$", "Unbekannte Optionen: %1."},
        {"^Missing value after '(.*)'\\.$", "Nach „%1“ fehlt der Wert."},
        {"^Unexpected value after '(.*)'\\.$", "„%1“ nimmt keinen Wert."},
    };
    for (const Mapping& mapping : mappings) {
        const QRegularExpressionMatch match =
            QRegularExpression(QString::fromLatin1(mapping.english)).match(text);
        if (match.hasMatch())
            return QString::fromUtf8(mapping.german).arg(match.captured(1));
    }
    return text;
}

}  // namespace kelvor::cli
