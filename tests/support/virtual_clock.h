// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "driver/serial_box.h"
#include "driver/serial_line.h"

#include <chrono>
#include <cstdint>
#include <functional>

namespace kelvor::test {

// A monotonic clock that moves only when told: the deadline clock of a serial box on
// a ScriptedLine, whose waits move it on instead of sleeping. It starts an hour after
// the steady clock's epoch, because the serial box passes the epoch itself as a
// deadline that has passed.
class VirtualClock {
public:
    using time_point = driver::SteadyClock::time_point;
    using duration = driver::SteadyClock::duration;

    time_point now() const { return m_now; }
    // Moves the clock on by [step].
    void advance(duration step) { m_now += step; }
    // Moves the clock on to [when]; a [when] that has passed leaves it where it is.
    void advanceTo(time_point when)
    {
        if (when > m_now)
            m_now = when;
    }

    // This clock as the deadline clock of a serial box.
    driver::DeadlineClock deadlineClock()
    {
        return [this] { return m_now; };
    }
    // This clock in milliseconds, as the motor clock of a serial box.
    std::function<uint64_t()> milliseconds()
    {
        return [this] {
            return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(m_now.time_since_epoch()).count());
        };
    }
    // Options of a serial box whose deadlines and motor frames both run on this
    // clock, telling [observer] of the wire's events.
    driver::SerialBoxOptions boxOptions(driver::SerialObserver* observer = nullptr)
    {
        driver::SerialBoxOptions options;
        options.clock = milliseconds();
        options.deadlineClock = deadlineClock();
        options.observer = observer;
        return options;
    }

private:
    time_point m_now = time_point{} + std::chrono::hours(1);
};

}  // namespace kelvor::test
