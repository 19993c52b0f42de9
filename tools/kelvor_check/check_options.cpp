// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "check_options.h"

#include "cli/cli_text.h"

#include <QtCore/QCommandLineParser>

namespace kelvor::checktool {

namespace {

// Prepended to the arguments, because QCommandLineParser takes the first element as the program
// name. It is also the name shown in help and version texts.
const QString kProgram = QStringLiteral("kelvor-check");

// One option for setUp(). An empty valueName makes it a flag that takes no value.
struct OptionRow {
    QString name;
    QString valueName;
    QString help;
};

// Built once, on first use. setUp() is its only user, so the help text and the parser always list
// the same options, in this order.
const std::vector<OptionRow>& optionRows()
{
    static const std::vector<OptionRow> rows = {
        {QStringLiteral("jobs"), QStringLiteral("N"),
         QStringLiteral("Prüft N Programme zugleich (1 bis 64; Vorgabe 1).")},
        {QStringLiteral("csv"), QStringLiteral("DATEI"),
         QStringLiteral("Schreibt eine Tabelle (CSV, UTF-8): eine Zeile je Programm mit Datei, Punkten, "
                        "Höchstpunktzahl und jeder Prüfung (1 erfüllt, 0 nicht).")},
        {QStringLiteral("junit"), QStringLiteral("DATEI"),
         QStringLiteral("Schreibt JUnit-XML: ein Testfall je Prüfung und Lauf, der deutsche Grund als "
                        "Fehlermeldung, für CI und Bewertungsplattformen.")},
        {QStringLiteral("html"), QStringLiteral("ORDNER"),
         QStringLiteral("Schreibt je Programm eine eigenständige Rückmeldeseite für die Schüler "
                        "(versteckte Prüfungen bleiben versteckt, außer mit --teacher).")},
        {QStringLiteral("teacher"), QString(),
         QStringLiteral("Zeigt auch die versteckten Prüfungen mit ihrem Satz und Grund.")},
        {QStringLiteral("quiet"), QString(), QStringLiteral("Schreibt keine Zusammenfassung auf die Standardausgabe.")},
    };
    return rows;
}

const QCommandLineOption kHelp({QStringLiteral("h"), QStringLiteral("help")},
                               QStringLiteral("Zeigt diese Hilfe und endet."));
const QCommandLineOption kVersion({QStringLiteral("v"), QStringLiteral("version")},
                                  QStringLiteral("Zeigt die Version und die Lizenz und endet."));

// helpText() and parseArguments() each build a fresh parser with this, which keeps the shown help
// and the accepted options from drifting apart.
void setUp(QCommandLineParser& parser)
{
    parser.setApplicationDescription(QStringLiteral(
        "Prüft Kelvor-Programme gegen eine Aufgabe: jede Variante der Szene und jeden Fehlerlauf der\n"
        "Aufgabe, in Modellzeit, auf dem simulierten Interface. Für jedes Programm schreibt es, welche\n"
        "Prüfungen erfüllt sind, die Punkte und zu jedem Fehlschlag den Satz der Prüfung, die Variante,\n"
        "die Modellzeit, die Programmzeile und den Grund. Die Programme werden nur gelesen."));
    parser.addOption(kHelp);
    parser.addOption(kVersion);
    for (const OptionRow& row : optionRows())
        parser.addOption(QCommandLineOption(row.name, row.help, row.valueName));
    parser.addPositionalArgument(QStringLiteral("AUFGABE.json"),
                                 QStringLiteral("Die Aufgabendatei, oder der Name einer mitgelieferten Aufgabe "
                                                "ohne .json (etwa aufzug_ruf)."));
    parser.addPositionalArgument(QStringLiteral("PROGRAMM.ffl|ORDNER..."),
                                 QStringLiteral("Programmdateien oder Ordner (alle *.ffl darin, sortiert)."));
}

}  // namespace

QString usageText()
{
    return QStringLiteral("Aufruf: kelvor-check [Optionen] AUFGABE.json PROGRAMM.ffl|ORDNER...  "
                          "(kelvor-check --help nennt die Optionen)");
}

QString helpText()
{
    QCommandLineParser parser;
    setUp(parser);
    // The appended text states the time limits and the exit codes. It should stay in line with the
    // codes that run() returns.
    return cli::helpText(parser, kProgram) + QStringLiteral(R"(
Jede Variante läuft höchstens so lange Modellzeit, wie die Aufgabe sagt (max_ms), und
höchstens 5 s echte Zeit. Ein Programm, in dem sich lange nichts tut, ist ein Befund,
kein Hänger: „Seit 10 s Modellzeit läuft nur Zeile 7 (BIS E 3), und im Modell bewegt
sich nichts.“ Beliebige Bytes, riesige Dateien und endlose Schleifen bekommen einen
Befund, und die Prüfung der anderen Programme geht weiter.

Rückgabewert: 0, wenn jedes Programm jede Prüfung erfüllt; 1, wenn ein Programm eine
Prüfung nicht erfüllt; 2 bei falschen Argumenten oder wenn die Aufgabe, ein Programm
oder ein Bericht nicht gelesen oder geschrieben werden kann (die Meldung nennt Datei,
Zeile und Feld).
)");
}

QString versionText()
{
    return cli::versionText(kProgram);
}

Parsed parseArguments(const QStringList& args, Options* options, QString* error)
{
    QCommandLineParser parser;
    setUp(parser);
    // The parse result is kept, but help and version are checked first. So "--help" still wins
    // when other options are unknown or the positional arguments are missing.
    const bool parsed = parser.parse(QStringList{kProgram} + args);
    if (parser.isSet(kHelp))
        return Parsed::Help;
    if (parser.isSet(kVersion))
        return Parsed::Version;
    if (!parsed) {
        *error = cli::errorText(parser);
        return Parsed::Error;
    }
    Options result;
    // jobs stays 1 when the option is absent. Values like "abc", "0" or "65" are refused.
    if (parser.isSet(QStringLiteral("jobs"))) {
        bool ok = false;
        result.jobs = parser.value(QStringLiteral("jobs")).toInt(&ok);
        if (!ok || result.jobs < 1 || result.jobs > 64) {
            *error = QStringLiteral("--jobs: eine Zahl von 1 bis 64 erwartet.");
            return Parsed::Error;
        }
    }
    // Options that are not given yield empty strings, which run() treats as "no such report".
    result.csvPath = parser.value(QStringLiteral("csv"));
    result.junitPath = parser.value(QStringLiteral("junit"));
    result.htmlDir = parser.value(QStringLiteral("html"));
    result.teacher = parser.isSet(QStringLiteral("teacher"));
    result.quiet = parser.isSet(QStringLiteral("quiet"));
    // A given but empty or blank name would otherwise look like an absent option, and the report
    // would be skipped without notice, so it is refused.
    for (const char* name : {"csv", "junit", "html"}) {
        if (parser.isSet(QLatin1String(name)) && parser.value(QLatin1String(name)).trimmed().isEmpty()) {
            *error = QStringLiteral("--%1: ein Name fehlt.").arg(QLatin1String(name));
            return Parsed::Error;
        }
    }
    QStringList positional = parser.positionalArguments();
    // At least two positional arguments are needed: the task and one or more programs.
    if (positional.size() < 2) {
        *error = positional.isEmpty() ? QStringLiteral("Keine Aufgabe und kein Programm angegeben.")
                                      : QStringLiteral("Kein Programm angegeben.");
        return Parsed::Error;
    }
    // The first positional is the task. Every later one is a program file or folder, in the order
    // given.
    result.taskPath = positional.takeFirst();
    result.programs = positional;
    *options = std::move(result);
    return Parsed::Run;
}

}  // namespace kelvor::checktool
