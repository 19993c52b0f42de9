// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The box emulator seen from the line: raw bytes in, the box's answers out.

#include "tools/emulator/box_emulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace kelvor::emulator {
namespace {

using Bytes = std::vector<uint8_t>;
using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// The host's end of the line, as raw as the driver sets it up.
class RawLine {
public:
    explicit RawLine(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
        termios tio {};
        if (m_fd >= 0 && tcgetattr(m_fd, &tio) == 0) {
            // Raw mode turns off echo and line processing, so every byte passes through unchanged.
            cfmakeraw(&tio);
            tio.c_cc[VMIN] = 1;
            tcsetattr(m_fd, TCSANOW, &tio);
        }
    }
    ~RawLine()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isOpen() const { return m_fd >= 0; }

    // A failed ASSERT aborts only send(), not the calling test body.
    void send(const Bytes& bytes) { ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

    // Everything that comes until [count] bytes are in or [wait] has passed; with
    // [hungUp] set when the line hung up.
    Bytes receive(size_t count, milliseconds wait, bool* hungUp = nullptr)
    {
        Bytes got;
        const auto limit = SteadyClock::now() + wait;
        while (got.size() < count) {
            const auto left = std::chrono::duration_cast<milliseconds>(limit - SteadyClock::now()).count();
            pollfd fd{m_fd, POLLIN, 0};
            // The loop stops when the time is up, when poll() times out (0), or when poll() fails
            // (negative).
            if (left <= 0 || poll(&fd, 1, int(left)) <= 0)
                break;
            uint8_t buffer[16];
            // Never more is read than is still missing, and at most 16 bytes per pass, so a reply
            // is never over-read into the next one.
            const ssize_t n = ::read(m_fd, buffer, std::min(sizeof buffer, count - got.size()));
            // A read() that returns 0 or less after poll() reported the line as readable is taken
            // as a hang-up.
            if (n <= 0) {
                if (hungUp)
                    *hungUp = true;
                break;
            }
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }

    // One frame and its answer of [answerLength] bytes.
    Bytes exchange(const Bytes& frame, size_t answerLength)
    {
        send(frame);
        // An answer that comes short returns fewer bytes; the caller finds this by comparing.
        return receive(answerLength, milliseconds(1000));
    }

private:
    int m_fd;
};

class EmulatorLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(emulator.start(&error)) << error;
        line = std::make_unique<RawLine>(emulator.devicePath());
        ASSERT_TRUE(line->isOpen());
    }

    // Nothing more comes within a short while.
    void expectSilence() { EXPECT_EQ(line->receive(1, milliseconds(30)), Bytes{}); }

    // This is a virtual millisecond clock that only the tests move; it starts at 5000.
    std::atomic<uint64_t> now{5000};
    BoxEmulator emulator{[this] { return now.load(); }};
    std::unique_ptr<RawLine> line;
};

TEST_F(EmulatorLine, AnswersEveryCommandWithItsLength)
{
    // Inputs and analog values are set first, so that every answer in the table is known in
    // advance.
    emulator.setInputs(0x81, 0x42);
    emulator.setAnalog(0, 1023);
    emulator.setAnalog(1, 1024);
    const std::pair<Bytes, Bytes> rows[] = {
        {{0xC1, 0x00}, {0x81}},
        {{0xC5, 0x00}, {0x81, 0x03, 0xFF}},
        {{0xC9, 0x00}, {0x81, 0x04, 0x00}},
        {{0xC2, 0x00, 0x00}, {0x81, 0x42}},
        {{0xC6, 0x00, 0x00}, {0x81, 0x42, 0x03, 0xFF}},
        {{0xCA, 0x00, 0x00}, {0x81, 0x42, 0x04, 0x00}},
    };
    for (const auto& [frame, answer] : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << "command 0x" << int(frame[0]));
        // The expected answer's length is also the number of bytes waited for, so a missing byte
        // shows up as a short vector.
        EXPECT_EQ(line->exchange(frame, answer.size()), answer);
        // Silence after each exchange shows that the emulator sent no extra bytes.
        expectSilence();
    }
    // All six frames were counted.
    EXPECT_EQ(emulator.frameCount(), 6u);
}

TEST_F(EmulatorLine, AnalogValuesGoHighByteFirst)
{
    for (uint16_t value : {0, 1, 255, 256, 1023, 1024, 65535}) {
        emulator.setAnalog(0, value);
        // The first byte is 0 because no inputs are set. With 1023, for example, the frame gives
        // 0x00, 0x03, 0xFF, and 65535 gives 0x00, 0xFF, 0xFF.
        EXPECT_EQ(line->exchange({0xC5, 0x00}, 3), (Bytes{0x00, uint8_t(value >> 8), uint8_t(value)})) << value;
    }
}

