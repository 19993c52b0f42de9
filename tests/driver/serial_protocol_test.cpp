// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The box's bytes without a line: frames, answers and the motor byte.

#include "driver/box.h"
#include "driver/serial_protocol.h"

#include <gtest/gtest.h>

namespace kelvor::driver {
namespace {

// One table row: a name for failure messages, the four motor codes in order M1 to M4, and the byte
// they must pack into.
struct MotorRow {
    const char* name;
    uint8_t codes[4];
    uint8_t byte;
};

TEST(MotorByte, PacksTwoBitsPerMotorWithM1Lowest)
{
    // Each motor takes two bits, M1 in bits 0-1 up to M4 in bits 6-7. For example, M1 left (1)
    // plus M3 right (2 shifted by 4, 0x20) gives 0x21.
    const MotorRow rows[] = {
        {"all off", {0, 0, 0, 0}, 0x00},
        {"all left", {1, 1, 1, 1}, 0x55},
        {"all right", {2, 2, 2, 2}, 0xAA},
        {"M1 left, M3 right", {1, 0, 2, 0}, 0x21},
        {"M4 right only", {0, 0, 0, 2}, 0x80},
        {"M2 left only", {0, 1, 0, 0}, 0x04},
    };
    for (const MotorRow& row : rows) {
        EXPECT_EQ(motorByte(row.codes), row.byte) << row.name;
        // Unpacking each row's byte must give back every code, so the table checks packing and
        // unpacking.
        for (int motor = 1; motor <= 4; ++motor)
            EXPECT_EQ(motorState(row.byte, motor), row.codes[motor - 1]) << row.name << ", motor " << motor;
    }
}

TEST(MotorByte, BothBitsOfAMotorMeanOff)
{
    // A motor with both of its bits set reads as off. 0xFF gives 0 for M1, and 0x0D (0b1101) has
    // 11 in M2's bits.
    EXPECT_EQ(motorState(0xFF, 1), 0);
    EXPECT_EQ(motorState(0x0D, 1), 1);  // M1 left, M2 both bits
    EXPECT_EQ(motorState(0x0D, 2), 0);
}

// Expected lengths and decoded values per command; analog is -1 where the command's answer carries
// no analog value.
struct CommandRowCase {
    SerialCommand command;
    size_t frameLength;
    size_t replyLength;
    uint8_t reply[4];
    uint32_t inputs;
    int32_t analog;
};

TEST(SerialProtocol, FramesAndAnswersOfEveryCommand)
{
    // The answer bytes fix the byte orders: extended inputs come low byte first (0x12, 0x34 gives
    // 0x3412), while the analog value after the inputs comes high byte first (0x03, 0xFF gives
    // 1023).
    const CommandRowCase rows[] = {
        {SerialCommand::Inputs, 2, 1, {0x85}, 0x85, -1},
        {SerialCommand::AnalogX, 2, 3, {0x01, 0x00, 0x00}, 0x01, 0},
        {SerialCommand::AnalogX, 2, 3, {0x00, 0x03, 0xFF}, 0x00, 1023},
        {SerialCommand::AnalogY, 2, 3, {0xFF, 0x04, 0x00}, 0xFF, 1024},
        {SerialCommand::ExtInputs, 3, 2, {0x12, 0x34}, 0x3412, -1},
        {SerialCommand::ExtAnalogX, 3, 4, {0x01, 0x80, 0x12, 0x34}, 0x8001, 0x1234},
        {SerialCommand::ExtAnalogY, 3, 4, {0x00, 0x00, 0xFF, 0xFF}, 0x0000, 0xFFFF},
    };
    for (const CommandRowCase& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << "command 0x" << int(row.command));
        const std::optional<CommandInfo> info = commandInfo(uint8_t(row.command));
        ASSERT_TRUE(info);
        EXPECT_EQ(info->frameLength, row.frameLength);
        EXPECT_EQ(info->replyLength, row.replyLength);

        // The second byte carries the motor byte given, 0x21 here; the third argument reaches the
        // frame only for three-byte commands.
        const Frame frame = encodeFrame(row.command, 0x21, 0x9A);
        ASSERT_EQ(frame.length, row.frameLength);
        EXPECT_EQ(frame.bytes[0], uint8_t(row.command));
        EXPECT_EQ(frame.bytes[1], 0x21);
        if (row.frameLength == 3) {
            EXPECT_EQ(frame.bytes[2], 0x9A);
        }

        // The reply array is zero-filled past the listed bytes, so shorter answers leave the rest
        // of the four bytes at zero.
        const Reply reply = decodeReply(row.command, row.reply);
        EXPECT_EQ(reply.inputs, row.inputs);
        EXPECT_EQ(reply.analog, row.analog);
    }
    // Each of these byte values must yield no command info.
    for (uint8_t notACommand : {0x00, 0xC0, 0xC3, 0xC4, 0xCB, 0xD2, 0xFF})
        EXPECT_FALSE(commandInfo(notACommand)) << int(notACommand);
    EXPECT_EQ(analogCommand(0), SerialCommand::AnalogX);
    EXPECT_EQ(analogCommand(1), SerialCommand::AnalogY);
}

}  // namespace
}  // namespace kelvor::driver
