// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's command line.

#include "app/command_line.h"

#include <gtest/gtest.h>

namespace kelvor {
namespace {

using Action = CommandLine::Action;

// One case of the table: the arguments after the program name and what parseCommandLine must make
// of them; simulate, ports and file are only compared when the action is Run.
struct Row {
    const char* name;
    QStringList arguments;
    Action action;
    bool simulate;
    QStringList ports;
    QString file;
};

class CommandLineTest : public ::testing::TestWithParam<Row> {};

TEST_P(CommandLineTest, Parses)
{
    const Row& row = GetParam();
    // Each row lists only what follows the program name; "kelvor" is put in front as the first
    // entry of the full argument list.
    const CommandLine result = parseCommandLine(QStringList{"kelvor"} + row.arguments);
    // On a mismatch the parser's text, such as its error message, is printed to show why.
    EXPECT_EQ(result.action, row.action) << qPrintable(result.text);
    // Error, Help and Version must each carry a text to show; their other fields are not checked.
    if (row.action != Action::Run) {
        EXPECT_FALSE(result.text.isEmpty());
        return;
    }
    EXPECT_EQ(result.simulate, row.simulate);
    EXPECT_EQ(result.portMappings, row.ports);
    EXPECT_EQ(result.file, row.file);
}

// The rows cover both the separate and the "=" form of --port, keep a port's case as given (com2
// stays lowercase), and make Error of a port without "=target", a --port with no value, a second
// file and an unknown option; each row's name becomes its test name.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    ::testing::Values(Row{"nothing", {}, Action::Run, false, {}, {}},
                      Row{"simulate_and_file", {"--simulate", "prog.ffl"}, Action::Run, true, {}, "prog.ffl"},
                      Row{"ports", {"--port", "COM1=/dev/ttyUSB0", "--port=com2=SIM"}, Action::Run, false,
                          {"COM1=/dev/ttyUSB0", "com2=SIM"}, {}},
                      Row{"port_without_target", {"--port", "COM1"}, Action::Error, false, {}, {}},
                      Row{"port_without_value", {"--port"}, Action::Error, false, {}, {}},
                      Row{"two_files", {"a.ffl", "b.ffl"}, Action::Error, false, {}, {}},
                      Row{"unknown_option", {"--bogus"}, Action::Error, false, {}, {}},
                      Row{"help", {"--help"}, Action::Help, false, {}, {}},
                      Row{"version", {"--version"}, Action::Version, false, {}, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(CommandLineHelp, NamesEveryOption)
{
    const QString help = parseCommandLine({"kelvor", "--help"}).text;
    for (const char* option : {"--simulate", "--port", "--help", "--version", "DATEI.ffl"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(help.startsWith(QStringLiteral("Aufruf: "))) << qPrintable(help);
    const QString version = parseCommandLine({"kelvor", "--version"}).text;
    EXPECT_TRUE(version.contains(QStringLiteral("GPL-3.0-or-later"))) << qPrintable(version);
}

}  // namespace
}  // namespace kelvor
