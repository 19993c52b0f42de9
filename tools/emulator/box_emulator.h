// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kelvor::emulator {

// An interface box behind a pseudo-terminal: the driver opens devicePath() like a
// serial port, and the emulator answers like the box does. It knows the commands
// C1, C5, C9 and, for an extension module, C2, C6, CA, each with its frame and
// answer length; other bytes are ignored, as the box ignores them.
//
// Motors: every frame sets them from its motor byte(s); a motor with both bits set
// stays off; after kWatchdogMs without a frame all motors stop until the next frame.
//
// The emulator works in a thread of its own, so a test can run the real driver
// against it in the same process. Listeners must be set before start(); they are
// called on that thread.
class BoxEmulator {
public:
    // Milliseconds of a monotonic clock; only differences are used.
    using Clock = std::function<uint64_t()>;

    // What can go wrong with one answer.
    enum class Fault {
        NoAnswer,     // the frame takes effect, no answer comes
        ShortAnswer,  // the answer lacks its last byte
        GarbageByte,  // a stray byte comes before the answer
        HangUp,       // the device disappears instead of answering
    };

    // One frame the box took; [received] is when its last byte was in (with pacing:
    // when it would have crossed a 9600-baud line).
    struct FrameSeen {
        uint8_t command = 0;
        uint8_t motors = 0;
        uint8_t extensionMotors = 0;
        bool extension = false;
        std::chrono::steady_clock::time_point received;
    };

    static constexpr uint64_t kWatchdogMs = 300;
    // One byte at 9600 baud with start and stop bit.
    static constexpr std::chrono::nanoseconds kByteTime{1'041'667};
    static constexpr uint8_t kGarbage = 0xE7;

    // [clock] runs the watchdog; with the default steady clock the emulator also
    // reports the watchdog's stop by itself, with a clock of the test's own the
    // test calls checkWatchdog() after moving it on.
    explicit BoxEmulator(Clock clock = {});
    ~BoxEmulator();
    BoxEmulator(const BoxEmulator&) = delete;
    BoxEmulator& operator=(const BoxEmulator&) = delete;

    // Opens a new pseudo-terminal and starts answering on it. After a hang-up this
    // "plugs the box in again" under a new device path. False and [error] set when
    // no pseudo-terminal can be had.
    bool start(std::string* error = nullptr);
    // Hangs up now, as an unplugged adapter does: the device disappears and the
    // driver's side sees a hang-up. Harmless when not running.
    void stop();
    bool isRunning() const;
    // The path the driver opens, e.g. /dev/pts/3.
    std::string devicePath() const;

    // Sends every answer byte paced as on a 9600-baud line: the first one a byte time
    // after the frame's bytes would have crossed such a line, each further one a
    // byte time later.
    void setPacing(bool paced);
    // Every answer leaves [delay] later than it would (a slow box or adapter).
    void setAnswerDelay(std::chrono::milliseconds delay);
    // Inputs E1–E8 and, for the extension commands, E9–E16 (bit k-1 = input k).
    void setInputs(uint8_t inputs, uint8_t extensionInputs = 0);
    // Analog channel 0 (EX) or 1 (EY); sent as it is, high byte first.
    void setAnalog(int channel, uint16_t value);
    // A box without power ignores every frame.
    void setAnswering(bool answering);
    // The next [frames] frames get [fault].
    void injectFault(Fault fault, int frames = 1);

    // The motor byte of the last frame: [module] 0 is M1–M4, 1 is M5–M8.
    uint8_t motorByte(int module = 0) const;
    // What motor [motor] (1–8) does now: 0 off, 1 left, 2 right.
    int motorOutput(int motor) const;
    // Frames taken since the emulator was made.
    uint64_t frameCount() const;
    // Waits until [count] frames have been taken; false on time-out.
    bool waitForFrames(uint64_t count, std::chrono::milliseconds timeout) const;
    // Reports motors that the watchdog has stopped by now.
    void checkWatchdog();

    // Called for each change of what a motor does (after a frame or the watchdog).
    void setMotorListener(std::function<void(int motor, int state)> listener);
    // Called for each frame taken.
    void setFrameListener(std::function<void(const FrameSeen&)> listener);
    // Called when the device disappears by a HangUp fault.
    void setHangUpListener(std::function<void()> listener);

private:
    using Motors = std::array<int, 8>;

    void run();
    void takeBytes(const uint8_t* bytes, size_t count, std::chrono::steady_clock::time_point arrived);
    // Takes the complete frame in m_frame; [received] is when its last byte was in.
    void takeFrame(std::chrono::steady_clock::time_point received);
    void sendAnswer(const std::vector<uint8_t>& answer);
    void closeDevice();
    Motors outputsLocked() const;
    void reportLocked(std::vector<std::pair<int, int>>* changes);
    int watchdogWaitMs();
    void wake();

    Clock m_clock;
    bool m_ownClock = false;  // the watchdog runs on the steady clock

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_frameTaken;
    std::thread m_thread;
    int m_master = -1;
    int m_slave = -1;  // kept open so that the master never sees a hang-up
    int m_wake = -1;
    bool m_running = false;
    bool m_stopping = false;
    std::string m_path;

    bool m_paced = false;
    std::chrono::milliseconds m_answerDelay{0};
    bool m_answering = true;
    uint8_t m_inputs = 0;
    uint8_t m_extensionInputs = 0;
    std::array<uint16_t, 2> m_analog{};
    std::deque<Fault> m_faults;
    std::array<uint8_t, 2> m_motorBytes{};
    uint64_t m_lastFrameMs = 0;
    bool m_fed = false;
    uint64_t m_frames = 0;
    Motors m_reported{};

    // Frame being received (thread only).
    std::array<uint8_t, 3> m_frame{};
    size_t m_frameHave = 0;
    size_t m_frameNeed = 0;
    std::chrono::steady_clock::time_point m_rxWire;  // when the last byte in is done on the wire
    std::chrono::steady_clock::time_point m_txWire;

    std::function<void(int, int)> m_motorListener;
    std::function<void(const FrameSeen&)> m_frameListener;
    std::function<void()> m_hangUpListener;
};

}  // namespace kelvor::emulator
