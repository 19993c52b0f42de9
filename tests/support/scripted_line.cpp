// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/scripted_line.h"

#include <algorithm>

namespace kelvor::test {

using Result = driver::SerialLine::Result;

// The end a serial box owns; it speaks for the line only while it is the end opened
// last, so a box that kept an old end cannot reach a newer opening.
class ScriptedLine::End final : public driver::SerialLine {
public:
    // generation is the number that open() has just made current; it is fixed for this end, so any
    // later open() makes this end stale.
    End(ScriptedLine& line, int generation)
        : m_line(line)
        , m_generation(generation)
    {
    }
    // Because close() only acts while this end is current, destroying an end that was handed out
    // before a reopen leaves the newer opening open.
    ~End() override { close(); }

    Result write(const uint8_t* data, size_t size, driver::SteadyClock::time_point) override
    {
        // A stale or closed end answers Lost without touching the line, so its writes never reach
        // written() or onWrite.
        return current() ? m_line.write(data, size) : Result::Lost;
    }
    Result read(uint8_t* data, size_t size, size_t* received, driver::SteadyClock::time_point deadline) override
    {
        if (current())
            return m_line.read(data, size, received, deadline);
        // received may be null; when it is given, it is zeroed so that a caller never keeps a
        // count from an earlier read.
        if (received)
            *received = 0;
        return Result::Lost;
    }
    size_t drain(std::chrono::milliseconds quiet, driver::SteadyClock::time_point limit) override
    {
        return current() ? m_line.drain(quiet, limit) : 0;
    }
    void close() override
    {
        if (current())
            m_line.close();
    }
    // Final bytes are dropped: nothing is recorded for them.
    void setFinalBytes(const uint8_t*, size_t) override {}

private:
    // Both checks are needed: the generation rules out ends from before the last open(), and
    // m_open rules out the current end once it has been closed or lost.
    bool current() const { return m_generation == m_line.m_generation && m_line.m_open; }

    ScriptedLine& m_line;
    const int m_generation;
};

ScriptedLine::ScriptedLine(VirtualClock& clock)
    : m_clock(clock)
{
}

std::unique_ptr<driver::SerialLine> ScriptedLine::open()
{
    m_open = true;
    m_hangUpAt.reset();
    // The number is pre-incremented, so the first end gets 1 and every end handed out earlier
    // keeps a smaller number.
    return std::make_unique<End>(*this, ++m_generation);
}

void ScriptedLine::arrive(const std::vector<uint8_t>& bytes, duration after)
{
    const time_point at = m_clock.now() + after;
    // Behind every byte that comes no later, so that bytes keep their order.
    auto place = std::upper_bound(m_incoming.begin(), m_incoming.end(), at,
                                  [](time_point when, const Incoming& in) { return when < in.at; });
    // Each byte goes right after the one inserted before it, so a batch keeps its own order: {1,
    // 2} at a time that already holds 9 ends up as 9, 1, 2.
    for (uint8_t byte : bytes)
        place = std::next(m_incoming.insert(place, Incoming{at, byte}));
}

void ScriptedLine::hangUp(duration after)
{
    m_hangUpAt = m_clock.now() + after;
}

bool ScriptedLine::byteBy(time_point when) const
{
    // The front is the earliest byte, because arrive() keeps m_incoming sorted by arrival time.
    if (m_incoming.empty() || m_incoming.front().at > when)
        return false;
    // A byte that arrives exactly at the hang-up time still counts; a byte after it is never
    // delivered.
    return !m_hangUpAt || m_incoming.front().at <= *m_hangUpAt;
}

Result ScriptedLine::lose()
{
    close();
    return Result::Lost;
}

Result ScriptedLine::write(const uint8_t* data, size_t size)
{
    if (goneBy(m_clock.now()))
        return lose();
    std::vector<uint8_t> bytes(data, data + size);
    // Writes take no time, so a write is stamped with the current virtual time, and several writes
    // in a row share one stamp.
    m_written.push_back({m_clock.now(), bytes});
    // onWrite runs after the write is recorded, so an arrive() made inside it counts from that
    // same moment.
    if (onWrite)
        onWrite(bytes);
    return Result::Ok;
}

Result ScriptedLine::read(uint8_t* data, size_t size, size_t* received, time_point deadline)
{
    size_t done = 0;
    Result result = Result::Ok;
    while (done < size) {
        if (!m_open) {
            result = Result::Lost;
            break;
        }
        // Bytes that are already due are taken before the hang-up is checked, so what came in
        // before the device went can still be read.
        if (byteBy(m_clock.now())) {
            data[done++] = m_incoming.front().byte;
            m_incoming.pop_front();
            continue;
        }
        if (goneBy(m_clock.now())) {
            result = lose();
            break;
        }
        // Wait for the next byte or the hang-up, unless the deadline comes first.
        std::optional<time_point> next;
        if (!m_incoming.empty())
            next = m_incoming.front().at;
        // The hang-up replaces the next byte only when it is strictly earlier; on a tie the byte
        // is waited for first, because byteBy() admits it.
        if (m_hangUpAt && (!next || *m_hangUpAt < *next))
            next = m_hangUpAt;
        // For example, with the next byte at now+50 ms and the deadline at now+20 ms, the clock
        // moves to the deadline and the read reports TimedOut along with the bytes it already has.
        if (!next || *next > deadline) {
            m_clock.advanceTo(deadline);
            result = Result::TimedOut;
            break;
        }
        m_clock.advanceTo(*next);
    }
    if (received)
        *received = done;
    return result;
}

size_t ScriptedLine::drain(std::chrono::milliseconds quiet, time_point limit)
{
    size_t dropped = 0;
    while (m_open) {
        const time_point until = std::min(m_clock.now() + quiet, limit);
        // When a byte arrives inside the quiet window, the clock jumps to its arrival, the byte is
        // dropped, and the next pass starts a fresh window from there. With quiet at 10 ms and
        // limit at now+5 ms, the window ends at now+5 ms.
        if (byteBy(until)) {
            m_clock.advanceTo(m_incoming.front().at);
            m_incoming.pop_front();
            ++dropped;
            continue;
        }
        // A hang-up inside the window moves the clock to the hang-up time, not to the end of the
        // window.
        if (goneBy(until)) {
            m_clock.advanceTo(*m_hangUpAt);
            lose();
            break;
        }
        m_clock.advanceTo(until);
        break;
    }
    // What the device still buffers goes as well; later bytes are still on their way.
    while (m_open && byteBy(m_clock.now())) {
        m_incoming.pop_front();
        ++dropped;
    }
    return dropped;
}

void ScriptedLine::close()
{
    // A second close() does nothing.
    if (!m_open)
        return;
    m_open = false;
}

}  // namespace kelvor::test
