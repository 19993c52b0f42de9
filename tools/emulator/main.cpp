// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// kelvor-box-emulator: an interface box on a pseudo-terminal, for trying the serial
// driver without hardware. Prints the device path first, then one line per change of
// a motor; takes commands on standard input.

#include "box_emulator.h"
#include "kelvor_version.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kelvor::emulator::BoxEmulator;

// The only listing of the options and stdin commands. The option loop in main() and command()
// below accept the same words, so a change to one should be made in both places.
const char* const kUsage =
    "Usage: kelvor-box-emulator [--pace] [--frames] [--inputs WORD] [--analog X,Y]\n"
    "\n"
    "Opens a pseudo-terminal and answers on it like the fischertechnik Intelligent\n"
    "Interface (commands C1, C5, C9, C2, C6, CA at 9600 baud). The first line of output\n"
    "is the device path to give the driver, e.g. kelvor-run --port COM1=/dev/pts/3.\n"
    "Then every change of what a motor does is written as 'motor N STATE' (0 off,\n"
    "1 left, 2 right; the 300 ms watchdog included), and 'hangup' when the device\n"
    "disappears.\n"
    "\n"
    "Options:\n"
    "  --pace          send and take every byte at the pace of a 9600-baud line\n"
    "  --frames        also write 'frame CC MM' for every frame taken (command and\n"
    "                  motor byte in hex)\n"
    "  --inputs WORD   inputs E1-E8 (bit k-1 = input k), decimal or 0x-hex\n"
    "  --analog X,Y    the analog values EX and EY (default 0,0)\n"
    "  --version       shows the version and the licence\n"
    "\n"
    "Commands on standard input (one per line):\n"
    "  inputs WORD              set E1-E8 (a word above 0xFF also sets E9-E16)\n"
    "  input N 0|1              open or close input N (1-16)\n"
    "  analog 0|1 VALUE         set EX (0) or EY (1), 0-65535\n"
    "  fault noanswer|short|garbage|hangup [COUNT]\n"
    "                           spoil the answers to the next COUNT frames (default 1):\n"
    "                           no answer, the last byte missing, a stray byte first,\n"
    "                           or the device disappearing\n"
    "  power on|off             a box without power ignores every frame\n"
    "  pace on|off              9600-baud pacing\n"
    "  delay MS                 every answer leaves MS milliseconds late (0-10000)\n"
    "  replug                   a new device after a hang-up (prints its path)\n"
    "  status                   prints the motors, the inputs and the frame count\n"
    "  quit                     ends the emulator (so does the end of input)\n";

// Serializes every output line. The motor, frame and hang-up listeners print from the emulator's
// own thread while the command loop prints from the main thread, and without the lock their lines
// could interleave.
std::mutex outputMutex;

void say(const std::string& line)
{
    std::lock_guard lock(outputMutex);
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    // stdout is normally fully buffered when it is a pipe. Flushing each line lets a program
    // reading the device path or the motor lines see them at once.
    std::fflush(stdout);
}

void complain(const std::string& line)
{
    std::lock_guard lock(outputMutex);
    // No flush is needed, since stderr is unbuffered by default. The lock still keeps its lines
    // from mixing with say().
    std::fprintf(stderr, "kelvor-box-emulator: %s\n", line.c_str());
}

