// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_protocol.h"

namespace kelvor::driver {

namespace {

// Each of the six commands has one row here, and commandInfo() searches these rows in order.
struct CommandRow {
    SerialCommand command;
    CommandInfo info;
};

// Each row holds the frame length, the reply length, the extension flag and the analog channel.
// For example, AnalogX (0xC5) sends 2 bytes (command and motors) and gets 3 back, while ExtAnalogX
// sends 3 and gets 4.
constexpr CommandRow kCommands[] = {
    {SerialCommand::Inputs, {2, 1, false, -1}},
    {SerialCommand::AnalogX, {2, 3, false, 0}},
    {SerialCommand::AnalogY, {2, 3, false, 1}},
    {SerialCommand::ExtInputs, {3, 2, true, -1}},
    {SerialCommand::ExtAnalogX, {3, 4, true, 0}},
    {SerialCommand::ExtAnalogY, {3, 4, true, 1}},
};

}  // namespace

// Any byte without a row, such as 0xC3, gives nullopt.
std::optional<CommandInfo> commandInfo(uint8_t commandByte)
{
    for (const CommandRow& row : kCommands) {
        if (uint8_t(row.command) == commandByte)
            return row.info;
    }
    return std::nullopt;
}

SerialCommand analogCommand(int channel)
{
    // Any channel other than 1, including a negative one, selects AnalogX.
    return channel == 1 ? SerialCommand::AnalogY : SerialCommand::AnalogX;
}

Frame encodeFrame(SerialCommand command, uint8_t motors, uint8_t extensionMotors)
{
    // Every SerialCommand enumerator has a row, so the dereference holds for each of them.
    const CommandInfo info = *commandInfo(uint8_t(command));
    Frame frame;
    // All three bytes are filled, but only the first [length] of them belong to the frame, so a
    // non-extension command never sends extensionMotors.
    frame.bytes = {uint8_t(command), motors, extensionMotors};
    frame.length = info.frameLength;
    return frame;
}

Reply decodeReply(SerialCommand command, const uint8_t* bytes)
{
    const CommandInfo info = *commandInfo(uint8_t(command));
    Reply reply;
    // The inputs come from byte 0, and an extension command adds byte 1 as bits 8–15. The analog
    // value follows big-endian. For ExtAnalogY, {0x05, 0x01, 0x02, 0x10} gives inputs 0x0105 and
    // analog 0x0210 = 528.
    reply.inputs = bytes[0];
    size_t next = 1;
    if (info.extension)
        reply.inputs |= uint32_t(bytes[next++]) << 8;
    if (info.analogChannel >= 0)
        reply.analog = int32_t((uint32_t(bytes[next]) << 8) | bytes[next + 1]);
    return reply;
}

int motorState(uint8_t motors, int motor)
{
    // Motor n occupies bits 2(n-1) and 2(n-1)+1. With motors 0b00110010, motor 1 reads 2, motor 2
    // reads 0, and motor 3 reads 3, which becomes 0.
    const int bits = (motors >> (2 * (motor - 1))) & 3;
    return bits == 3 ? 0 : bits;
}

}  // namespace kelvor::driver