TEST_F(EmulatorLine, IgnoresUnknownBytesAndWaitsForWholeFrames)
{
    // None of these bytes makes a complete frame, so nothing is answered.
    line->send({0x00, 0x55, 0xD2, 0xC3, 0xFF});
    expectSilence();
    line->send({0xC5});
    expectSilence();
    // The 0x01 completes the 0xC5 frame that was sent before; its three-byte answer and the new
    // motor byte show that the frame was taken whole.
    EXPECT_EQ(line->exchange({0x01}, 3), (Bytes{0x00, 0x00, 0x00}));
    EXPECT_EQ(emulator.motorByte(), 0x01);
}

TEST_F(EmulatorLine, MotorByteMeaning)
{
    struct Row {
        Bytes frame;
        std::array<int, 8> motors;
    };
    // The rows run in order on one emulator, and the expected motors depend on the row before; the
    // 0x02 row, for example, keeps M5-M8 from the 0xC2 row.
    const Row rows[] = {
        {{0xC1, 0x00}, {0, 0, 0, 0, 0, 0, 0, 0}},
        {{0xC1, 0x55}, {1, 1, 1, 1, 0, 0, 0, 0}},
        {{0xC1, 0xAA}, {2, 2, 2, 2, 0, 0, 0, 0}},
        {{0xC1, 0x21}, {1, 0, 2, 0, 0, 0, 0, 0}},
        {{0xC1, 0x03}, {0, 0, 0, 0, 0, 0, 0, 0}},  // both bits: that motor stays off
        {{0xC1, 0xFD}, {1, 0, 0, 0, 0, 0, 0, 0}},
        {{0xC2, 0x12, 0x84}, {2, 0, 1, 0, 0, 1, 0, 2}},
        {{0xC1, 0x02}, {2, 0, 0, 0, 0, 1, 0, 2}},  // base frames leave M5-M8 alone
        {{0xC6, 0x00, 0xFF}, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << "frame 0x" << int(row.frame[0]) << " 0x" << int(row.frame[1]));
        // The answer's length follows the command: 0xC1 gives 1 byte, 0xC2 gives 2 bytes, and
        // anything else gives 4.
        const size_t answer = row.frame[0] == 0xC1 ? 1 : row.frame[0] == 0xC2 ? 2 : 4;
        // ASSERT ends the test on a wrong length, because every later row depends on this state.
        ASSERT_EQ(line->exchange(row.frame, answer).size(), answer);
        for (int motor = 1; motor <= 8; ++motor)
            EXPECT_EQ(emulator.motorOutput(motor), row.motors[size_t(motor - 1)]) << "motor " << motor;
    }
}

TEST_F(EmulatorLine, WatchdogStopsMotorsAfter300MsWithoutAFrame)
{
    std::vector<std::pair<int, int>> reports;
    std::mutex mutex;
    // The emulator is stopped and SetUp() runs again, so that the listener is in place before the
    // start.
    emulator.stop();
    emulator.setMotorListener([&](int motor, int state) {
        std::lock_guard lock(mutex);
        reports.emplace_back(motor, state);
    });
    SetUp();

    line->exchange({0xC1, 0x09}, 1);  // M1 left, M2 right
    // Five frames 100 ms apart keep the motors running while the clock goes from 5000 to 5500.
    for (int tick = 0; tick < 5; ++tick) {
        now += 100;
        emulator.checkWatchdog();
        EXPECT_EQ(emulator.motorOutput(1), 1);
        line->exchange({0xC5, 0x09}, 3);
    }
    // The clock is now 300 ms after the last frame.
    now += 300;
    emulator.checkWatchdog();
    EXPECT_EQ(emulator.motorOutput(2), 2) << "300 ms exactly: still running";
    // At 400 ms the watchdog stops both motors.
    now += 100;
    emulator.checkWatchdog();
    EXPECT_EQ(emulator.motorOutput(1), 0);
    EXPECT_EQ(emulator.motorOutput(2), 0);
    EXPECT_EQ(emulator.motorByte(), 0x09) << "the last byte is kept";
    line->exchange({0xC1, 0x09}, 1);
    EXPECT_EQ(emulator.motorOutput(1), 1) << "the next frame applies its byte again";

    std::lock_guard lock(mutex);
    // The listener reports each change: both motors on, both off, then both on again.
    const std::vector<std::pair<int, int>> expected = {{1, 1}, {2, 2}, {1, 0}, {2, 0}, {1, 1}, {2, 2}};
    EXPECT_EQ(reports, expected);
}

