// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "driver/serial_line.h"
#include "tests/support/virtual_clock.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvor::test {

// A serial line in memory, in virtual time: the bytes that come in are scripted with
// the times they arrive at, and a call that would wait moves the clock on instead of
// sleeping, to the next byte or to its deadline, whichever is first. So a serial box
// on it (with the same clock as its deadline clock) times out, drains and is lost
// exactly as its constants say, without a device, a thread or a sleep.
//
// The line keeps the device's side; open() hands out the end that the box owns. It
// must outlive every end it handed out. Writes take no time; drain() follows its
// contract to the letter: it ends once nothing has come for the quiet time, or at its
// limit. The end of the process is not played: final bytes are not kept.
class ScriptedLine {
public:
    using time_point = VirtualClock::time_point;
    using duration = VirtualClock::duration;

    // One write of the box: when it was made and its bytes.
    struct Written {
        time_point at;
        std::vector<uint8_t> bytes;
    };

    explicit ScriptedLine(VirtualClock& clock);
    ScriptedLine(const ScriptedLine&) = delete;
    ScriptedLine& operator=(const ScriptedLine&) = delete;

    // A new end of the line for a serial box, as if the device were opened again:
    // a hang-up of the last one is over, bytes still on their way stay so.
    std::unique_ptr<driver::SerialLine> open();

    // [bytes] come in [after] from now.
    void arrive(const std::vector<uint8_t>& bytes, duration after = duration::zero());
    // The device goes [after] from now, as an unplugged adapter does: what came in
    // before can still be read, then every call says Lost and the line is closed.
    void hangUp(duration after = duration::zero());

    // Called with the bytes of every write, right after it: the box's side answers
    // here with arrive().
    std::function<void(const std::vector<uint8_t>&)> onWrite;

    // Every write so far, in order.
    const std::vector<Written>& written() const { return m_written; }
    // True while an end is open and not closed or lost.
    bool isOpen() const { return m_open; }

private:
    class End;

    // The calls of the open end (see driver::SerialLine).
    driver::SerialLine::Result write(const uint8_t* data, size_t size);
    driver::SerialLine::Result read(uint8_t* data, size_t size, size_t* received, time_point deadline);
    size_t drain(std::chrono::milliseconds quiet, time_point limit);
    void close();

    struct Incoming {
        time_point at;
        uint8_t byte;
    };
    // True when the next byte has come by [when], and not after a hang-up.
    bool byteBy(time_point when) const;
    // True when the device is gone by [when].
    bool goneBy(time_point when) const { return m_hangUpAt && *m_hangUpAt <= when; }
    driver::SerialLine::Result lose();

    VirtualClock& m_clock;
    std::deque<Incoming> m_incoming;  // by arrival
    std::optional<time_point> m_hangUpAt;
    std::vector<Written> m_written;
    bool m_open = false;
    int m_generation = 0;  // of the end opened last; older ends are closed
};

}  // namespace kelvor::test
