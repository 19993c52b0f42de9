// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The driver's call contract on the simulated box, and the port names.

#include "driver/driver.h"
#include "driver/interface_driver.h"
#include "simulation/simulated_box.h"

#include <gtest/gtest.h>

namespace kelvor::driver {
namespace {

// The C-style calls take the block, the block points at the driver, and the driver wraps the
// simulated box. Members are built in declaration order, so each is ready before the next is built
// from it. simulateAll makes COM1 to COM4 lead to the simulated box.
class DriverContract : public ::testing::Test {
protected:
    DriverContract() { driver.ports().simulateAll(); }

    simulation::SimulatedBox box;
    Driver driver{box};
    InterfaceBlock block{&driver};
};

TEST_F(DriverContract, OpensComPortsInAnyLetterCaseAndSim)
{
    // COM1 to COM4 open in any letter case, and so does SIM. After each success, no failure or
    // error text is left, and the box is closed again before the next name.
    for (const char* name : {"COM1", "com2", "Com3", "cOM4", "SIM", "sim"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(OpenInterface(&block, name), IF_ERROR);
        EXPECT_TRUE(box.isOpen());
        EXPECT_EQ(driver.lastFailure(), OpenFailure::None);
        EXPECT_EQ(driver.lastError(), QString());
        CloseInterface(&block);
        EXPECT_FALSE(box.isOpen());
    }
}

TEST_F(DriverContract, UnknownPortNamesFail)
{
    // Each of these fails as UnknownPort with a message, and the box stays closed. A trailing
    // space is not trimmed, and a null name fails too.
    for (const char* name : {"COM5", "COM0", "LPT1", "", "COM1 ", "ttyS0"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(OpenInterface(&block, name), IF_ERROR);
        EXPECT_EQ(driver.lastFailure(), OpenFailure::UnknownPort);
        EXPECT_FALSE(driver.lastError().isEmpty());
        EXPECT_FALSE(box.isOpen());
    }
    EXPECT_EQ(OpenInterface(&block, nullptr), IF_ERROR);
}

TEST_F(DriverContract, SecondOpenWhileOpenFailsUntilClosed)
{
    ASSERT_NE(OpenInterface(&block, "COM1"), IF_ERROR);
    // A second opening, on the same port or another one, fails as AlreadyOpen and leaves the first
    // connection open.
    EXPECT_EQ(OpenInterface(&block, "COM1"), IF_ERROR);
    EXPECT_EQ(driver.lastFailure(), OpenFailure::AlreadyOpen);
    EXPECT_EQ(OpenInterface(&block, "COM2"), IF_ERROR);
    EXPECT_TRUE(box.isOpen()) << "the failed second opening must not close the first";
    CloseInterface(&block);
    EXPECT_NE(OpenInterface(&block, "COM2"), IF_ERROR);
}

TEST_F(DriverContract, CallsWhileClosedAreHarmless)
{
    // While closed, GetInputs gives IF_ERROR, GetInput and GetAnalog give 0, motor calls reach no
    // box, and closing twice does nothing.
    EXPECT_EQ(GetInputs(&block), IF_ERROR);
    EXPECT_EQ(GetInput(&block, 1), 0);
    EXPECT_EQ(GetAnalog(&block, 0), 0);
    SetMotor(&block, 1, 1);
    ClearMotors(&block);
    CloseInterface(&block);
    CloseInterface(&block);
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(box.motorCommand(1), 0);

    // Also after a close: the refresh goes on sending.
    ASSERT_NE(OpenInterface(&block, "COM1"), IF_ERROR);
    CloseInterface(&block);
    SetMotor(&block, 2, 2);
    EXPECT_EQ(GetInputs(&block), IF_ERROR);
    EXPECT_EQ(box.motorCommand(2), 0);
}

TEST_F(DriverContract, GetInputIsMinusOneForASetInput)
{
    // 0x85 sets bits 0, 2 and 7, which are inputs 1, 3 and 8. GetInput gives -1 for a set input
    // and 0 for one that is not set.
    box.setInputs(0x85);  // E1, E3, E8
    ASSERT_NE(OpenInterface(&block, "COM1"), IF_ERROR);
    EXPECT_EQ(GetInputs(&block), 0x85);
    const int32_t expected[] = {-1, 0, -1, 0, 0, 0, 0, -1};
    for (int input = 1; input <= 8; ++input)
        EXPECT_EQ(GetInput(&block, input), expected[input - 1]) << "input " << input;
}

TEST_F(DriverContract, MotorsAndAnalogReachTheBox)
{
    box.setAnalog(0, 1024);
    box.setAnalog(1, 17);
    ASSERT_NE(OpenInterface(&block, "COM3"), IF_ERROR);
    SetMotor(&block, 1, 1);
    SetMotor(&block, 4, 2);
    SetMotor(&block, 2, 3);  // no such code: ignored
    SetMotor(&block, 5, 1);  // no such motor: ignored
    EXPECT_EQ(box.motorCommand(1), 1);
    EXPECT_EQ(box.motorCommand(2), 0);
    EXPECT_EQ(box.motorCommand(4), 2);
    EXPECT_EQ(GetAnalog(&block, 0), 1024);
    EXPECT_EQ(GetAnalog(&block, 1), 17);
    // Analog channel 2 reads 0, as it did while closed.
    EXPECT_EQ(GetAnalog(&block, 2), 0);
    ClearMotors(&block);
    EXPECT_EQ(box.motorCommand(1), 0);
    EXPECT_EQ(box.motorCommand(4), 0);
}

// --- Port names ---

struct MappingRow {
    // One row: the text for parseMapping, whether it is accepted, and a name resolved afterwards
    // with its expected target. A rejected text leaves the defaults, so COM1 still resolves to
    // /dev/ttyS0.
    const char* text;
    bool accepted;
    const char* name;  // then resolves to:
    std::optional<PortTarget> target;
};

TEST(PortMap, ParsesMappings)
{
    // Port names match in any case, SIM in any case maps to the simulator, and a name other than
    // COMn, such as ROBOT, can be mapped too.
    const MappingRow rows[] = {
        {"COM1=/dev/ttyUSB0", true, "COM1", PortTarget::device("/dev/ttyUSB0")},
        {"com2=/dev/pts/7", true, "COM2", PortTarget::device("/dev/pts/7")},
        {"COM3=SIM", true, "com3", PortTarget::simulated()},
        {"COM4=sim", true, "COM4", PortTarget::simulated()},
        {"ROBOT=/dev/ttyACM0", true, "robot", PortTarget::device("/dev/ttyACM0")},
        {"COM1=", false, "COM1", PortTarget::device("/dev/ttyS0")},
        {"=/dev/ttyUSB0", false, "COM1", PortTarget::device("/dev/ttyS0")},
        {"COM1", false, "COM1", PortTarget::device("/dev/ttyS0")},
        {"", false, "COM1", PortTarget::device("/dev/ttyS0")},
    };
    for (const MappingRow& row : rows) {
        SCOPED_TRACE(row.text);
        PortMap ports;
        EXPECT_EQ(ports.parseMapping(QString::fromUtf8(row.text)), row.accepted);
        EXPECT_EQ(ports.resolve(QString::fromUtf8(row.name)), row.target);
    }
}

TEST(PortMap, ResolvesNames)
{
    PortMap ports;
    // By default, COM1 to COM4 resolve to /dev/ttyS0 to /dev/ttyS3, and SIM resolves to the
    // simulator. Both slash-led paths here resolve to themselves, while COM5, a bare device name
    // and the empty name resolve to nothing.
    const std::pair<const char*, std::optional<PortTarget>> rows[] = {
        {"COM1", PortTarget::device("/dev/ttyS0")},
        {"com2", PortTarget::device("/dev/ttyS1")},
        {"Com3", PortTarget::device("/dev/ttyS2")},
        {"COM4", PortTarget::device("/dev/ttyS3")},
        {"SIM", PortTarget::simulated()},
        {"Sim", PortTarget::simulated()},
        {"/dev/ttyUSB0", PortTarget::device("/dev/ttyUSB0")},
        {"/tmp/not-a-port", PortTarget::device("/tmp/not-a-port")},
        {"COM5", std::nullopt},
        {"ttyUSB0", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, target] : rows)
        EXPECT_EQ(ports.resolve(QString::fromUtf8(name)), target) << name;

    // simulateAll moves COM1 to COM4, in any case, to the simulator, but an explicit device path
    // still resolves to that device.
    ports.simulateAll();
    for (const char* name : {"COM1", "com2", "COM3", "cOm4"})
        EXPECT_EQ(ports.resolve(QString::fromUtf8(name)), PortTarget::simulated()) << name;
    EXPECT_EQ(ports.resolve(QStringLiteral("/dev/ttyS0")), PortTarget::device("/dev/ttyS0"));
}

}  // namespace
}  // namespace kelvor::driver
