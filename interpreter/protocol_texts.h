// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Every text the interpreter writes into the run protocol, in one place. Users and
// their teaching material know these lines letter for letter: change none of them.

#include <QtCore/QString>

#include <cstdint>

namespace kelvor::texts {

// The run's frame.
inline const QString kHeader = QStringLiteral("Ablaufprotokoll / Fehlermeldungen:");
inline const QString kNoProgram = QStringLiteral("# kein Programm geladen");
inline const QString kStart = QStringLiteral("# Interpret Start");
inline const QString kStop = QStringLiteral("# Interpret Stopp");
// The 8-bit line index can never reach a count above 255, so such a program would
// never end: it is refused before its first line, and a run whose program grows that
// long while it runs ends after the current line.
inline const QString kTooLong = QStringLiteral("# Programm zu lang: höchstens 255 Zeilen");

// How a run ended early, written before kStop.
inline QString stopped(int line)
{
    return QStringLiteral("# Programm gestoppt in Zeile ") + QString::number(line);
}
inline QString interfaceLost(int line)
{
    return QStringLiteral("# Verbindung zum Interface verloren in Zeile ") + QString::number(line);
}

// Lines of the program.
inline QString unrecognised(int line, const QString& text)
{
    return QStringLiteral("Fehler in Zeile ") + QString::number(line) + QStringLiteral(" -> ") + text;
}
inline QString counterZero(int line)
{
    return QStringLiteral("Nur max. 9 Zähler !! Fehler in Zeile ") + QString::number(line);
}
inline QString emptyLine(int line)
{
    return QStringLiteral("Leerzeile in Zeile ") + QString::number(line);
}
// The text of the ZEIGE WERT box.
inline QString showValue(uint8_t counter, int32_t value)
{
    return QStringLiteral("Variable ") + QChar(u'0' + counter) + QStringLiteral(" hat den Wert ")
           + QString::number(value);
}

// Conditions.
inline const QString kInputRange =
    QStringLiteral("Maximal 8 Eingänge werden abgefragt. Bedingung kann nicht erfüllt werden");
inline const QString kNoTerminator = QStringLiteral("Ein Bedingung muß mit \";\" abgeschlossen werden");

// Loops.
inline const QString kTooManyLoops =
    QStringLiteral("Zuviele geschachtelte Schleifen! Maximal 9 geschachtelte Schleifen möglich!");
inline const QString kLoopStart = QStringLiteral("Beginne Schleife");
inline QString loopSlot(int slot, int lineNumber)
{
    return QStringLiteral("Schleife[") + QString::number(slot) + QStringLiteral("]=") + QString::number(lineNumber);
}
inline const QString kJumpBack = QStringLiteral("Zurückspringen!");
inline QString jumpBackTo(int line)
{
    return QStringLiteral("Zurückspringen zu Zeile: ") + QString::number(line);
}
inline const QString kLoopEnded = QStringLiteral("Ende der Schleife. Abbruchbedingung erfüllt!");
inline const QString kOutermostClosed = QStringLiteral("in-schleife = false!");
inline QString innerClosed(int freeSlot)
{
    return QStringLiteral("in-schleife = true! Zähler  = ") + QString::number(freeSlot);
}
inline const QString kNoLongerInLoop = QStringLiteral("nicht mehr in Schleife!");
inline QString noOpenLoop(int line)
{
    return QStringLiteral("Keine offene Schleife in Zeile ") + QString::number(line);
}

}  // namespace kelvor::texts
