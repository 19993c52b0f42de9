// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages as data: line counts, every fixed line at its place, empty lines,
// and the explanation lines in between.

#include "app/help/help_pages.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace kelvor {
namespace {

// One line whose wording the test fixes: its page (1 to 3), its 1-based number and its exact text,
// compared byte for byte as UTF-8.
struct FixedLine {
    int page;
    int number;  // 1-based
    const char* text;
};

// Every line whose wording is fixed, at its line number. Raw strings so that inner
// quotes and trailing blanks show as they are.
const std::vector<FixedLine> kFixedLines = {
    {1, 2, R"x(Mögliche Befehle auf der Komandozeile:)x"},
    {1, 5, R"x(# )x"},
    {1, 6, R"x(z.B. "# Dies  ist ein Kommentar")x"},
    {1, 11, R"x(Init <port>)x"},
    {1, 12, R"x(<port> = Com1, Com2, Com3 oder Com4)x"},
    {1, 13, R"x(z.B. "Init Com4" wenn sich das Interface an Com4 befindet)x"},
    {1, 16, R"x(Close)x"},
    {1, 17, R"x(z.B. "Close")x"},
    {1, 21, R"x(Info)x"},
    {1, 22, R"x(z.B. "Info")x"},
    {1, 27, R"x(Beep)x"},
    {1, 28, R"x(z.B. "Beep")x"},
    {1, 32, R"x(Motor <Nummer> <Befehl>)x"},
    {1, 33, R"x(<Nummer> = 1,2,3 oder 4)x"},
    {1, 34, R"x(<Befehl> = Aus, Links oder Rechts)x"},
    {1, 35, R"x(z.B. "Motor 1 Rechts" der Motor läuft dann so lange rechtsherum,)x"},
    {1, 36, R"x(bis er durch "Motor 1 Aus" ausgeschaltet wird)x"},
    {1, 39, R"x(Delay <ms>)x"},
    {1, 40, R"x(<ms> = Zeitangabe in ms (von 0 bis 100000))x"},
    {1, 41, R"x(<ms> = oder Variable Z1 bis Z9)x"},
    {1, 42, R"x(z.B. "Delay 1000" es werden 1000ms = 1sec gewartet, bis der nächste)x"},
    {1, 43, R"x(Befehl  ausgeführt wird.)x"},
    {1, 45, R"x(Setze Z<nr> = <Zahl>)x"},
    {1, 46, R"x(<nr> = Nummer der Variablen 1 bis 9)x"},
    {1, 48, R"x(z.B. "Z4 = 10")x"},
    {1, 50, R"x(INC Z<nr> <Zahl>)x"},
    {1, 51, R"x(<nr> = Nummer der Variablen 1 bis 9)x"},
    {1, 53, R"x(z.B. "INC Z3 1")x"},
    {1, 55, R"x(DEC Z<nr> <Zahl>)x"},
    {1, 56, R"x(<nr> = Nummer der Variablen 1 bis 9)x"},
    {1, 58, R"x(z.B. "DEC Z7 5")x"},
    {1, 60, R"x(ZEIGE WERT Z<nr>)x"},
    {1, 61, R"x(<nr> = Nummer der Variablen 1 bis 9)x"},
    {1, 64, R"x(z.B. "Zeige Wert Z6")x"},
    {1, 66, R"x(Sound <Frequenz>)x"},
    {1, 67, R"x(<Frequenz> = Angabe der Tonhöhe)x"},
    {1, 70, R"x(z.B. "Sound 5000")x"},
    {1, 72, R"x(SoundAUS)x"},
    {1, 74, R"x(z.B. "Sound 5000")x"},
    {1, 75, R"x("delay 500")x"},
    {1, 76, R"x("SoundAus")x"},
    {1, 78, R"x(Wenn <Bedingung> dann)x"},
    {1, 79, R"x(;)x"},
    {1, 80, R"x(<Bedingung> = "E 1","E 2","E 3",..,"E 8","Z1= 10","Z2< 5"...)x"},
    {1, 81, R"x(<Bedingung> = "NICHT E1","NICHT E2","NICHT E3"....)x"},
    {1, 82, R"x(z.B. "Wenn E 1 dann")x"},
    {1, 83, R"x("motor 1 links")x"},
    {1, 84, R"x("delay 1000")x"},
    {1, 85, R"x("motor 1 aus")x"},
    {1, 86, R"x(";")x"},
    {1, 96, R"x(z.B. Z1= 10  würde bedeuten, dass wenn Zähler 1 gleich 10 ist die)x"},
    {1, 97, R"x(Bedingung eerfüllt ist. Andere Operatorzeichen sind ">" größer, "<" kleiner)x"},
    {1, 98, R"x(und "=" gleich. Es gibt bis zu 9 Variablen)x"},
    {1, 100, R"x(Wiederhole Solange)x"},
    {1, 101, R"x(Bis <Abbruchbedingung>)x"},
    {1, 102, R"x(<Abbruchbedingung> = "Esc","E 1","E 2",.. oder Abbruch)x"},
    {1, 103, R"x(<Abbruchbedingung> = "Nicht E 1","Nicht E 2",....)x"},
    {1, 104, R"x(<Abbruchbedingung> = "Z1= 5" oder "Z4< 10" usw)x"},
    {1, 105, R"x(z.B. "Wiederhole Solange")x"},
    {1, 106, R"x("motor 1 rechts")x"},
    {1, 107, R"x("delay 1000")x"},
    {1, 108, R"x("motor 1 aus")x"},
    {1, 109, R"x("Bis Abbruch")x"},
    {1, 117, R"x(z.B. "Setze Z1 = 0")x"},
    {1, 118, R"x("Wiederhole Solange")x"},
    {1, 119, R"x("INC Z1 1")x"},
    {1, 120, R"x("motor 1 rechts")x"},
    {1, 121, R"x("delay 1000")x"},
    {1, 122, R"x("motor 1 aus")x"},
    {1, 123, R"x("delay 100)x"},
    {1, 124, R"x("Bis Z1> 10")x"},
    {1, 132, R"x(z.B. Wiederhole Solange")x"},
    {1, 133, R"x("delay 10)x"},
    {1, 134, R"x("Bis Nicht E 1)x"},
    {1, 138, R"x(Zurück durch "E","Alt+F4" oder Mausklick)x"},
    {2, 2, R"x(Hilfe zu dem Programm Kelvor)x"},
    {2, 3, R"x(Version 0.1 Stand 1.1.2001)x"},
    {2, 20, R"x(Tastaturkürzel)x"},
    {2, 23, R"x(<Alt+N> Ein neues Programm schreiben. Alle alten Befehle werden gelöscht.)x"},
    {2, 24, R"x(<Alt+L> Ein Programm laden. )x"},
    {2, 25, R"x(<Alt+p> Ein Programm speichern. )x"},
    {2, 26, R"x(<Alt+S> Starten des Interprets / Programm Start)x"},
    {2, 27, R"x(<Alt+a> Alle Motoren ausschalten)x"},
    {2, 28, R"x(<Alt+o> Not-Halt alle Motoren und Interface close)x"},
    {2, 29, R"x(<Alt+u> Abbruch ändern an/aus im Wechsel)x"},
    {2, 30, R"x(<Alt+E> Ende des Programms)x"},
    {2, 32, R"x(Zurück durch "E","Alt+F4" oder Mausklick)x"},
    {3, 2, R"x(Programm Info)x"},
    {3, 4, R"x(Kelvor V. 0.1)x"},
    {3, 5, R"x(Informationen zu der verwendeten DLL und mehr unter)x"},
    {3, 8, R"x(Zurück durch "E","Alt+F4" oder Mausklick)x"},
};

// The empty lines of each page, 1-based.
const std::vector<std::set<int>> kEmptyLines = {
    {},
    {1, 3, 4, 10, 15, 20, 26, 31, 38, 44, 49, 54, 59, 65, 71, 77, 99, 116, 131, 137, 139, 140},
    {1, 4, 6, 19, 21, 22, 31, 33, 34},
    {1, 3, 7, 9, 10},
};

TEST(HelpPages, LineCounts)
{
    // These counts match the last empty line listed per page in kEmptyLines (140, 34, 10), so a
    // line added or lost shows here first.
    EXPECT_EQ(helpPageLines(1).size(), 140);
    EXPECT_EQ(helpPageLines(2).size(), 34);
    EXPECT_EQ(helpPageLines(3).size(), 10);
}

TEST(HelpPages, NoPageForOtherNumbers)
{
    // 0 and 4 lie just outside 1 to 3, 255 far out and -1 below zero; each must give an empty
    // list.
    for (int page : {0, 4, 255, -1})
        EXPECT_TRUE(helpPageLines(page).isEmpty()) << "page " << page;
}

TEST(HelpPages, FixedLinesAtTheirPlace)
{
    for (const FixedLine& row : kFixedLines) {
        const QStringList lines = helpPageLines(row.page);
        ASSERT_LT(row.number - 1, lines.size()) << "page " << row.page << " line " << row.number;
        EXPECT_EQ(lines[row.number - 1].toStdString(), row.text)
            << "page " << row.page << " line " << row.number;
    }
}

// The explanation lines are ours; each range must be filled with real text, and
// only the listed lines may be empty.
TEST(HelpPages, EmptyLinesExactlyWhereExpected)
{
    // kEmptyLines has an empty entry at index 0, so a page number indexes it directly.
    for (int page = 1; page <= 3; ++page) {
        const QStringList lines = helpPageLines(page);
        // The loop runs only to the page's length, so listed numbers past the end are not reached;
        // LineCounts holds the length.
        for (int n = 1; n <= lines.size(); ++n) {
            // A listed line must have length zero: a line of blanks fails here, as does a filled
            // line where an empty one is listed.
            const bool wantEmpty = kEmptyLines[page].count(n) > 0;
            EXPECT_EQ(lines[n - 1].isEmpty(), wantEmpty)
                << "page " << page << " line " << n << ": \"" << lines[n - 1].toStdString() << '"';
            if (!wantEmpty) {
                // An unlisted line must carry text once trimmed, so a line of spaces alone fails.
                EXPECT_FALSE(lines[n - 1].trimmed().isEmpty())
                    << "page " << page << " line " << n << " holds only blanks";
            }
        }
    }
}

TEST(HelpPages, ContactLineGivesWebAndMailAddress)
{
    // Index 5 is the sixth line of page 3, which is neither fixed nor empty in the tables above.
    const QString line = helpPageLines(3)[5];
    const qsizetype sep = line.indexOf(QStringLiteral(" / E-Mail "));
    // Greater than 0 means the separator is found and something comes before it.
    ASSERT_GT(sep, 0) << line.toStdString();
    const QString web = line.left(sep);
    // The separator " / E-Mail " is 10 characters (space, slash, space, the six of E-Mail, space),
    // so mid starts right after it.
    const QString mail = line.mid(sep + 10);
    EXPECT_TRUE(web.startsWith(QStringLiteral("https://"))) << web.toStdString();
    EXPECT_FALSE(web.contains(u' ')) << web.toStdString();
    // The part after must hold exactly one @, with text on both sides of it and no blanks.
    EXPECT_EQ(mail.count(u'@'), 1) << mail.toStdString();
    EXPECT_FALSE(mail.contains(u' ')) << mail.toStdString();
    EXPECT_FALSE(mail.startsWith(u'@') || mail.endsWith(u'@')) << mail.toStdString();
}

}  // namespace
}  // namespace kelvor
