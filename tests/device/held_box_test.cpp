// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The box held for a pause: a real box (the box emulator) has its motors off and gets
// them back; the simulated box stops its clock instead.

#include "tests/support/layer_fixture.h"

#include "tools/emulator/box_emulator.h"

#include <gtest/gtest.h>

#include <thread>

namespace kelvor::test {
namespace {

using emulator::BoxEmulator;

class HeldBox : public LayerTest {
protected:
    // Waits (at most two seconds) until the emulator's motor [motor] does [state].
    bool waitForMotor(int motor, int state)
    {
        for (int n = 0; n < 2000 && emulator.motorOutput(motor) != state; ++n)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return emulator.motorOutput(motor) == state;
    }
    // The window's motor refresh.
    void refresh()
    {
        for (uint32_t n = 1; n <= 4; ++n)
            layer.IfSetMotor(n, motors[n]);
    }

    BoxEmulator emulator;
};

// Held, a real box's motors stop and the refresh keeps them off while MotorZustand
// keeps the commands; released, each motor gets its command again.
TEST_F(HeldBox, ARealBoxHasItsMotorsOffAndGetsThemBack)
{
    std::string error;
    ASSERT_TRUE(emulator.start(&error)) << error;
    ASSERT_NE(layer.IfOpen(QString::fromStdString(emulator.devicePath())), IF_ERROR);
    layer.motor_setzen(1, 2);
    layer.motor_setzen(3, 1);
    ASSERT_TRUE(waitForMotor(1, 2));

    layer.holdWorld(true);
    EXPECT_EQ(layer.worldHeld(), WorldHold::Motors);
    EXPECT_TRUE(waitForMotor(1, 0));
    EXPECT_TRUE(waitForMotor(3, 0));
    for (int tick = 0; tick < 3; ++tick) {
        refresh();
        layer.IfGetInputs();  // an exchange: the refresh's frames have been taken
        EXPECT_EQ(emulator.motorOutput(1), 0) << "the refresh must not start it again";
    }
    EXPECT_EQ(motors, (MotorTable{0, 2, 0, 1, 0}));
    layer.holdWorld(true);  // no change
    EXPECT_EQ(observer.events.back(), QStringLiteral("motor 4 0"));

    layer.holdWorld(false);
    EXPECT_EQ(layer.worldHeld(), WorldHold::None);
    EXPECT_TRUE(waitForMotor(1, 2));
    EXPECT_TRUE(waitForMotor(3, 1));
}

// The simulated box holds its time: its motors keep their commands.
TEST_F(HeldBox, TheSimulatedBoxStopsItsClock)
{
    ASSERT_NE(layer.IfOpen(QStringLiteral("SIM")), IF_ERROR);
    layer.motor_setzen(2, 1);
    layer.holdWorld(true);
    EXPECT_EQ(layer.worldHeld(), WorldHold::Time);
    EXPECT_TRUE(box.timeHeld());
    EXPECT_EQ(box.motorCommand(2), 1);
    layer.holdWorld(false);
    EXPECT_FALSE(box.timeHeld());
    // A hold that outlives the connection ends with it.
    layer.holdWorld(true);
    layer.IfClose();
    EXPECT_FALSE(box.timeHeld());
    layer.holdWorld(false);
}

}  // namespace
}  // namespace kelvor::test