// A number in decimal or with 0x in front, up to [max].
std::optional<unsigned long> parseNumber(const std::string& text, unsigned long max)
{
    if (text.empty())
        return std::nullopt;
    // The 0x prefix needs at least one digit after it. A bare "0x" is read as decimal instead,
    // stops after the 0, and fails the length check below.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    size_t used = 0;
    unsigned long value = 0;
    try {
        value = std::stoul(hex ? text.substr(2) : text, &used, hex ? 16 : 10);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // std::stoul accepts a leading sign and turns "-1" into the largest unsigned value, so signs
    // are refused here. used must cover every character, so "12ab" fails. With max 0xFFFF,
    // "0x1FFFF" parses to 131071 and is refused.
    if (used != text.size() - (hex ? 2 : 0) || text[hex ? 2 : 0] == '-' || text[hex ? 2 : 0] == '+' || value > max)
        return std::nullopt;
    return value;
}

// Keeps the whole 16-bit input word, because the emulator only takes it as two bytes and "input N"
// has to change one bit of the current word.
struct State {
    uint16_t inputs = 0;
};

void setInputs(BoxEmulator& box, State& state, uint16_t word)
{
    state.inputs = word;
    // The low byte is E1–E8 and the high byte is E9–E16. For example, 0x0105 gives 0x05 (E1 and
    // E3) and 0x01 (E9).
    box.setInputs(uint8_t(word & 0xFF), uint8_t(word >> 8));
}

// Parses "X,Y" as given to --analog. Nothing is set unless both halves parse, so a bad value
// leaves both channels as they were.
bool setAnalogPair(BoxEmulator& box, const std::string& text)
{
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    const auto x = parseNumber(text.substr(0, comma), 0xFFFF);
    const auto y = parseNumber(text.substr(comma + 1), 0xFFFF);
    if (!x || !y)
        return false;
    box.setAnalog(0, uint16_t(*x));
    box.setAnalog(1, uint16_t(*y));
    return true;
}

// Carries out one command line; false when the emulator should end.
bool command(BoxEmulator& box, State& state, const std::string& line)
{
    // Splitting on whitespace makes extra spaces or tabs harmless. A blank line gives no words and
    // does nothing.
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    if (words.empty())
        return true;
    const std::string& verb = words[0];
    // Past the last word this yields an empty string, which parseNumber rejects.
    const auto arg = [&](size_t i) { return i < words.size() ? words[i] : std::string(); };

    if (verb == "quit" || verb == "exit")
        return false;
    // Each branch checks its word count first. A branch that does not return true falls through to
    // the complaint at the end, as an unknown verb does.
    if (verb == "inputs" && words.size() == 2) {
        if (const auto word = parseNumber(arg(1), 0xFFFF)) {
            setInputs(box, state, uint16_t(*word));
            return true;
        }
    } else if (verb == "input" && words.size() == 3) {
        const auto n = parseNumber(arg(1), 16);
        const auto on = parseNumber(arg(2), 1);
        if (n && on && *n >= 1) {
            // N is 1 to 16, so the shift stays within the 16-bit word. For example, "input 10 1"
            // gives mask 0x200, which is bit 1 of the high byte, E10.
            const uint16_t mask = uint16_t(1u << (*n - 1));
            setInputs(box, state, *on ? uint16_t(state.inputs | mask) : uint16_t(state.inputs & ~mask));
            return true;
        }
    } else if (verb == "analog" && words.size() == 3) {
        const auto channel = parseNumber(arg(1), 1);
        const auto value = parseNumber(arg(2), 0xFFFF);
        if (channel && value) {
            box.setAnalog(int(*channel), uint16_t(*value));
            return true;
        }
    } else if (verb == "fault" && (words.size() == 2 || words.size() == 3)) {
        static const std::pair<const char*, BoxEmulator::Fault> kFaults[] = {
            {"noanswer", BoxEmulator::Fault::NoAnswer},
            {"short", BoxEmulator::Fault::ShortAnswer},
            {"garbage", BoxEmulator::Fault::GarbageByte},
            {"hangup", BoxEmulator::Fault::HangUp},
        };
        // Without a third word the count is 1. A count that does not parse stays empty, so no
        // fault name below matches and the line is refused.
        const auto count = words.size() == 3 ? parseNumber(arg(2), 100000) : std::optional<unsigned long>(1);
        for (const auto& [name, fault] : kFaults) {
            if (arg(1) == name && count) {
                box.injectFault(fault, int(*count));
                return true;
            }
        }
    } else if ((verb == "power" || verb == "pace") && words.size() == 2 && (arg(1) == "on" || arg(1) == "off")) {
        if (verb == "power")
            box.setAnswering(arg(1) == "on");
        else
            box.setPacing(arg(1) == "on");
        return true;
    } else if (verb == "delay" && words.size() == 2) {
        if (const auto ms = parseNumber(arg(1), 10000)) {
            box.setAnswerDelay(std::chrono::milliseconds(*ms));
            return true;
        }
    } else if (verb == "replug" && words.size() == 1) {
        std::string error;
        // A new device is only started once the old one is gone, for example after a HangUp fault.
        // start() is never called while running.
        if (box.isRunning())
            complain("the device is still there; 'fault hangup' first");
        else if (!box.start(&error))
            complain(error);
        else
            say(box.devicePath());
        return true;
    } else if (verb == "status" && words.size() == 1) {
        std::ostringstream out;
        out << "motors";
        // Only M1–M4 are printed; M5–M8 are not.
        for (int m = 1; m <= 4; ++m)
            out << ' ' << box.motorOutput(m);
        // std::hex applies only to the input word. std::dec switches back so that the frame count
        // is decimal.
        out << " inputs 0x" << std::hex << state.inputs << std::dec << " frames " << box.frameCount();
        say(out.str());
        return true;
    }
    // Any unknown or malformed line only prints a complaint; the emulator goes on.
    complain("cannot understand '" + line + "' (see --help)");
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // With SIGPIPE ignored, a write to a closed pipe or device returns an error instead of ending
    // the process.
    std::signal(SIGPIPE, SIG_IGN);
    BoxEmulator box;
    State state;
    bool frames = false;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // A value is checked before it is used. A missing or bad value therefore falls to the
        // "unknown or incomplete option" error, which ends with exit code 2.
        const bool hasValue = i + 1 < args.size();
        if (option == "--help" || option == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (option == "--version") {
            std::fputs("kelvor-box-emulator " KELVOR_VERSION "\n"
                       "License: GPL-3.0-or-later (GNU General Public License, version 3 or later)\n"
                       "This is free software: you may change and share it. There is NO WARRANTY,\n"
                       "to the extent permitted by law.\n",
                       stdout);
            return 0;
        }
        if (option == "--pace") {
            box.setPacing(true);
        } else if (option == "--frames") {
            frames = true;
        } else if (option == "--inputs" && hasValue && parseNumber(args[i + 1], 0xFFFF)) {
            // The value is parsed a second time to take it; ++i then skips it so it is not read as
            // an option.
            setInputs(box, state, uint16_t(*parseNumber(args[++i], 0xFFFF)));
        } else if (option == "--analog" && hasValue && setAnalogPair(box, args[i + 1])) {
            ++i;
        } else {
            std::fprintf(stderr, "kelvor-box-emulator: unknown or incomplete option '%s'\n\n%s", option.c_str(), kUsage);
            return 2;
        }
    }

    // The listeners are set before start(), as the emulator requires. They run on its thread,
    // which is why say() locks.
    box.setMotorListener([](int motor, int motorState) {
        say("motor " + std::to_string(motor) + ' ' + std::to_string(motorState));
    });
    box.setHangUpListener([] { say("hangup"); });
    if (frames) {
        box.setFrameListener([](const BoxEmulator::FrameSeen& frame) {
            char text[32];
            // Only the command byte and the first motor byte are printed; the extension byte is
            // not.
            std::snprintf(text, sizeof text, "frame %02X %02X", frame.command, frame.motors);
            say(text);
        });
    }
    std::string error;
    // A failed start exits with 1, apart from the 2 used for bad options.
    if (!box.start(&error)) {
        complain(error);
        return 1;
    }
    say(box.devicePath());

    // Both "quit" and the end of standard input leave the loop. stop() then hangs up the device
    // before exit.
    for (std::string line; std::getline(std::cin, line);) {
        if (!command(box, state, line))
            break;
    }
    box.stop();
    return 0;
}
