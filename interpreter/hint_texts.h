// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The hints that the editor adds to a marked line's protocol text: what is wrong, in
// plain German, for pupils. Beside the protocol texts (protocol_texts.h), each hint
// names the protocol text it explains. Unlike those, these texts may be improved.

#include <QtCore/QString>

namespace kelvor::hints {

// --- "Fehler in Zeile n -> …" (texts::unrecognised): why no command accepts the line.

// The first word is no command, but close to [command].
inline QString didYouMean(const QString& word, const QString& command)
{
    return word + QStringLiteral(" – meinten Sie ") + command + u'?';
}
// The first word is no command, and none is close to it.
inline QString noCommand(const QString& word)
{
    return QStringLiteral("„") + word
           + QStringLiteral("“ ist kein Befehl. Alle Befehle stehen unter Hilfe → Befehle (F1).");
}
// A number outside its range: [what] is, for example, "Motor", [value] the number
// written, [low] to [high] the allowed range.
inline QString outOfRange(const QString& what, const QString& value, int low, int high)
{
    return QStringLiteral("%1 %2 gibt es nicht: erlaubt sind %3 bis %4.").arg(what, value).arg(low).arg(high);
}
// INIT with a port that has no name of COM1 to COM4.
inline const QString kPorts = QStringLiteral("Die Schnittstellen heißen COM1, COM2, COM3 und COM4: INIT COM1");
// A line that begins with ";" but holds more.
inline const QString kTerminatorAlone =
    QStringLiteral("Das „;“ steht allein in seiner Zeile, ohne Leerzeichen und ohne weiteren Text.");
// A command whose words are not in its form; [form] shows how it is written.
inline QString writtenAs(const QString& form)
{
    return QStringLiteral("So wird der Befehl geschrieben: ") + form;
}
// A word of a command's form that is misspelt, close to [word] of the form.
inline QString wordOfForm(const QString& written, const QString& word, const QString& form)
{
    return didYouMean(written, word) + QStringLiteral(" So wird der Befehl geschrieben: ") + form;
}
// Two blanks or a blank at the start make the rest of the line one word.
inline const QString kDoubleBlank = QStringLiteral(
    "Zwischen den Wörtern steht genau ein Leerzeichen, und vor dem ersten Wort keins.");

// --- "Maximal 8 Eingänge werden abgefragt. …" (texts::kInputRange).
inline const QString kInputs = QStringLiteral("Eingänge gibt es nur von E 1 bis E 8.");

// --- "Nur max. 9 Zähler !! …" (texts::counterZero).
inline const QString kCounters = QStringLiteral("Zähler gibt es nur von Z1 bis Z9; Z0 gibt es nicht.");

// --- "'…' ist kein gültiger Integerwert" (the conversion error that ends a run).
inline QString noNumber(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("Hier fehlt eine Zahl: die Zeile endet zu früh.");
    return QStringLiteral("An dieser Stelle muss eine ganze Zahl stehen; „") + text
           + QStringLiteral("“ ist keine. Das Programm hält hier an.");
}

// --- "Ein Bedingung muß mit \";\" abgeschlossen werden" (texts::kNoTerminator).
inline const QString kTerminator = QStringLiteral(
    "Es fehlt eine Zeile mit nur „;“. Sie gehört hinter die letzte Zeile, die nur laufen soll, "
    "wenn die Bedingung erfüllt ist.");

// --- Loops (texts::noOpenLoop, the unclosed loop, texts::kTooManyLoops, texts::kTooLong).
inline const QString kNoOpenLoop =
    QStringLiteral("Vor diesem BIS fehlt ein „WIEDERHOLE SOLANGE“, das die Schleife beginnt.");
inline const QString kUnclosedLoop =
    QStringLiteral("Schließen Sie die Schleife weiter unten mit einer BIS-Zeile, zum Beispiel „BIS E 1“.");
inline const QString kTooManyLoops = QStringLiteral("Höchstens 9 Schleifen dürfen ineinander stecken.");
inline const QString kTooLong = QStringLiteral("Ein Programm hat höchstens 255 Zeilen: diese und alle "
                                               "weiteren laufen nicht. Kürzen Sie das Programm.");

}  // namespace kelvor::hints
