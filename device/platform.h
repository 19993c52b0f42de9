// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The few things of the outside world that the device layer and the interpreter need:
// a clock, the Escape key, the event pump and the sound. The window supplies real
// ones; tests and the command-line runner supply their own.

#include <cstdint>

namespace kelvor {

// A monotonic millisecond tick count. Only differences are used, taken modulo 2^32,
// so the count may wrap around.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t tickCount() = 0;
};

// The Escape key: true when it is down now or was pressed since the previous query.
class EscapeKey {
public:
    virtual ~EscapeKey() = default;
    virtual bool escapePressed() = 0;
};

// Lets the window serve its pending events (timers, buttons, repaints) while a
// program runs.
class EventPump {
public:
    virtual ~EventPump() = default;
    // Dispatches every pending event and returns.
    virtual void processEvents() = 0;
    // Blocks until an event arrives or at most [maxMs] milliseconds have passed. A real
    // pump may return earlier (it decides how often a waiting program polls the box);
    // a pump with virtual time moves its clock on instead of blocking.
    virtual void idle(uint32_t maxMs) = 0;
};

// The speaker and the desktop's bell.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    // Plays a square wave of kToneClockHz / [divisor] Hz until the next call; 0 is
    // silence. Must not block.
    virtual void setTone(uint16_t divisor) = 0;
    // The desktop's standard bell.
    virtual void beep() = 0;

    // The input clock of the PC's interval timer, from which tone divisors come.
    static constexpr double kToneClockHz = 1193182.0;
};

}  // namespace kelvor
