// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The device layer when the open serial box goes, against the box emulator.

#include "tests/support/layer_fixture.h"

#include "tools/emulator/box_emulator.h"

#include <gtest/gtest.h>

#include <thread>

namespace kelvor::test {
namespace {

using emulator::BoxEmulator;

class BoxLoss : public LayerTest {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(emulator.start(&error)) << error;
        layer.addLossListener([this] {
            ++heard;
            motorsWhenHeard = motors;
        });
    }

    QString path() const { return QString::fromStdString(emulator.devicePath()); }

    // Motors 1 to 4 with their MotorZustand entries, as the window's refresh sends them.
    void refresh()
    {
        for (uint32_t n = 1; n <= 4; ++n)
            layer.IfSetMotor(n, motors[n]);
    }

    bool waitForMotor(int motor, int state)
    {
        for (int n = 0; n < 2000 && emulator.motorOutput(motor) != state; ++n)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return emulator.motorOutput(motor) == state;
    }

    QStringList lostEvents() const
    {
        QStringList lost;
        for (const QString& event : observer.events) {
            if (event.startsWith(u"lost"))
                lost << event;
        }
        return lost;
    }

    int heard = 0;
    MotorTable motorsWhenHeard{};
    BoxEmulator emulator;
};

// Unplugged while motors turn: the loss is heard once, after every MotorZustand
// entry became 0; a new opening then starts nothing by itself.
TEST_F(BoxLoss, LossIsHeardOnceAndNothingRestartsAfterANewOpening)
{
    ASSERT_NE(layer.IfOpen(path()), IF_ERROR);
    layer.motor_setzen(1, 1);
    layer.motor_setzen(3, 2);
    ASSERT_TRUE(waitForMotor(1, 1));
    EXPECT_FALSE(layer.boxLost());

    emulator.injectFault(BoxEmulator::Fault::HangUp);
    EXPECT_EQ(layer.IfGetInputs(), IF_ERROR);
    EXPECT_TRUE(layer.boxLost());
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(motorsWhenHeard, MotorTable{});
    ASSERT_EQ(lostEvents().size(), 1);
    EXPECT_TRUE(lostEvents()[0].contains(path())) << lostEvents()[0].toStdString();

    // Later calls on the lost box say nothing more.
    layer.IfWait(0);
    refresh();
    layer.IfEscape(1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(lostEvents().size(), 1);

    std::string error;
    ASSERT_TRUE(emulator.start(&error)) << error;  // plugged in again
    ASSERT_NE(layer.IfOpen(path()), IF_ERROR);
    EXPECT_FALSE(layer.boxLost());
    for (int tick = 0; tick < 3; ++tick) {
        refresh();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_EQ(layer.IfGetInputs(), 0);
    EXPECT_EQ(emulator.motorOutput(1), 0) << "motor 1 must not start by itself";
    EXPECT_EQ(emulator.motorOutput(3), 0);
    layer.motor_setzen(1, 2);
    EXPECT_TRUE(waitForMotor(1, 2)) << "it runs when switched on again";
}

// A box that stops answering is lost within two exchange time-outs.
TEST_F(BoxLoss, SilentBoxIsHeardAsLost)
{
    ASSERT_NE(layer.IfOpen(path()), IF_ERROR);
    layer.motor_setzen(2, 1);
    emulator.setAnswering(false);
    int reads = 0;
    while (!layer.boxLost() && reads < 5) {
        EXPECT_EQ(layer.IfGetInputs(), IF_ERROR);
        ++reads;
    }
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(motors[2], 0);
}

// Only a box that was open can be lost: failing reads without one change nothing.
TEST_F(BoxLoss, NoBoxOpenIsNoLoss)
{
    motors[1] = 1;
    EXPECT_EQ(layer.IfGetInputs(), IF_ERROR);
    EXPECT_TRUE(layer.eingang_gesetzt(1)) << "inputs read as set, as without a box ever";
    emulator.setAnswering(false);
    EXPECT_EQ(layer.IfOpen(path()), IF_ERROR);
    EXPECT_EQ(layer.IfGetInputs(), IF_ERROR);
    EXPECT_FALSE(layer.boxLost());
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(motors[1], 1);
}

}  // namespace
}  // namespace kelvor::test
