// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "help_pages.h"

#include <iterator>
#include <span>

namespace kelvor {

namespace {

// Page 1, the command reference (140 lines). The syntax lines, examples and the
// closing line keep their historical wording, quirks included, because users know
// them that way; the numbers in the comments are the 1-based line numbers.
constexpr const char* kPage1[] = {
    "",  // 1
    "Mögliche Befehle auf der Komandozeile:",
    "",
    "",
    "# ",  // 5
    "z.B. \"# Dies  ist ein Kommentar\"",
    "Ein vorangestelltes \"# \" macht aus einer Befehlszeile einen Kommentar.",
    "Kommentare werden vom Programm nicht interpretiert; sie dienen nur",
    "zur Erläuterung des eigenen Programms.",
    "",  // 10
    "Init <port>",
    "<port> = Com1, Com2, Com3 oder Com4",
    "z.B. \"Init Com4\" wenn sich das Interface an Com4 befindet",
    "Der Befehl Init muss einmal am Anfang des Programms stehen.",
    "",  // 15
    "Close",
    "z.B. \"Close\"",
    "Close schließt die Verbindung zum Interface wieder.",
    "Der Befehl sollte am Ende jedes Programms stehen.",
    "",  // 20
    "Info",
    "z.B. \"Info\"",
    "Nach Info schreibt das Programm mehr Informationen über den Ablauf",
    "in das Fenster der Fehlermeldungen. Jedes weitere Info schaltet",
    "zwischen den Zuständen Infos ja und Infos nein hin und her.",  // 25
    "",
    "Beep",
    "z.B. \"Beep\"",
    "Beep gibt an dieser Stelle des Programms",
    "einen Signalton aus.",  // 30
    "",
    "Motor <Nummer> <Befehl>",
    "<Nummer> = 1,2,3 oder 4",
    "<Befehl> = Aus, Links oder Rechts",
    "z.B. \"Motor 1 Rechts\" der Motor läuft dann so lange rechtsherum,",  // 35
    "bis er durch \"Motor 1 Aus\" ausgeschaltet wird",
    "Die Nummer bezeichnet die Motoranschlüsse M1 bis M4 des Interfaces.",
    "",
    "Delay <ms>",
    "<ms> = Zeitangabe in ms (von 0 bis 100000)",  // 40
    "<ms> = oder Variable Z1 bis Z9",
    "z.B. \"Delay 1000\" es werden 1000ms = 1sec gewartet, bis der nächste",
    "Befehl  ausgeführt wird.",
    "",
    "Setze Z<nr> = <Zahl>",  // 45
    "<nr> = Nummer der Variablen 1 bis 9",
    "Der Befehl gibt einer der neun Variablen einen Wert.",
    "z.B. \"Z4 = 10\"",
    "",
    "INC Z<nr> <Zahl>",  // 50
    "<nr> = Nummer der Variablen 1 bis 9",
    "Der Befehl erhöht die Variable um <Zahl>.",
    "z.B. \"INC Z3 1\"",
    "",
    "DEC Z<nr> <Zahl>",  // 55
    "<nr> = Nummer der Variablen 1 bis 9",
    "Der Befehl vermindert die Variable um <Zahl>.",
    "z.B. \"DEC Z7 5\"",
    "",
    "ZEIGE WERT Z<nr>",  // 60
    "<nr> = Nummer der Variablen 1 bis 9",
    "Der Befehl zeigt den aktuellen Wert der angegebenen Variablen",
    "in einem kleinen eigenen Fenster an.",
    "z.B. \"Zeige Wert Z6\"",
    "",  // 65
    "Sound <Frequenz>",
    "<Frequenz> = Angabe der Tonhöhe",
    "Der PC-Lautsprecher gibt einen Ton der angegebenen Frequenz aus,",
    "bis der Befehl \"SoundAUS\" den Lautsprecher wieder ausschaltet.",
    "z.B. \"Sound 5000\"",  // 70
    "",
    "SoundAUS",
    "Der Befehl schaltet den PC-Lautsprecher aus.",
    "z.B. \"Sound 5000\"",
    "\"delay 500\"",  // 75
    "\"SoundAus\"",
    "",
    "Wenn <Bedingung> dann",
    ";",
    "<Bedingung> = \"E 1\",\"E 2\",\"E 3\",..,\"E 8\",\"Z1= 10\",\"Z2< 5\"...",  // 80
    "<Bedingung> = \"NICHT E1\",\"NICHT E2\",\"NICHT E3\"....",
    "z.B. \"Wenn E 1 dann\"",
    "\"motor 1 links\"",
    "\"delay 1000\"",
    "\"motor 1 aus\"",  // 85
    "\";\"",
    "Die Befehle zwischen \"Wenn ... dann\" und \";\" werden nur dann",
    "ausgeführt, wenn die Bedingung erfüllt ist.",
    "Zusammen mit den Schleifen ergeben sich damit viele Möglichkeiten.",
    "Jede Bedingung muss mit einer Zeile \";\" abgeschlossen werden.",  // 90
    "Im Beispiel läuft Motor 1 nur dann eine Sekunde lang, wenn der",
    "Taster an E1 gedrückt ist.",
    "Statt eines Eingangs kann auch eine Variable geprüft werden. Dazu",
    "schreibt man den Zähler mit seiner Nummer, direkt dahinter ein",
    "Operatorzeichen und danach eine Zahl.",  // 95
    "z.B. Z1= 10  würde bedeuten, dass wenn Zähler 1 gleich 10 ist die",
    "Bedingung eerfüllt ist. Andere Operatorzeichen sind \">\" größer, \"<\" kleiner",
    "und \"=\" gleich. Es gibt bis zu 9 Variablen",
    "",
    "Wiederhole Solange",  // 100
    "Bis <Abbruchbedingung>",
    "<Abbruchbedingung> = \"Esc\",\"E 1\",\"E 2\",.. oder Abbruch",
    "<Abbruchbedingung> = \"Nicht E 1\",\"Nicht E 2\",....",
    "<Abbruchbedingung> = \"Z1= 5\" oder \"Z4< 10\" usw",
    "z.B. \"Wiederhole Solange\"",  // 105
    "\"motor 1 rechts\"",
    "\"delay 1000\"",
    "\"motor 1 aus\"",
    "\"Bis Abbruch\"",
    "Im Beispiel wird Motor 1 eingeschaltet und nach einer Sekunde wieder",  // 110
    "ausgeschaltet, und das so lange, bis die Schleife mit Abbruch",
    "(Alt+u) beendet wird.",
    "Schleifen können ineinander geschachtelt werden, bis zu 10 tief.",
    "Die Abbruchbedingung \"E 1\" ist erfüllt, wenn der Eingang 1",
    "geschaltet wird, z.B. durch einen Taster an E 1.",  // 115
    "",
    "z.B. \"Setze Z1 = 0\"",
    "\"Wiederhole Solange\"",
    "\"INC Z1 1\"",
    "\"motor 1 rechts\"",  // 120
    "\"delay 1000\"",
    "\"motor 1 aus\"",
    "\"delay 100",
    "\"Bis Z1> 10\"",
    "Die erste Zeile setzt die Variable 1 auf den Wert 0.",  // 125
    "Die Schleife endet erst, wenn die Variable 1 größer als 10 ist.",
    "Damit die Schleife nicht endlos läuft, wird die Variable",
    "bei jedem Durchlauf um eins erhöht.",
    "Auf diese Weise wird der Motor 10 mal eingeschaltet",
    "und wieder ausgeschaltet.",  // 130
    "",
    "z.B. Wiederhole Solange\"",
    "\"delay 10",
    "\"Bis Nicht E 1",
    "Das Programm läuft erst dann weiter, wenn der Taster",  // 135
    "an Eingang 1 wieder losgelassen wird.",
    "",
    "Zurück durch \"E\",\"Alt+F4\" oder Mausklick",
    "",
    "",  // 140
};

// Page 2, the program description with the keyboard shortcuts (34 lines).
constexpr const char* kPage2[] = {
    "",  // 1
    "Hilfe zu dem Programm Kelvor",
    "Version 0.1 Stand 1.1.2001",
    "",
    "Zuerst eine kurze Beschreibung des Programms, danach die Tastaturkürzel.",  // 5
    "",
    "Nach dem Start steht der Cursor im Eingabefenster. Dort werden die",
    "Befehle eingegeben, die das Programm abarbeitet und an das",
    "fischertechnik Interface weitergibt.",
    "Alle möglichen Befehle sind unter Hilfe -> Befehle aufgeführt.",  // 10
    "Mit Programm -> Starten beginnt die Abarbeitung der Befehle.",
    "Eingaben, die der Interpreter nicht annimmt, werden im Fenster",
    "der Fehlermeldungen aufgelistet.",
    "Der Cursor wechselt nur zwischen dem Fenster der Fehlermeldungen",
    "und dem Fenster der Befehle; mit der Tab-Taste springt er",  // 15
    "zwischen den beiden hin und her.",
    "Das Fenster der Fehlermeldungen beginnt mit \"Fehlermeldungen\"",
    "und kann nicht bearbeitet werden.",
    "",
    "Tastaturkürzel",  // 20
    "",
    "",
    "<Alt+N> Ein neues Programm schreiben. Alle alten Befehle werden gelöscht.",
    "<Alt+L> Ein Programm laden. ",
    "<Alt+p> Ein Programm speichern. ",  // 25
    "<Alt+S> Starten des Interprets / Programm Start",
    "<Alt+a> Alle Motoren ausschalten",
    "<Alt+o> Not-Halt alle Motoren und Interface close",
    "<Alt+u> Abbruch ändern an/aus im Wechsel",
    "<Alt+E> Ende des Programms",  // 30
    "",
    "Zurück durch \"E\",\"Alt+F4\" oder Mausklick",
    "",
    "",  // 34
};

// Page 3, the program information (10 lines). Line 6 says where the documentation
// of our interface driver is kept.
constexpr const char* kPage3[] = {
    "",  // 1
    "Programm Info",
    "",
    "Kelvor V. 0.1",
    "Informationen zu der verwendeten DLL und mehr unter",  // 5
    "https://kelvor.example.org/treiber / E-Mail kontakt@kelvor.example.org",
    "",
    "Zurück durch \"E\",\"Alt+F4\" oder Mausklick",
    "",
    "",  // 10
};

// These checks keep the line counts given in the comments above exact. Adding or removing a line
// from a page stops the build until the matching count here is changed too.
static_assert(std::size(kPage1) == 140);
static_assert(std::size(kPage2) == 34);
static_assert(std::size(kPage3) == 10);

// Spans over the three arrays let one loop read pages of different lengths. Index 0 is page 1,
// index 1 page 2, index 2 page 3; the order of this list decides which page number shows which
// text.
constexpr std::span<const char* const> kPages[] = {kPage1, kPage2, kPage3};

}  // namespace

// Returns a new list each call and never touches the arrays; a page that isHelpPage rejects gives
// an empty list.
QStringList helpPageLines(int page)
{
    QStringList lines;
    // The check comes before any indexing, so a page number outside the accepted range never
    // reaches kPages.
    if (!isHelpPage(page))
        return lines;
    // Subtracting kFirstHelpPage turns the page number into an index. The first help page maps to
    // kPage1, the one after it to kPage2 and the next to kPage3.
    const auto source = kPages[page - kFirstHelpPage];
    // The list is sized once from the page length, for example 140 lines for the first page,
    // before appending.
    lines.reserve(qsizetype(source.size()));
    for (const char* line : source)
        lines.append(QString::fromUtf8(line));
    return lines;
}

}  // namespace kelvor
