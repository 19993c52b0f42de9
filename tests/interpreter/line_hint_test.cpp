// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The hints beside the protocol's text: what is wrong with a line, in plain German.

#include "interpreter/line_check.h"
#include "interpreter/line_hint.h"

#include <gtest/gtest.h>

namespace kelvor::test {
namespace {

// The hint of the first finding on [line] of [program]; "<none>" without a finding.
QString hintOn(const QStringList& program, int line)
{
    // A fresh check, so the hints come from decoding every line anew.
    ProgramCheck check;
    for (const LineFinding& f : check.check(program)) {
        // Only the first finding on the line counts; further findings on it are not looked at.
        if (f.line == line)
            return f.hint;
    }
    // A text no hint can have, so a missing finding fails distinctly from a finding with an empty
    // hint.
    return QStringLiteral("<none>");
}

TEST(LineHint, SaysWhatIsWrongBesideTheProtocolText)
{
    // Groups: unknown words with the nearest command, misspelt words of known commands, numbers
    // out of range, non-numbers and blanks, and missing terminators and loop ends.
    const struct {
        const char* name;
        QStringList program;
        int line;
        // Compared whole, so any change of wording or punctuation in a hint fails its case.
        const char* hint;  // the whole hint
    } cases[] = {
        // An unknown word and the nearest command.
        {"misspelt command", {"BEEP", "BEEP", "BEEP", "MOTR 1 AUS"}, 3, "MOTR – meinten Sie MOTOR?"},
        {"lower case, one letter more", {"dellay 500"}, 0, "dellay – meinten Sie DELAY?"},
        {"two letters swapped", {"WIEDERHOEL SOLANGE", "BIS E 1"}, 0, "WIEDERHOEL – meinten Sie WIEDERHOLE?"},
        {"no command near", {"hallo welt"}, 0,
         "„hallo“ ist kein Befehl. Alle Befehle stehen unter Hilfe → Befehle (F1)."},
        {"short word is no misspelling", {"X 1"}, 0,
         "„X“ ist kein Befehl. Alle Befehle stehen unter Hilfe → Befehle (F1)."},
        // A misspelt word of a known command.
        {"motor direction", {"MOTOR 1 LINK"}, 0,
         "LINK – meinten Sie LINKS? So wird der Befehl geschrieben: MOTOR 1 LINKS, MOTOR 1 RECHTS oder MOTOR 1 AUS"},
        {"condition without DANN", {"WENN E 1 DAN", ";"}, 0,
         "DAN – meinten Sie DANN? So wird der Befehl geschrieben: WENN E 1 DANN, WENN NICHT E1 DANN oder WENN "
         "Z1>5 DANN"},
        {"loop end word", {"WIEDERHOLE SOLANGE", "BIS ABRUCH"}, 1,
         "ABRUCH – meinten Sie ABBRUCH? So wird der Befehl geschrieben: BIS E 1, BIS NICHT E 1, BIS Z1>5, BIS "
         "ABBRUCH oder BIS ESC"},
        {"loop start", {"WIEDERHOLE SOLANG", "BIS E 1"}, 0,
         "SOLANG – meinten Sie SOLANGE? So wird der Befehl geschrieben: WIEDERHOLE SOLANGE"},
        {"form far off", {"MOTOR LINKS"}, 0,
         "So wird der Befehl geschrieben: MOTOR 1 LINKS, MOTOR 1 RECHTS oder MOTOR 1 AUS"},
        // A number out of range and the allowed range.
        {"motor 5", {"MOTOR 5 LINKS"}, 0, "Motor 5 gibt es nicht: erlaubt sind 1 bis 4."},
        {"delay 0", {"DELAY 0"}, 0, "Wartezeit 0 gibt es nicht: erlaubt sind 1 bis 99999."},
        {"loop end input 9", {"WIEDERHOLE SOLANGE", "BIS E 9"}, 1, "Eingang 9 gibt es nicht: erlaubt sind 1 bis 8."},
        {"condition input 9", {"WENN E 9 DANN", ";"}, 0, "Eingänge gibt es nur von E 1 bis E 8."},
        {"comparison value", {"WENN Z1> 20000 DANN", ";"}, 0,
         "Vergleichswert 20000 gibt es nicht: erlaubt sind 0 bis 10000."},
        {"counter 0", {"INC Z0 1"}, 0, "Zähler gibt es nur von Z1 bis Z9; Z0 gibt es nicht."},
        {"port", {"INIT COM5"}, 0, "Die Schnittstellen heißen COM1, COM2, COM3 und COM4: INIT COM1"},
        // Numbers that are no numbers, and blanks.
        {"no number", {"INC Z1 x"}, 0,
         "An dieser Stelle muss eine ganze Zahl stehen; „x“ ist keine. Das Programm hält hier an. So wird der "
         "Befehl geschrieben: INC Z1 1"},
        {"number missing", {"DELAY"}, 0,
         "Hier fehlt eine Zahl: die Zeile endet zu früh. So wird der Befehl geschrieben: DELAY 500 oder DELAY Z1"},
        {"equals sign missing", {"SETZE Z1 5"}, 0,
         "Hier fehlt eine Zahl: die Zeile endet zu früh. So wird der Befehl geschrieben: SETZE Z1 = 5"},
        {"double blank", {"MOTOR  1 LINKS"}, 0,
         "Zwischen den Wörtern steht genau ein Leerzeichen, und vor dem ersten Wort keins."},
        {"terminator with more", {"WENN E 1 DANN", "; BEEP"}, 1,
         "Das „;“ steht allein in seiner Zeile, ohne Leerzeichen und ohne weiteren Text."},
        // A missing ";" and where it belongs; the loops.
        {"missing terminator", {"WENN E 1 DANN", "BEEP"}, 0,
         "Es fehlt eine Zeile mit nur „;“. Sie gehört hinter die letzte Zeile, die nur laufen soll, wenn die "
         "Bedingung erfüllt ist."},
        {"loop end without start", {"BEEP", "BIS E 1"}, 1,
         "Vor diesem BIS fehlt ein „WIEDERHOLE SOLANGE“, das die Schleife beginnt."},
        {"loop never closed", {"WIEDERHOLE SOLANGE", "BEEP"}, 0,
         "Schließen Sie die Schleife weiter unten mit einer BIS-Zeile, zum Beispiel „BIS E 1“."},
    };
    // The hints hold non-ASCII characters (dashes, German quotes, arrows, umlauts), so the
    // expected text is read as UTF-8; the case name marks which row failed.
    for (const auto& c : cases)
        EXPECT_EQ(hintOn(c.program, c.line), QString::fromUtf8(c.hint)) << c.name;
}

TEST(LineHint, CorrectLinesHaveNoHint)
{
    // One line of each main command form, including the largest delay and the negated input
    // condition without a blank.
    const QStringList program{"INIT COM1", "MOTOR 1 LINKS", "DELAY 99999", "WENN NICHT E8 DANN", "BEEP", ";",
                              "WIEDERHOLE SOLANGE", "INC Z1 1", "BIS Z1> 3", "# Kommentar", "CLOSE"};
    ProgramCheck check;
    EXPECT_TRUE(check.check(program).empty());
    // Filled by decodeLine with the line's argument and handed to errorHint with the same line.
    QString arg;
    for (const QString& line : program)
        EXPECT_TRUE(errorHint(line, detail::decodeLine(line, &arg), arg).isEmpty()) << line.toStdString();
}

TEST(LineHint, EditDistanceCountsSingleLetterEdits)
{
    // Expected counts: one insertion, no change for case alone, three insertions from empty, two
    // substitutions (D to R, Y to X), a swap of two letters counted as two edits, and three
    // deletions to empty.
    const struct {
        const char* a;
        const char* b;
        int distance;
    } cases[] = {{"MOTR", "MOTOR", 1}, {"motor", "MOTOR", 0}, {"", "BIS", 3}, {"DELAY", "RELAX", 2},
                 {"WIEDERHOEL", "WIEDERHOLE", 2}, {"ABC", "", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(editDistance(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.distance) << c.a << " " << c.b;
}

}  // namespace
}  // namespace kelvor::test
