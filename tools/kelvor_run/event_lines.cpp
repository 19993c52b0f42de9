// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "event_lines.h"

#include <QtCore/QtGlobal>

#include <algorithm>

namespace kelvor::runner {

using namespace Qt::StringLiterals;

namespace {

using driver::SerialEvent;

// A serial row takes its word from the driver, which names its own events.
EventLine serialRow(EventKind kind, SerialEvent event, const QString& explanation)
{
    // The word after "serial " comes from the driver's own name for the event, so the log and the
    // driver cannot use different words for it.
    return {kind, u"serial "_s + driver::serialEventName(event), explanation, event};
}

// The rows must be listed in EventKind order, since eventLines() is indexed by the enum's value.
// The assert below stops a debug build as soon as a row is out of place or missing.
std::vector<EventLine> makeRows()
{
    std::vector<EventLine> rows = {
        {EventKind::OpenOk, u"open {ANSCHLUSS} ok"_s, u"INIT hat das Interface an ANSCHLUSS geöffnet"_s, {}},
        {EventKind::OpenFailed, u"open {ANSCHLUSS} failed"_s,
         u"INIT konnte das Interface an ANSCHLUSS nicht öffnen"_s, {}},
        {EventKind::Close, u"close"_s, u"CLOSE schließt das Interface"_s, {}},
        {EventKind::Clear, u"clear"_s, u"CLOSE schaltet alle Motoren auf einmal aus"_s, {}},
        {EventKind::Motor, u"motor {N} {CODE}"_s, u"jeder gesendete Motorbefehl"_s, {}},
        {EventKind::Wait, u"wait {MS}"_s, u"jede Wartezeit, MS ohne Vorzeichen"_s, {}},
        {EventKind::Tone, u"tone {HZ}"_s, u"der Lautsprecherton"_s, {}},
        {EventKind::ToneOff, u"tone off"_s, u"der Lautsprecherton ist aus"_s, {}},
        {EventKind::Beep, u"beep"_s, u"der Signalton von BEEP"_s, {}},
        {EventKind::Message, u"message {TEXT}"_s, u"das Fenster von ZEIGE WERT"_s, {}},
        {EventKind::Box, u"box {TEXT}"_s, u"das Fenster für Probleme mit dem Interface"_s, {}},
        {EventKind::Interval, u"interval {MS}"_s, u"der Takt, in dem die Motorbefehle wiederholt werden"_s, {}},
        {EventKind::Pause, u"pause {N}"_s, u"der Ablauf hält vor Zeile N an, --break"_s, {}},
        {EventKind::Lost, u"lost"_s, u"das geöffnete Interface ist verloren: der Ablauf endet"_s, {}},
        serialRow(EventKind::SerialTimeout, SerialEvent::Timeout,
                  u"auf eine Antwort des seriellen Interfaces kam kein Byte"_s),
        serialRow(EventKind::SerialShort, SerialEvent::ShortAnswer, u"eine Antwort kam nur zum Teil"_s),
        serialRow(EventKind::SerialSurplus, SerialEvent::SurplusAnswer, u"mehr Bytes kamen, als die Antwort hat"_s),
        serialRow(EventKind::SerialResync, SerialEvent::Resync,
                  u"die Leitung wurde geleert, damit die Antworten wieder passen"_s),
        serialRow(EventKind::SerialLost, SerialEvent::Lost,
                  u"die Leitung ist weg oder das Interface antwortet nicht mehr"_s),
        {EventKind::Limit, u"limit {T}"_s, u"die Grenze von --max-ms ist erreicht"_s, {}},
        {EventKind::Model, u"model {TEXT} @{MS}"_s, u"ein Ereignis des Modells von --model, siehe unten"_s, {}},
    };
    // Checks that each row sits at the index of its kind, for example Motor at 4; eventText and
    // the help rely on this.
    for (size_t i = 0; i < rows.size(); ++i)
        Q_ASSERT(size_t(rows[i].kind) == i);
    return rows;
}

}  // namespace

const std::vector<EventLine>& eventLines()
{
    // The table is built on the first call and then shared by every later caller.
    static const std::vector<EventLine> rows = makeRows();
    return rows;
}

// Copies the form piece by piece and replaces each {NAME} field with the next value. For example,
// Motor with {"1","2"} gives "motor 1 2". A missing value leaves its field empty, and a '{' with
// no closing brace drops the rest of the form.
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
    // Debug builds check that the caller passed exactly as many values as the form has fields.
    Q_ASSERT(next == values.size());
    line += QStringView(form).sliced(from);
    return line;
}

// Searches the table linearly for the row whose serial event equals [event]. Rows without a serial
// event never match, so only the five serial rows can be found.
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
    // Drops only the braces: "motor {N} {CODE}" becomes "motor N CODE".
    return form.remove(u'{').remove(u'}');
}

// Makes two passes over the table. The first finds the widest bare form, and the second pads every
// form to that width, so the explanations in brackets start in one column.
QString eventHelp()
{
    qsizetype width = 0;
    for (const EventLine& line : eventLines())
        width = std::max(width, helpForm(line).size());
    QString help;
    for (const EventLine& line : eventLines())
        help += u"  %1 (%2)\n"_s.arg(helpForm(line).leftJustified(width), line.explanation);
    return help;
}

}  // namespace kelvor::runner
