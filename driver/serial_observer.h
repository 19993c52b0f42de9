// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QString>

namespace kelvor::driver {

// What happened on the wire between the serial box and the driver.
enum class SerialEvent {
    Timeout,        // no byte of an answer came within its time-out
    ShortAnswer,    // part of an answer came, the rest did not
    SurplusAnswer,  // more bytes came than the answer has
    Resync,         // the line was drained so that later answers line up again
    Lost,           // the box is gone: the line hung up, or it stopped answering
};

// The word for [event] in event logs: "timeout", "short", "surplus", "resync", "lost".
inline QString serialEventName(SerialEvent event)
{
    switch (event) {
    case SerialEvent::Timeout:
        return QStringLiteral("timeout");
    case SerialEvent::ShortAnswer:
        return QStringLiteral("short");
    case SerialEvent::SurplusAnswer:
        return QStringLiteral("surplus");
    case SerialEvent::Resync:
        return QStringLiteral("resync");
    case SerialEvent::Lost:
        return QStringLiteral("lost");
    }
    return QString();
}

// Watches the wire of a serial box (event logs, tests). Called on the thread that
// uses the box, right after the event.
class SerialObserver {
public:
    virtual ~SerialObserver() = default;
    virtual void serialEvent(SerialEvent event) = 0;
};

}  // namespace kelvor::driver
