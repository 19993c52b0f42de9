// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "box_emulator.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace kelvor::emulator {

namespace {

using SteadyClock = std::chrono::steady_clock;

// The box's commands: the command byte is 0xC0 | analog << 2 | modules.
struct CommandRow {
    // The byte that opens a frame; only bytes in this table do.
    uint8_t command;
    // Bytes in the whole frame, command byte included; takeFrame reads the motor byte at index 1
    // and the extension motor byte at index 2.
    size_t frameLength;
    // The frame carries a second motor byte, and the answer an extra input byte.
    bool extension;
    // Index into m_analog; its value is appended to the answer as two bytes, high byte first.
    int analogChannel;  // -1 none
};

constexpr CommandRow kCommands[] = {
    {0xC1, 2, false, -1}, {0xC5, 2, false, 0}, {0xC9, 2, false, 1},
    {0xC2, 3, true, -1},  {0xC6, 3, true, 0},  {0xCA, 3, true, 1},
};

// Lookup by exact byte value; nullptr for every byte not in the table.
const CommandRow* findCommand(uint8_t byte)
{
    for (const CommandRow& row : kCommands) {
        if (row.command == byte)
            return &row;
    }
    return nullptr;
}

uint64_t steadyMs()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Reads errno, so it must be called right after the failing call, before anything else can change
// errno; a null error is allowed.
void setError(std::string* error, const char* what)
{
    if (error)
        *error = std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

BoxEmulator::BoxEmulator(Clock clock)
    : m_clock(std::move(clock))
{
    // Only this default clock sets m_ownClock, which lets watchdogWaitMs give poll a timeout; with
    // a clock from outside, the thread never wakes for the watchdog by itself.
    if (!m_clock) {
        m_clock = steadyMs;
        m_ownClock = true;
    }
}

BoxEmulator::~BoxEmulator()
{
    stop();
    // The eventfd outlives restarts and is closed only here.
    if (m_wake >= 0)
        ::close(m_wake);
}

bool BoxEmulator::start(std::string* error)
{
    // A second start first ends the running thread and closes the old pseudo-terminal.
    stop();
    if (m_wake < 0) {
        m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_wake < 0) {
            setError(error, "eventfd");
            return false;
        }
    }
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        setError(error, "posix_openpt");
        return false;
    }
    char name[128] = {};
    // grantpt and unlockpt must succeed before the slave side can be opened; ptsname_r gives its
    // path.
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
        setError(error, "pseudo-terminal");
        ::close(master);
        return false;
    }
    // Until the driver sets the line up itself, it must not echo what the box sends.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio {};
    if (slave < 0 || tcgetattr(slave, &tio) != 0) {
        setError(error, name);
        ::close(master);
        if (slave >= 0)
            ::close(slave);
        return false;
    }
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
    // A full input buffer on the driver's side must not stall the box: bytes that do
    // not fit are lost, as on a real line.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    {
        // State shared with the thread is set under the lock; faults queued for an earlier run are
        // discarded.
        std::lock_guard lock(m_mutex);
        m_master = master;
        m_slave = slave;
        m_path = name;
        m_running = true;
        m_stopping = false;
        m_faults.clear();
    }
    // Frame assembly is touched only by the thread, so it is reset before the thread starts.
    m_frameHave = 0;
    m_frameNeed = 0;
    m_thread = std::thread(&BoxEmulator::run, this);
    return true;
}

void BoxEmulator::stop()
{
    // The stop flag is set under the lock and the eventfd is then written so poll returns; joining
    // before closeDevice keeps the thread from reading a closed descriptor.
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        wake();
        m_thread.join();
    }
    closeDevice();
}

bool BoxEmulator::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

std::string BoxEmulator::devicePath() const
{
    std::lock_guard lock(m_mutex);
    return m_path;
}

void BoxEmulator::setPacing(bool paced)
{
    std::lock_guard lock(m_mutex);
    m_paced = paced;
}

void BoxEmulator::setInputs(uint8_t inputs, uint8_t extensionInputs)
{
    std::lock_guard lock(m_mutex);
    m_inputs = inputs;
    m_extensionInputs = extensionInputs;
}

void BoxEmulator::setAnalog(int channel, uint16_t value)
{
    std::lock_guard lock(m_mutex);
    // Channels other than 0 and 1 are ignored.
    if (channel == 0 || channel == 1)
        m_analog[size_t(channel)] = value;
}

void BoxEmulator::setAnswering(bool answering)
{
    std::lock_guard lock(m_mutex);
    m_answering = answering;
}

void BoxEmulator::injectFault(Fault fault, int frames)
{
    std::lock_guard lock(m_mutex);
    // One fault per frame, taken in order by takeFrame; a count of zero or less queues nothing.
    for (int n = 0; n < frames; ++n)
        m_faults.push_back(fault);
}

uint8_t BoxEmulator::motorByte(int module) const
{
    std::lock_guard lock(m_mutex);
    return module == 1 ? m_motorBytes[1] : m_motorBytes[0];
}

