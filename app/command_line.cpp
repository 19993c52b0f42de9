// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_line.h"

#include "cli/cli_text.h"
#include "driver/driver.h"

#include <QtCore/QCommandLineParser>

namespace kelvor {

// Builds a local parser and reads the arguments without ever exiting. --help and --version win
// over everything else, then a parse failure is reported, then each --port value is checked, then
// the single optional file is taken. The first failure returns an Error with its message in text
// and skips the later checks.
CommandLine parseCommandLine(const QStringList& arguments)
{
    // parse() is used below rather than process(), so a bad argument comes back as an Error result
    // instead of ending the process; the parser is local, so each call starts from scratch.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Programmierumgebung für fischertechnik Interfaces.\n"
        "Ohne Interface: --simulate leitet COM1 bis COM4 auf das simulierte Interface."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Zeigt diese Hilfe und endet."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Zeigt die Version und endet."));
    const QCommandLineOption simulate(QStringLiteral("simulate"),
                                      QStringLiteral("COM1 bis COM4 öffnen das simulierte Interface, "
                                                     "das in einem eigenen Fenster erscheint."));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Leitet einen Anschluss auf ein Gerät, z. B. "
                                                 "COM1=/dev/ttyUSB0 oder COM2=SIM (mehrfach möglich)."),
                                  QStringLiteral("COMn=GERÄT"));
    parser.addOption(help);
    parser.addOption(version);
    parser.addOption(simulate);
    parser.addOption(port);
    parser.addPositionalArgument(QStringLiteral("DATEI.ffl"),
                                 QStringLiteral("Programmdatei, die beim Start in den Editor geladen wird."),
                                 QStringLiteral("[DATEI.ffl]"));

    CommandLine result;
    // Sets action and text on the shared result and returns a copy of it, so each error path is a
    // single return. Fields set earlier, such as simulate and mappings already accepted, stay in
    // the copy.
    auto error = [&result](const QString& text) {
        result.action = CommandLine::Action::Error;
        result.text = text;
        return result;
    };
    // The success flag is kept rather than acted on at once, because help and version are checked
    // first even when parsing failed.
    const bool parsed = parser.parse(arguments);
    // --help and --version answer even beside options the parser does not know (those
    // of Qt itself, for example, before the application object has taken them).
    if (parser.isSet(help)) {
        result.action = CommandLine::Action::Help;
        result.text = cli::helpText(parser, QStringLiteral("kelvor"));
        return result;
    }
    if (parser.isSet(version)) {
        result.action = CommandLine::Action::Version;
        result.text = cli::versionText(QStringLiteral("kelvor"));
        return result;
    }
    if (!parsed)
        return error(cli::errorText(parser));
    result.simulate = parser.isSet(simulate);
    // values() yields the --port occurrences in command-line order. For example, "--port COM1=SIM
    // --port COM2=/dev/ttyUSB0" appends two mappings in that order.
    for (const QString& mapping : parser.values(port)) {
        // A throwaway PortMap only checks the text; the result keeps the accepted text itself, not
        // the parsed map.
        driver::PortMap probe;
        if (!probe.parseMapping(mapping)) {
            return error(QStringLiteral("Ungültige Angabe für --port: „%1“ (erwartet wird z. B. "
                                        "COM1=/dev/ttyUSB0 oder COM1=SIM)")
                             .arg(mapping));
        }
        result.portMappings.append(mapping);
    }
    const QStringList files = parser.positionalArguments();
    // For "a.ffl b.ffl" the message names 2; zero or one file passes.
    if (files.size() > 1)
        return error(QStringLiteral("Es kann nur eine Programmdatei geladen werden, nicht %1.").arg(files.size()));
    // value(0) gives an empty string when no file was given, which CommandLine reads as "no file".
    result.file = files.value(0);
    return result;
}

}  // namespace kelvor