// On the steady clock the emulator reports the watchdog's stop by itself.
TEST(EmulatorWatchdog, ReportsTheStopByItself)
{
    // Built without a clock, the emulator runs on the steady clock and its own watchdog.
    BoxEmulator emulator;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::pair<int, int>> reports;
    emulator.setMotorListener([&](int motor, int state) {
        std::lock_guard lock(mutex);
        reports.emplace_back(motor, state);
        changed.notify_all();
    });
    std::string error;
    ASSERT_TRUE(emulator.start(&error)) << error;
    RawLine line(emulator.devicePath());
    const auto sent = SteadyClock::now();
    line.exchange({0xC1, 0x40}, 1);  // M4 left
    std::unique_lock lock(mutex);
    // The wait lasts up to 3 s for two reports: the motor's start and its stop.
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(3), [&] { return reports.size() == 2; }));
    // The stop came no earlier than 300 ms after the frame was sent.
    EXPECT_GE(SteadyClock::now() - sent, milliseconds(300));
    const std::vector<std::pair<int, int>> expected = {{4, 1}, {4, 0}};
    EXPECT_EQ(reports, expected);
}

TEST_F(EmulatorLine, Faults)
{
    emulator.setInputs(0x11);
    emulator.setAnalog(1, 0x0203);
    struct Row {
        const char* name;
        BoxEmulator::Fault fault;
        Bytes frame;
        Bytes answer;
    };
    const Row rows[] = {
        {"no answer", BoxEmulator::Fault::NoAnswer, {0xC9, 0x01}, {}},
        {"short answer", BoxEmulator::Fault::ShortAnswer, {0xC9, 0x01}, {0x11, 0x02}},
        {"short answer to C1", BoxEmulator::Fault::ShortAnswer, {0xC1, 0x01}, {}},
        {"garbage byte", BoxEmulator::Fault::GarbageByte, {0xC9, 0x01}, {BoxEmulator::kGarbage, 0x11, 0x02, 0x03}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // An injected fault spoils only the next frame's answer.
        emulator.injectFault(row.fault);
        EXPECT_EQ(line->receive(0, milliseconds(0)), Bytes{});
        line->send(row.frame);
        // One byte more than expected is asked for, so that any surplus byte would show.
        EXPECT_EQ(line->receive(row.answer.size() + 1, milliseconds(100)), row.answer);
        // The next frame is answered normally.
        EXPECT_EQ(line->exchange({0xC1, 0x01}, 1), Bytes{0x11}) << "only one frame is spoilt";
        EXPECT_EQ(emulator.motorOutput(1), 1) << "a spoilt answer's frame took effect";
    }

    emulator.injectFault(BoxEmulator::Fault::HangUp);
    line->send({0xC1, 0x00});
    bool hungUp = false;
    // The hung-up line gives nothing, and read() ends with a hang-up within the second.
    EXPECT_EQ(line->receive(1, milliseconds(1000), &hungUp), Bytes{});
    EXPECT_TRUE(hungUp);
    EXPECT_FALSE(emulator.isRunning());

    std::string error;
    const std::string oldPath = emulator.devicePath();
    // After a hang-up, a new start gives a device that a fresh RawLine can open.
    ASSERT_TRUE(emulator.start(&error)) << error;
    RawLine again(emulator.devicePath());
    EXPECT_EQ(again.exchange({0xC1, 0x00}, 1), Bytes{0x11}) << "plugged in again";
}

TEST_F(EmulatorLine, BoxWithoutPowerIgnoresFrames)
{
    line->exchange({0xC1, 0x01}, 1);
    // While answering is off, frames are neither applied nor counted: the motor byte stays 0x01
    // and the count stays 1.
    emulator.setAnswering(false);
    line->send({0xC1, 0x02});
    expectSilence();
    EXPECT_EQ(emulator.motorByte(), 0x01);
    EXPECT_EQ(emulator.frameCount(), 1u);
    emulator.setAnswering(true);
    EXPECT_EQ(line->exchange({0xC1, 0x02}, 1).size(), 1u);
    EXPECT_EQ(emulator.motorByte(), 0x02);
}

// With pacing, an exchange cannot be faster than its bytes on a 9600-baud line
// (a lower bound only; how close it comes is the benchmark's business).
TEST_F(EmulatorLine, PacingTakesAtLeastTheWireTime)
{
    // With pacing on, each byte takes kByteTime on the line.
    emulator.setPacing(true);
    constexpr int kExchanges = 20;
    const auto start = SteadyClock::now();
    for (int n = 0; n < kExchanges; ++n)
        ASSERT_EQ(line->exchange({0xC5, 0x00}, 3).size(), 3u);
    // Each exchange moves 5 bytes, 2 out and 3 back, so 20 exchanges take at least 100 byte times.
    EXPECT_GE(SteadyClock::now() - start, kExchanges * 5 * BoxEmulator::kByteTime);
}

}  // namespace
}  // namespace kelvor::emulator
