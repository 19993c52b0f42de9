// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "box.h"

#include <QtCore/QString>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace kelvor::driver {

using SteadyClock = std::chrono::steady_clock;

// The monotonic clock that deadlines are points of. The serial box reads it to set
// the deadlines that its line's calls receive, so the line must wait on the same
// clock: a real line on the steady clock, a test's line on a virtual clock that its
// waits move on.
using DeadlineClock = std::function<SteadyClock::time_point()>;

// A byte line to the box: the transport under the serial box. Every call waits at
// most until the deadline it is given; a deadline in the past means "only what is
// possible without waiting". The lines that openSerialLine() makes wait on the
// steady clock.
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

    // Closes the line: the device gets back the terminal settings it had before.
    virtual void close() = 0;

    // The bytes that finalLines() sends as the last ones if the line is still open
    // when the process ends (for the box: a frame with every motor off).
    virtual void setFinalBytes(const uint8_t* data, size_t size) = 0;
};

// Sends to every line still open its final bytes, waits until they are out, gives
// the device back its previous terminal settings and seals the line: nothing more
// goes out on it, later writes are dropped. For the ends of the process that leave
// no time for an orderly close (a signal, exit() called deep inside a library).
// Safe from any thread, also while another thread uses the line; never call it from
// a signal handler. Every process that opens a line runs it at exit() as well.
void sealOpenLines();

// Opens [devicePath] as a serial line: raw 9600 baud 8N1, no flow control, modem
// lines ignored, input and output flushed. Only serial ports are opened: before the
// device is opened it must be a character device that the kernel lists as a tty
// (or a pseudo-terminal's slave side), and neither this process's controlling
// terminal, /dev/tty, /dev/console nor a virtual console; anything else fails
// without being opened.
// On failure returns nullptr and sets [failure] and a message for people in [error].
std::unique_ptr<SerialLine> openSerialLine(const QString& devicePath, OpenFailure* failure, QString* error);

}  // namespace kelvor::driver
