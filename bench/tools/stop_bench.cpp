// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the box hears the end: kelvor-run runs a program with motors on against
// the box emulator, gets SIGINT, SIGTERM or SIGHUP, and the time from the signal to
// the frame with every motor off is taken. Also: how long until a box that stops
// answering ends the run, and how long "Init" takes on a box that never answers.
// Prints its figures; run: <dir>/bench/tools/stop_bench

#include "driver/driver.h"
#include "simulation/simulated_box.h"
#include "tools/emulator/box_emulator.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared here so that posix_spawn can pass this process's environment on to kelvor-run.
extern char** environ;

namespace {

using kelvor::emulator::BoxEmulator;
using SteadyClock = std::chrono::steady_clock;

// Each series runs up to this many rounds, each with a new emulator and a new runner; a round
// whose runner never turns motor 1 on ends its series early.
constexpr int kRounds = 10;

double ms(SteadyClock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Sorts its own copy; the median is the upper middle value, so with 10 figures it is the sixth
// smallest. An empty list means no round gave a figure.
void report(const char* what, std::vector<double> values)
{
    if (values.empty()) {
        std::printf("%-44s no figures\n", what);
        return;
    }
    std::sort(values.begin(), values.end());
    std::printf("%-44s median %7.2f ms  min %7.2f  max %7.2f  (n=%zu)\n", what, values[values.size() / 2],
                values.front(), values.back(), values.size());
}

// The emulator and the frames it takes.
struct Box {
    BoxEmulator emulator;
    std::mutex mutex;
    std::condition_variable changed;
    // Every frame the emulator reported, in order; guarded by the mutex because the listener adds
    // to it while main reads it.
    std::vector<BoxEmulator::FrameSeen> frames;

    Box()
    {
        // Set before start() so that frames from the emulator's first one on are recorded and wake
        // any waitFor.
        emulator.setFrameListener([this](const BoxEmulator::FrameSeen& frame) {
            std::lock_guard lock(mutex);
            frames.push_back(frame);
            changed.notify_all();
        });
        emulator.start();
    }
    // The first frame from index [from] on whose motor byte [matches]; none after [limit].
    template <typename Match>
    std::optional<BoxEmulator::FrameSeen> waitFor(size_t from, Match matches, std::chrono::milliseconds limit)
    {
        std::unique_lock lock(mutex);
        std::optional<BoxEmulator::FrameSeen> found;
        // The predicate runs before the first wait and after each wake, rescanning from [from], so
        // a matching frame that came before the call counts too. On timeout the optional stays
        // empty.
        changed.wait_for(lock, limit, [&] {
            for (size_t i = from; i < frames.size(); ++i) {
                if (matches(frames[i].motors)) {
                    found = frames[i];
                    return true;
                }
            }
            return false;
        });
        return found;
    }
    // Taken just before a signal and passed to waitFor as [from], so the frames sent while motor 1
    // ran cannot count as the off frame.
    size_t count()
    {
        std::lock_guard lock(mutex);
        return frames.size();
    }
};

pid_t spawnRunner(const std::string& device, const std::string& program)
{
    // Maps COM1 to the emulator's device, so the program's INIT COM1 opens the emulator.
    std::vector<std::string> args = {KELVOR_RUN_BINARY, "--port", "COM1=" + device, program};
    std::vector<char*> argv;
    // argv points into the strings in args, so args must stay alive until posix_spawn has
    // returned.
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The runner's standard output goes to /dev/null; its standard error is left as it is.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string writeProgram(const char* name, const char* text)
{
    // The pid keeps parallel runs apart: pid 1234 with "_wait.ffl" gives
    // /tmp/kelvor_stop_bench_1234_wait.ffl.
    const std::string path = std::string("/tmp/kelvor_stop_bench_") + std::to_string(getpid()) + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace

int main()
{
    // One program sits in a 30 s DELAY with motor 1 on; the other loops on INC until Z1 equals -1,
    // never waiting.
    const std::string waiting = writeProgram("_wait.ffl", "INIT COM1\r\nMOTOR 1 LINKS\r\nDELAY 30000\r\n");
    const std::string busy =
        writeProgram("_busy.ffl", "INIT COM1\r\nMOTOR 1 LINKS\r\nWIEDERHOLE SOLANGE\r\nINC Z1 1\r\nBIS Z1= -1\r\n");
    std::printf("kelvor-run: signal to the frame with every motor off (box emulator, pseudo-terminal)\n");
    for (const auto& [name, program] : {std::pair{"in a DELAY", waiting}, std::pair{"in a loop that never waits", busy}}) {
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
            std::vector<double> times;
            for (int round = 0; round < kRounds; ++round) {
                Box box;
                const pid_t pid = spawnRunner(box.emulator.devicePath(), program);
                if (!box.waitFor(0, [](uint8_t motors) { return motors == 0x01; }, std::chrono::milliseconds(5000)))
                    break;
                // Gives the run time to reach its DELAY or loop, so the signal arrives there and
                // not during start-up.
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                const size_t from = box.count();
                const auto sent = SteadyClock::now();
                kill(pid, signal);
                const auto off =
                    box.waitFor(from, [](uint8_t motors) { return motors == 0x00; }, std::chrono::milliseconds(2000));
                waitpid(pid, nullptr, 0);
                // Uses the time the emulator stamped on the frame, not when this thread woke; a
                // round with no off frame within 2 s adds nothing.
                if (off)
                    times.push_back(ms(off->received - sent));
            }
            const std::string what = std::string(strsignal(signal)) + ", " + name;
            report(what.c_str(), times);
        }
    }

    std::printf("\nkelvor-run: box stops answering (power off) until kelvor-run has ended (status 4)\n");
    {
        std::vector<double> times;
        for (int round = 0; round < kRounds; ++round) {
            Box box;
            const pid_t pid = spawnRunner(box.emulator.devicePath(), waiting);
            if (!box.waitFor(0, [](uint8_t motors) { return motors == 0x01; }, std::chrono::milliseconds(5000)))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            const auto cut = SteadyClock::now();
            // The emulator stops answering, as a box without power; only runs that end with status
            // 4 are timed.
            box.emulator.setAnswering(false);
            int status = 0;
            waitpid(pid, &status, 0);
            if (WIFEXITED(status) && WEXITSTATUS(status) == 4)
                times.push_back(ms(SteadyClock::now() - cut));
        }
        report("power off to the end of the run", times);
    }

    std::printf("\nDriver: \"Init\" on a box that never answers\n");
    {
        std::vector<double> times;
        for (int round = 0; round < kRounds; ++round) {
            Box box;
            // Silenced before the open, so the driver gets no answer from the first byte on and
            // the time is how long it takes to give up.
            box.emulator.setAnswering(false);
            kelvor::simulation::SimulatedBox simulated;
            kelvor::driver::Driver driver(simulated);
            const auto start = SteadyClock::now();
            driver.openInterface(box.emulator.devicePath().c_str());
            times.push_back(ms(SteadyClock::now() - start));
        }
        report("OpenInterface until it fails", times);
    }
    // Removes the two program files written at the start.
    std::remove(waiting.c_str());
    std::remove(busy.c_str());
    return 0;
}
