// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Checking a program before it runs: the findings name the lines and texts the run
// itself writes.

#include "interpreter_world.h"

#include "interpreter/line_check.h"

#include <gtest/gtest.h>

namespace kelvor::test {
namespace {

using Severity = LineFinding::Severity;

// One table row: the program, the zero-based index of the line the finding must be on (a finding
// on index 3 reads "Zeile 3"), and the severity and exact text it must carry.
struct Case {
    const char* name;
    QStringList program;
    int line;
    Severity severity;
    QString text;
};

// The findings of [program] on [line].
std::vector<LineFinding> findingsOn(const QStringList& program, int line)
{
    // A fresh check each call, so no line decoded by an earlier call is taken over unchanged.
    ProgramCheck check;
    std::vector<LineFinding> out;
    // Findings on other lines are dropped, so the callers can ask for exactly one finding on the
    // line under test.
    for (const LineFinding& f : check.check(program)) {
        if (f.line == line)
            out.push_back(f);
    }
    return out;
}

TEST(ProgramCheck, ErrorsCarryTheTextTheRunWrites)
{
    // Each text here is checked twice: against the check, and against what a real run of the same
    // program writes.
    const Case cases[] = {
        {"unknown", {"BEEP", "BEEP", "BEEP", "hallo welt"}, 3, Severity::Error, "Fehler in Zeile 3 -> hallo welt"},
        {"motor out of range", {"BEEP", "MOTOR 5 LINKS"}, 1, Severity::Error, "Fehler in Zeile 1 -> MOTOR 5 LINKS"},
        {"delay out of range", {"DELAY 100000"}, 0, Severity::Error, "Fehler in Zeile 0 -> DELAY 100000"},
        {"counter 0", {"BEEP", "BEEP", "INC Z0 1"}, 2, Severity::Error, "Nur max. 9 Zähler !! Fehler in Zeile 2"},
        {"input 9", {"WENN E 9 DANN", ";"}, 0, Severity::Error,
         "Maximal 8 Eingänge werden abgefragt. Bedingung kann nicht erfüllt werden\nFehler in Zeile 0 -> WENN E 9 DANN"},
        {"conversion", {"BEEP", "INC Z1 x"}, 1, Severity::Error, "'x' ist kein gültiger Integerwert"},
        {"loop end counter 0", {"WIEDERHOLE SOLANGE", "BIS Z0= 3"}, 1, Severity::Error,
         "Nur max. 9 Zähler !! Fehler in Zeile 1"},
        {"loop end bad value", {"WIEDERHOLE SOLANGE", "BIS Z1= 3a"}, 1, Severity::Error,
         "'3a' ist kein gültiger Integerwert"},
        {"comment without blank", {"#Kommentar"}, 0, Severity::Error, "Fehler in Zeile 0 -> #Kommentar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LineFinding> found = findingsOn(c.program, c.line);
        // Exactly one finding on that line; a second one would mean the check reports the same
        // fault twice.
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].severity, c.severity);
        EXPECT_EQ(found[0].text, c.text);

        // The run writes the same: as protocol lines, or as its conversion error.
        World world;
        // A conversion error comes back only as the offending text ("x", "3a"), so its full
        // sentence is rebuilt through ConversionError before comparing.
        const std::optional<QString> conversion = world.run(c.program);
        if (conversion) {
            EXPECT_EQ(ConversionError(*conversion).message(), c.text);
        } else {
            // A finding of several lines, such as the input 9 case, is written by the run as
            // separate protocol lines, so each part is looked for on its own.
            for (const QString& line : c.text.split(u'\n'))
                EXPECT_TRUE(world.protocol.lines.contains(line)) << line.toStdString();
        }
    }
}

TEST(ProgramCheck, StructureWarnings)
{
    // Ten loop starts before any BIS: the tenth, at index 9, is one past the nine that may be open
    // at once.
    QStringList tenLoops;
    for (int i = 0; i < 10; ++i)
        tenLoops.append("WIEDERHOLE SOLANGE");
    for (int i = 0; i < 10; ++i)
        tenLoops.append("BIS ESC");
    // 256 lines: the warning falls on index 255, the first line past the 255 allowed.
    QStringList tooLong(256, "BEEP");

    const Case cases[] = {
        {"bis without loop", {"BEEP", "BIS ESC"}, 1, Severity::Warning, "Keine offene Schleife in Zeile 1"},
        {"loop never closed", {"BEEP", "WIEDERHOLE SOLANGE", "BEEP"}, 1, Severity::Warning,
         "Diese Schleife wird von keinem \"BIS\" geschlossen"},
        {"wenn without terminator", {";", "WENN Z1= 1 DANN", "BEEP"}, 1, Severity::Warning,
         "Ein Bedingung muß mit \";\" abgeschlossen werden"},
        {"tenth open loop", tenLoops, 9, Severity::Warning,
         "Zuviele geschachtelte Schleifen! Maximal 9 geschachtelte Schleifen möglich!"},
        {"256th line", tooLong, 255, Severity::Warning, "# Programm zu lang: höchstens 255 Zeilen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<LineFinding> found = findingsOn(c.program, c.line);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].severity, c.severity);
        EXPECT_EQ(found[0].text, c.text);
    }
}

TEST(ProgramCheck, SoundProgramsHaveNoFindings)
{
    ProgramCheck check;
    // Comment, blank, empty, nested loop and condition lines, all well formed except the two-blank
    // line at index 3.
    const QStringList program{"INIT COM1", "# Kommentar", "WIEDERHOLE SOLANGE", "  ", "MOTOR 1 LINKS",
                              "WENN E 1 DANN", "SETZE Z1 = 5", ";", "WIEDERHOLE SOLANGE", "DEC Z1 1",
                              "BIS Z1< 1", "BIS E 2", "", "CLOSE"};
    // "  " (two blanks) is no empty line: the run reports it.
    const std::vector<LineFinding>& found = check.check(program);
    // The only finding is on index 3; a single blank there passes, as does the empty line at index
    // 12.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].line, 3);
    QStringList fixed = program;
    fixed[3] = " ";
    EXPECT_TRUE(check.check(fixed).empty());
}

TEST(ProgramCheck, OnlyChangedLinesAreDecodedAgainAndOnlyTheFirst256Lines)
{
    ProgramCheck check;
    // 300 lines, more than the check looks at; the first check decodes all kCheckedLines of them.
    QStringList program(300, "BEEP");
    check.check(program);
    EXPECT_EQ(check.decodedLastTime(), ProgramCheck::kCheckedLines);
    program[7] = "hallo";
    program[299] = "hallo";
    const std::vector<LineFinding>& found = check.check(program);
    EXPECT_EQ(check.decodedLastTime(), 1);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].text, "Fehler in Zeile 7 -> hallo");
    EXPECT_EQ(found[1].line, 255);
}

}  // namespace
}  // namespace kelvor::test
