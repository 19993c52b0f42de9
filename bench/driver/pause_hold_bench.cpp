// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How soon a pause and a resume reach a real box's motors: the device layer's hold
// (which the run control calls at once when a run pauses and when it goes on) against
// the box emulator, from the call until the emulator's motor output has changed. The
// window refreshes the motors every 100 ms; both figures should stay well below.
// Prints its figures; run: cmake --build <dir> --target bench_pause_hold

#include "device/interface_layer.h"
#include "driver/driver.h"
#include "tools/emulator/box_emulator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using kelvor::InterfaceLayer;
using kelvor::MotorTable;
using kelvor::driver::Driver;
using kelvor::emulator::BoxEmulator;
using SteadyClock = std::chrono::steady_clock;

constexpr int kRounds = 50;

// The platform the layer needs for the calls made here: none of them waits.
struct Platform final : kelvor::Clock, kelvor::EscapeKey, kelvor::EventPump, kelvor::SoundOutput {
    uint32_t tickCount() override { return 0; }
    bool escapePressed() override { return false; }
    void processEvents() override {}
    void idle(uint32_t) override {}
    void setTone(uint16_t) override {}
    void beep() override {}
};

// Milliseconds from now until the emulator's motor 1 does [state] (at most 2 s).
double untilMotor(BoxEmulator& emulator, int state, SteadyClock::time_point from)
{
    while (emulator.motorOutput(1) != state && SteadyClock::now() - from < std::chrono::seconds(2))
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - from).count();
}

void report(const char* what, std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s median %6.2f ms   worst %6.2f ms   (%zu rounds, one refresh = 100 ms)\n", what,
                ms[ms.size() / 2], ms.back(), ms.size());
}

}  // namespace

int main()
{
    BoxEmulator emulator;
    std::string error;
    if (!emulator.start(&error)) {
        std::fprintf(stderr, "no emulator: %s\n", error.c_str());
        return 1;
    }
    Driver driver;
    InterfaceBlock block{&driver};
    MotorTable motors{};
    Platform platform;
    InterfaceLayer layer(block, motors, {&platform, &platform, &platform, &platform});
    if (layer.IfOpen(QString::fromStdString(emulator.devicePath())) == IF_ERROR) {
        std::fprintf(stderr, "the emulator did not open\n");
        return 1;
    }
    layer.motor_setzen(1, 2);
    untilMotor(emulator, 2, SteadyClock::now());

    std::printf("Pause and resume against the box emulator (a real box's path)\n");
    for (bool paced : {false, true}) {
        // Paced: every answer byte takes as long as on a 9600-baud line.
        emulator.setPacing(paced);
        std::vector<double> pauses;
        std::vector<double> resumes;
        for (int round = 0; round < kRounds; ++round) {
            auto start = SteadyClock::now();
            layer.holdWorld(true);
            pauses.push_back(untilMotor(emulator, 0, start));
            start = SteadyClock::now();
            layer.holdWorld(false);
            resumes.push_back(untilMotor(emulator, 2, start));
            // A frame now and then, as the window's refresh sends, so the watchdog is fed.
            layer.IfSetMotor(1, motors[1]);
        }
        std::printf("%s\n", paced ? "paced as at 9600 baud:" : "unpaced:");
        report("  pause: motors off at the box", pauses);
        report("  resume: motors back at the box", resumes);
    }
    layer.IfClearMotors();
    layer.IfClose();
    emulator.stop();
    return 0;
}
