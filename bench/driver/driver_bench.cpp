// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The serial backend against the box emulator: exchanges per second without and with
// 9600-baud pacing, and the time from SetMotor until the motor byte has crossed the
// line. Prints its figures; run: cmake --build <dir> --target bench_driver

#include "driver/driver.h"
#include "driver/interface_driver.h"
#include "simulation/simulated_box.h"
#include "tools/emulator/box_emulator.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

using kelvor::driver::Driver;
using kelvor::driver::PortTarget;
using kelvor::simulation::SimulatedBox;
using kelvor::emulator::BoxEmulator;
using SteadyClock = std::chrono::steady_clock;
using std::chrono::duration;

// Each rate is measured in several rounds; the machine is shared, so the report
// gives the median round and the best one (what the driver manages undisturbed).
constexpr int kRounds = 5;
constexpr auto kRoundLength = std::chrono::milliseconds(400);
// Motor 3 runs right all the time, so every frame carries a running motor.
constexpr uint8_t kOtherMotors = 0x20;

double seconds(SteadyClock::duration d)
{
    return duration<double>(d).count();
}

struct Rate {
    double median;
    double best;
    int failures;
};

// Exchanges per second of [exchange], which returns IF_ERROR when it failed.
template <typename Exchange>
Rate rate(Exchange exchange)
{
    std::vector<double> rounds;
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) {
        long count = 0;
        const auto start = SteadyClock::now();
        SteadyClock::duration elapsed{};
        while ((elapsed = SteadyClock::now() - start) < kRoundLength) {
            for (int n = 0; n < 16; ++n, ++count)
                failures += exchange() == IF_ERROR;
        }
        rounds.push_back(double(count) / seconds(elapsed));
    }
    std::sort(rounds.begin(), rounds.end());
    return {rounds[rounds.size() / 2], rounds.back(), failures};
}

struct Latency {
    double medianMs;
    double p95Ms;
    double maxMs;
};

// From the SetMotor call until the emulator has taken the frame (with pacing: until
// its last byte would have crossed the line). The line is idle before each call.
Latency setMotorLatency(InterfaceBlock& block, std::mutex& mutex,
                        std::condition_variable& taken, SteadyClock::time_point& lastTaken, uint8_t& lastMotors)
{
    std::vector<double> samples;
    for (int n = 0; n < 300; ++n) {
        GetInputs(&block);  // collects the previous motor frame's answer: the line is idle
        const int code = 1 + n % 2;
        const uint8_t expected = uint8_t(kOtherMotors | code);
        const auto start = SteadyClock::now();
        SetMotor(&block, 1, code);
        std::unique_lock lock(mutex);
        if (!taken.wait_for(lock, std::chrono::seconds(1), [&] { return lastMotors == expected; }))
            continue;
        samples.push_back(seconds(lastTaken - start) * 1000.0);
    }
    std::sort(samples.begin(), samples.end());
    if (samples.empty())
        return {0, 0, 0};
    return {samples[samples.size() / 2], samples[samples.size() * 95 / 100], samples.back()};
}

}  // namespace

int main()
{
    std::mutex mutex;
    std::condition_variable taken;
    SteadyClock::time_point lastTaken;
    uint8_t lastMotors = 0;
    BoxEmulator emulator;
    emulator.setFrameListener([&](const BoxEmulator::FrameSeen& frame) {
        {
            std::lock_guard lock(mutex);
            lastTaken = frame.received;
            lastMotors = frame.motors;
        }
        taken.notify_all();
    });
    std::string error;
    if (!emulator.start(&error)) {
        std::fprintf(stderr, "no pseudo-terminal: %s\n", error.c_str());
        return 1;
    }
    emulator.setInputs(0x05);
    emulator.setAnalog(0, 512);

    SimulatedBox simulated;
    Driver driver(simulated);
    InterfaceBlock block{&driver};
    driver.ports().map(QStringLiteral("COM1"), PortTarget::device(QString::fromStdString(emulator.devicePath())));
    if (OpenInterface(&block, "COM1") == IF_ERROR) {
        std::fprintf(stderr, "the emulator did not answer: %s\n", qPrintable(driver.lastError()));
        return 1;
    }
    SetMotor(&block, 3, 2);  // kOtherMotors

    const double byteMs = duration<double, std::milli>(BoxEmulator::kByteTime).count();
    const auto inputs = [&] { return GetInputs(&block); };
    const auto analog = [&] { return GetAnalog(&block, 0) == 512 ? 0 : IF_ERROR; };

    std::printf("Serial driver against the box emulator on a pseudo-terminal\n");
    std::printf("(exchanges per second: median and best of %d rounds of %lld ms)\n\n", kRounds,
                static_cast<long long>(kRoundLength.count()));
    const Rate c1 = rate(inputs);
    const Rate c5 = rate(analog);
    std::printf("Without pacing (the driver's own cost; target >= 5000 exchanges/s):\n");
    std::printf("  GetInputs (C1)    median %8.0f/s, best %8.0f/s  (%d failed)\n", c1.median, c1.best, c1.failures);
    std::printf("  GetAnalog (C5)    median %8.0f/s, best %8.0f/s  (%d failed)\n", c5.median, c5.best, c5.failures);
    const Latency fast = setMotorLatency(block, mutex, taken, lastTaken, lastMotors);
    std::printf("  SetMotor to box   median %.3f ms, 95%% %.3f ms, max %.3f ms\n\n", fast.medianMs, fast.p95Ms,
                fast.maxMs);

    emulator.setPacing(true);
    const double wireC1 = 1000.0 / (3 * byteMs);
    const double wireC5 = 1000.0 / (5 * byteMs);
    const Rate pacedC1 = rate(inputs);
    const Rate pacedC5 = rate(analog);
    std::printf("With 9600-baud pacing (target >= 90%% of the wire limit):\n");
    std::printf("  GetInputs (C1)    median %6.1f/s = %5.1f%%, best %6.1f/s = %5.1f%% of %.1f/s  (%d failed)\n",
                pacedC1.median, 100.0 * pacedC1.median / wireC1, pacedC1.best, 100.0 * pacedC1.best / wireC1, wireC1,
                pacedC1.failures);
    std::printf("  GetAnalog (C5)    median %6.1f/s = %5.1f%%, best %6.1f/s = %5.1f%% of %.1f/s  (%d failed)\n",
                pacedC5.median, 100.0 * pacedC5.median / wireC5, pacedC5.best, 100.0 * pacedC5.best / wireC5, wireC5,
                pacedC5.failures);
    const Latency paced = setMotorLatency(block, mutex, taken, lastTaken, lastMotors);
    const double frameMs = 2 * byteMs;
    std::printf("  SetMotor to wire  median %.3f ms, 95%% %.3f ms, max %.3f ms"
                "  (target <= one frame %.2f ms + 2 ms = %.2f ms)\n",
                paced.medianMs, paced.p95Ms, paced.maxMs, frameMs, frameMs + 2.0);

    ClearMotors(&block);
    CloseInterface(&block);
    return 0;
}
