// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The box's serial protocol as bytes, without any transport: which frame a command
// needs, how long its answer is and what the answer means. The box has no framing
// byte and no checksum; only the lengths below tell where an answer ends.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace kelvor::driver {

// The command bytes. C1/C5/C9 talk to the box alone; C2/C6/CA also to an extension
// module, whose motors M5–M8 travel in a second motor byte.
enum class SerialCommand : uint8_t {
    Inputs = 0xC1,      // answer: E1–E8
    AnalogX = 0xC5,     // answer: E1–E8, EX high, EX low
    AnalogY = 0xC9,     // answer: E1–E8, EY high, EY low
    ExtInputs = 0xC2,   // answer: E1–E8, E9–E16
    ExtAnalogX = 0xC6,  // answer: E1–E8, E9–E16, EX high, EX low
    ExtAnalogY = 0xCA,  // answer: E1–E8, E9–E16, EY high, EY low
};

// The longest frame and the longest answer of any command.
inline constexpr size_t kMaxFrameLength = 3;
inline constexpr size_t kMaxReplyLength = 4;

// Facts about one command; nullopt for a byte that is no command of the box.
struct CommandInfo {
    size_t frameLength;  // command byte plus one motor byte per module
    size_t replyLength;
    bool extension;      // a second module: a second motor and input byte
    int analogChannel;   // -1 none, 0 EX, 1 EY
};
std::optional<CommandInfo> commandInfo(uint8_t commandByte);

// The command that reads analog [channel] (0 X, 1 Y) from the box alone.
SerialCommand analogCommand(int channel);

// One frame to send: [bytes] holds [length] bytes.
struct Frame {
    std::array<uint8_t, kMaxFrameLength> bytes{};
    size_t length = 0;
};

// The frame of [command] carrying [motors] (M1–M4) and, for the extension commands,
// [extensionMotors] (M5–M8). Every frame sets the motors, so callers always pass the
// current motor byte, never 0 merely to read.
Frame encodeFrame(SerialCommand command, uint8_t motors, uint8_t extensionMotors = 0);

// What an answer says. [inputs] bit k-1 = input k (E1–E16); [analog] is the 16-bit
// value as it came, big-endian on the wire, -1 when the command reads none.
struct Reply {
    uint32_t inputs = 0;
    int32_t analog = -1;
};

// Reads the answer [bytes] (exactly commandInfo(command).replyLength of them).
Reply decodeReply(SerialCommand command, const uint8_t* bytes);

// The state of motor [motor] (1–4) in [motors] as the box applies it: 0 off, 1 left,
// 2 right. A motor with both bits set stays off.
int motorState(uint8_t motors, int motor);

}  // namespace kelvor::driver