int BoxEmulator::motorOutput(int motor) const
{
    // Motors outside 1 to 8 read as 0, and so does every motor once the watchdog has run out.
    if (motor < 1 || motor > 8)
        return 0;
    std::lock_guard lock(m_mutex);
    return outputsLocked()[size_t(motor - 1)];
}

uint64_t BoxEmulator::frameCount() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

bool BoxEmulator::waitForFrames(uint64_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    // Woken by takeFrame after each counted frame; false if the count is not reached within the
    // timeout.
    return m_frameTaken.wait_for(lock, timeout, [&] { return m_frames >= count; });
}

void BoxEmulator::checkWatchdog()
{
    std::vector<std::pair<int, int>> changes;
    {
        std::lock_guard lock(m_mutex);
        // Changes are gathered under the lock, but the listener is called after it is released, so
        // a listener may call the locking getters without deadlocking.
        reportLocked(&changes);
    }
    if (m_motorListener) {
        for (const auto& [motor, state] : changes)
            m_motorListener(motor, state);
    }
}

void BoxEmulator::setMotorListener(std::function<void(int, int)> listener)
{
    m_motorListener = std::move(listener);
}

void BoxEmulator::setFrameListener(std::function<void(const FrameSeen&)> listener)
{
    m_frameListener = std::move(listener);
}

void BoxEmulator::setHangUpListener(std::function<void()> listener)
{
    m_hangUpListener = std::move(listener);
}

void BoxEmulator::run()
{
    // Pacing sleeps for about a millisecond at a time; the default timer slack of
    // 50 µs per sleep would stretch every paced exchange by several per cent.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    uint8_t buffer[256];
    for (;;) {
        pollfd fds[2] = {{m_master, POLLIN, 0}, {m_wake, POLLIN, 0}};
        // With no motor on, or with an outside clock, the timeout is -1 and poll waits only for
        // bytes or a wake.
        const int n = poll(fds, 2, watchdogWaitMs());
        if (n < 0 && errno != EINTR)
            break;
        if (fds[1].revents & POLLIN) {
            uint64_t count = 0;
            // Reading resets the eventfd counter so it does not stay readable.
            [[maybe_unused]] const ssize_t ignored = ::read(m_wake, &count, sizeof count);
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                break;
        }
        if (fds[0].revents & POLLIN) {
            ssize_t got = 0;
            // Drains the non-blocking master until no bytes are left; a HangUp fault can set
            // m_master to -1 partway through.
            while (m_master >= 0 && (got = ::read(m_master, buffer, sizeof buffer)) > 0)
                takeBytes(buffer, size_t(got), SteadyClock::now());
            if (m_master < 0)
                return;  // hung up by a fault
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            break;  // cannot happen while m_slave is open; never spin on it
        }
        // Runs after every wake, whether for bytes, a wake or a timeout, so motors whose watchdog
        // ran out are reported as off.
        checkWatchdog();
    }
}

void BoxEmulator::takeBytes(const uint8_t* bytes, size_t count, SteadyClock::time_point arrived)
{
    bool paced = false;
    {
        std::lock_guard lock(m_mutex);
        paced = m_paced;
    }
    for (size_t i = 0; i < count && m_master >= 0; ++i) {
        if (paced)
            m_rxWire = std::max(m_rxWire, arrived) + kByteTime;
        if (m_frameNeed == 0) {
            const CommandRow* row = findCommand(bytes[i]);
            // Outside a frame, non-command bytes are skipped, so the stream resynchronises at the
            // next command byte; inside a frame every byte is data.
            if (!row)
                continue;  // no command of the box: ignored
            m_frameNeed = row->frameLength;
            m_frameHave = 0;
        }
        m_frame[m_frameHave++] = bytes[i];
        if (m_frameHave == m_frameNeed) {
            // A paced frame counts as received no earlier than the wire time of its last byte.
            takeFrame(paced ? std::max(m_rxWire, SteadyClock::now()) : SteadyClock::now());
            m_frameNeed = 0;
        }
    }
}

