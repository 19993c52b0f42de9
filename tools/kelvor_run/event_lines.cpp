// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "event_lines.h"

#include <QtCore/QtGlobal>

#include <algorithm>

namespace kelvor::runner {

namespace {

using driver::SerialEvent;

// A serial row takes its word from the driver, which names its own events.
EventLine serialRow(EventKind kind, SerialEvent event, const QString& explanation)
{
    return {kind, QStringLiteral("serial ") + driver::serialEventName(event), explanation, event};
}

std::vector<EventLine> makeRows()
{
    std::vector<EventLine> rows = {
        {EventKind::OpenOk, QStringLiteral("open {ANSCHLUSS} ok"),
         QStringLiteral("INIT hat das Interface an ANSCHLUSS geöffnet"), {}},
        {EventKind::OpenFailed, QStringLiteral("open {ANSCHLUSS} failed"),
         QStringLiteral("INIT konnte das Interface an ANSCHLUSS nicht öffnen"), {}},
        {EventKind::Close, QStringLiteral("close"), QStringLiteral("CLOSE schließt das Interface"), {}},
        {EventKind::Clear, QStringLiteral("clear"), QStringLiteral("CLOSE schaltet alle Motoren auf einmal aus"), {}},
        {EventKind::Motor, QStringLiteral("motor {N} {CODE}"), QStringLiteral("jeder gesendete Motorbefehl"), {}},
        {EventKind::Wait, QStringLiteral("wait {MS}"), QStringLiteral("jede Wartezeit, MS ohne Vorzeichen"), {}},
        {EventKind::Tone, QStringLiteral("tone {HZ}"), QStringLiteral("der Lautsprecherton"), {}},
        {EventKind::ToneOff, QStringLiteral("tone off"), QStringLiteral("der Lautsprecherton ist aus"), {}},
        {EventKind::Beep, QStringLiteral("beep"), QStringLiteral("der Signalton von BEEP"), {}},
        {EventKind::Message, QStringLiteral("message {TEXT}"), QStringLiteral("das Fenster von ZEIGE WERT"), {}},
        {EventKind::Box, QStringLiteral("box {TEXT}"), QStringLiteral("das Fenster für Probleme mit dem Interface"), {}},
        {EventKind::Interval, QStringLiteral("interval {MS}"),
         QStringLiteral("der Takt, in dem die Motorbefehle wiederholt werden"), {}},
        {EventKind::Pause, QStringLiteral("pause {N}"), QStringLiteral("der Ablauf hält vor Zeile N an, --break"), {}},
        {EventKind::Lost, QStringLiteral("lost"), QStringLiteral("das geöffnete Interface ist verloren: der Ablauf endet"),
         {}},
        serialRow(EventKind::SerialTimeout, SerialEvent::Timeout,
                  QStringLiteral("auf eine Antwort des seriellen Interfaces kam kein Byte")),
        serialRow(EventKind::SerialShort, SerialEvent::ShortAnswer, QStringLiteral("eine Antwort kam nur zum Teil")),
        serialRow(EventKind::SerialSurplus, SerialEvent::SurplusAnswer,
                  QStringLiteral("mehr Bytes kamen, als die Antwort hat")),
        serialRow(EventKind::SerialResync, SerialEvent::Resync,
                  QStringLiteral("die Leitung wurde geleert, damit die Antworten wieder passen")),
        serialRow(EventKind::SerialLost, SerialEvent::Lost,
                  QStringLiteral("die Leitung ist weg oder das Interface antwortet nicht mehr")),
        {EventKind::Limit, QStringLiteral("limit {T}"), QStringLiteral("die Grenze von --max-ms ist erreicht"), {}},
        {EventKind::Model, QStringLiteral("model {TEXT} @{MS}"),
         QStringLiteral("ein Ereignis des Modells von --model, siehe unten"), {}},
    };
    for (size_t i = 0; i < rows.size(); ++i)
        Q_ASSERT(size_t(rows[i].kind) == i);
    return rows;
}

}  // namespace

const std::vector<EventLine>& eventLines()
{
    static const std::vector<EventLine> rows = makeRows();
    return rows;
}

QString eventText(EventKind kind, const QStringList& values)
{
    const QString& form = eventLines()[size_t(kind)].form;
    QString line;
    qsizetype next = 0;
    qsizetype from = 0;
    for (qsizetype open = form.indexOf(u'{'); open >= 0; open = form.indexOf(u'{', from)) {
        line += QStringView(form).sliced(from, open - from);
        line += values.value(next++);
        const qsizetype close = form.indexOf(u'}', open);
        from = close < 0 ? form.size() : close + 1;
    }
    Q_ASSERT(next == values.size());
    line += QStringView(form).sliced(from);
    return line;
}

EventKind serialEventKind(driver::SerialEvent event)
{
    const std::vector<EventLine>& rows = eventLines();
    const auto row = std::find_if(rows.begin(), rows.end(), [event](const EventLine& r) { return r.serial == event; });
    Q_ASSERT(row != rows.end());
    return row->kind;
}

QString helpForm(const EventLine& line)
{
    QString form = line.form;
    return form.remove(u'{').remove(u'}');
}

QString eventHelp()
{
    qsizetype width = 0;
    for (const EventLine& line : eventLines())
        width = std::max(width, helpForm(line).size());
    QString help;
    for (const EventLine& line : eventLines())
        help += QStringLiteral("  %1 (%2)\n").arg(helpForm(line).leftJustified(width), line.explanation);
    return help;
}

}  // namespace kelvor::runner
