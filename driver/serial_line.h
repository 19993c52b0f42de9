// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "box.h"

#include <QtCore/QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace kelvor::driver {

using SteadyClock = std::chrono::steady_clock;

// A byte line to the box: the transport under the serial box. Every call waits at
// most until the deadline it is given; a deadline in the past means "only what is
// possible without waiting".
class SerialLine {
public:
    enum class Result {
        Ok,
        TimedOut,  // the deadline passed first; the line still works
        Lost,      // the device is gone (hang-up, unplugged); the line is closed
    };

    virtual ~SerialLine() = default;

    // Writes all [size] bytes of [data].
    virtual Result write(const uint8_t* data, size_t size, SteadyClock::time_point deadline) = 0;

    // Reads until [size] bytes have come or [deadline] passed; [*received] tells how
    // many did. Returns Ok only when all of them came.
    virtual Result read(uint8_t* data, size_t size, size_t* received, SteadyClock::time_point deadline) = 0;

    // Throws input away until nothing has come for [quiet] or [limit] has passed, then
    // discards whatever the device still buffers. Returns the bytes thrown away.
    virtual size_t drain(std::chrono::milliseconds quiet, SteadyClock::time_point limit) = 0;

    virtual void close() = 0;
};

// Opens [devicePath] as a serial line: raw 9600 baud 8N1, no flow control, modem
// lines ignored, input and output flushed. Only terminal devices are opened; a
// regular file, a directory, a missing path or another kind of device fails.
// On failure returns nullptr and sets [failure] and a message for people in [error].
std::unique_ptr<SerialLine> openSerialLine(const QString& devicePath, OpenFailure* failure, QString* error);

}  // namespace kelvor::driver