void BoxEmulator::takeFrame(SteadyClock::time_point received)
{
    // takeBytes starts frames only on table bytes, so the lookup never returns null here.
    const CommandRow& row = *findCommand(m_frame[0]);
    FrameSeen seen;
    seen.command = row.command;
    seen.extension = row.extension;
    seen.motors = m_frame[1];
    seen.extensionMotors = row.extension ? m_frame[2] : 0;
    seen.received = received;

    std::vector<uint8_t> answer;
    std::vector<std::pair<int, int>> changes;
    bool hangUp = false;
    {
        std::lock_guard lock(m_mutex);
        // A frame that gets no answer is dropped whole: it is not counted, the motors keep their
        // bytes, and no listener runs and no fault is used.
        if (!m_answering)
            return;
        m_motorBytes[0] = seen.motors;
        // Without an extension, the second module keeps its last motor byte.
        if (row.extension)
            m_motorBytes[1] = seen.extensionMotors;
        // Restarts the watchdog; m_fed keeps every output at 0 until the first frame.
        m_lastFrameMs = m_clock();
        m_fed = true;
        ++m_frames;
        reportLocked(&changes);

        answer.push_back(m_inputs);
        if (row.extension)
            answer.push_back(m_extensionInputs);
        if (row.analogChannel >= 0) {
            const uint16_t value = m_analog[size_t(row.analogChannel)];
            answer.push_back(uint8_t(value >> 8));
            answer.push_back(uint8_t(value & 0xFF));
        }
        // Exactly one queued fault is applied to each answered frame.
        if (!m_faults.empty()) {
            const Fault fault = m_faults.front();
            m_faults.pop_front();
            switch (fault) {
            case Fault::NoAnswer:
                answer.clear();
                break;
            case Fault::ShortAnswer:
                answer.pop_back();
                break;
            case Fault::GarbageByte:
                answer.insert(answer.begin(), kGarbage);
                break;
            case Fault::HangUp:
                answer.clear();
                hangUp = true;
                break;
            }
        }
    }
    // Waiters and listeners run outside the lock, after the frame is fully applied.
    m_frameTaken.notify_all();
    if (m_frameListener)
        m_frameListener(seen);
    if (m_motorListener) {
        for (const auto& [motor, state] : changes)
            m_motorListener(motor, state);
    }
    if (hangUp) {
        // Setting m_master to -1 ends the byte loops in takeBytes and run; the answer is never
        // sent.
        closeDevice();
        if (m_hangUpListener)
            m_hangUpListener();
        return;
    }
    sendAnswer(answer);
}

void BoxEmulator::setAnswerDelay(std::chrono::milliseconds delay)
{
    std::lock_guard lock(m_mutex);
    m_answerDelay = delay;
}

void BoxEmulator::sendAnswer(const std::vector<uint8_t>& answer)
{
    bool paced = false;
    std::chrono::milliseconds delay{0};
    {
        std::lock_guard lock(m_mutex);
        paced = m_paced;
        delay = m_answerDelay;
    }
    if (delay.count() > 0 && !answer.empty()) {
        std::this_thread::sleep_for(delay);
        // Pacing then counts from the end of the delay.
        m_txWire = std::max(m_txWire, SteadyClock::now());
    }
    if (!paced) {
        // Unpaced, the whole answer goes out in one write; short or failed writes are ignored.
        if (!answer.empty())
            [[maybe_unused]] const ssize_t ignored = ::write(m_master, answer.data(), answer.size());
        return;
    }
    // A byte reaches the other end when its last bit has crossed the line. The times
    // are absolute, so that a late wake-up for one byte does not delay the next.
    m_txWire = std::max(m_txWire, m_rxWire);
    for (uint8_t byte : answer) {
        m_txWire += kByteTime;
        std::this_thread::sleep_until(m_txWire);
        [[maybe_unused]] const ssize_t ignored = ::write(m_master, &byte, 1);
    }
}

void BoxEmulator::closeDevice()
{
    std::lock_guard lock(m_mutex);
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    // Closing twice does nothing, since -1 marks a closed descriptor.
    m_master = -1;
    m_slave = -1;
    m_running = false;
}

BoxEmulator::Motors BoxEmulator::outputsLocked() const
{
    Motors outputs{};
    // Before the first frame, or once more than kWatchdogMs has passed since the last one, every
    // output is 0.
    if (!m_fed || m_clock() - m_lastFrameMs > kWatchdogMs)
        return outputs;
    for (size_t n = 0; n < 8; ++n) {
        // Motors 1 to 4 come from the first byte and 5 to 8 from the second, two bits each, lowest
        // bits first; the bit pair 3 counts as off, so byte 0b00000110 gives motor 1 = 2 and motor
        // 2 = 1.
        const int bits = (m_motorBytes[n / 4] >> (2 * (n % 4))) & 3;
        outputs[n] = bits == 3 ? 0 : bits;
    }
    return outputs;
}

void BoxEmulator::reportLocked(std::vector<std::pair<int, int>>* changes)
{
    // Motors are reported numbered from 1, and only those that differ from the last report.
    const Motors now = outputsLocked();
    for (size_t n = 0; n < now.size(); ++n) {
        if (now[n] != m_reported[n])
            changes->emplace_back(int(n + 1), now[n]);
    }
    m_reported = now;
}

int BoxEmulator::watchdogWaitMs()
{
    if (!m_ownClock)
        return -1;
    std::lock_guard lock(m_mutex);
    const bool anyOn = std::any_of(m_reported.begin(), m_reported.end(), [](int state) { return state != 0; });
    if (!anyOn)
        return -1;
    // The +1 matches the strict comparison in outputsLocked, so poll wakes only once the outputs
    // have really dropped; a deadline already passed gives 0, after which the reported motors are
    // off and the wait goes back to -1.
    const uint64_t expires = m_lastFrameMs + kWatchdogMs + 1;
    const uint64_t now = m_clock();
    return expires > now ? int(expires - now) : 0;
}

void BoxEmulator::wake()
{
    const uint64_t one = 1;
    // Adds 1 to the eventfd counter, making it readable for the poll in run.
    [[maybe_unused]] const ssize_t ignored = ::write(m_wake, &one, sizeof one);
}

}  // namespace kelvor::emulator
