// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The lines of kelvor-run --events: one table that both the event log and the --help
// listing read, so that what is written and what is explained cannot drift apart.

#include "driver/serial_observer.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace kelvor::runner {

// Every kind of event line, in the order of the table (and of the help's listing).
enum class EventKind {
    OpenOk,
    OpenFailed,
    Close,
    Clear,
    Motor,
    Wait,
    Tone,
    ToneOff,
    Beep,
    Message,
    Box,
    Interval,
    Pause,
    Lost,
    SerialTimeout,
    SerialShort,
    SerialSurplus,
    SerialResync,
    SerialLost,
    Limit,
    Model,
};

// One row of the table: the line's form, in which each field to fill in is written
// {NAME} ("motor {N} {CODE}"), what it means in German for the help, and for the
// serial rows the event on the wire that the line reports.
struct EventLine {
    EventKind kind;
    QString form;
    QString explanation;
    std::optional<driver::SerialEvent> serial;
};

// Every row, indexed by EventKind.
const std::vector<EventLine>& eventLines();

// The line of [kind] with [values] in place of its form's fields, in order. The
// values are taken as they are: braces or percent signs in them stay.
QString eventText(EventKind kind, const QStringList& values = {});

// The kind of line that reports [event] on the serial wire.
EventKind serialEventKind(driver::SerialEvent event);

// [line]'s form as the help writes it, field names bare: "motor N CODE".
QString helpForm(const EventLine& line);

// The help's listing: a line per row, its form and, in brackets, its explanation.
QString eventHelp();

}  // namespace kelvor::runner
