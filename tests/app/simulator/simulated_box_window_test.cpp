// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated interface window against a simulated box with a hand-driven clock:
// switches, keys and sliders write the box, and the window follows the box's motors
// (watchdog included), inputs, analog values and open state.

#include "tests/app/simulator/simulated_window_fixture.h"

#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSlider>

#include <gtest/gtest.h>

#include <memory>

namespace kelvor {
namespace {

class SimulatedBoxWindowTest : public test::SimulatedWindowTest {
protected:
    bool shownClosed(int n) { return input(n)->property("closed").toBool(); }
    QWidget* motor(int m) { return child(QStringLiteral("motor%1").arg(m)); }
    QString motorText(int m) { return child<QLabel>(QStringLiteral("motorState%1").arg(m))->text(); }
};

struct ClickCase {
    const char* name;
    Qt::MouseButton button;
    Qt::KeyboardModifiers modifiers;
    bool latchBox;          // "rasten" ticked
    bool closedWhileDown;   // input 3 after the press
    bool closedAfterUp;     // after the release
    bool closedAfterSecond; // after a second press and release
};

TEST_F(SimulatedBoxWindowTest, ClickOnE3PushesOrLatchesInput3)
{
    const ClickCase cases[] = {
        {"left click is a push button", Qt::LeftButton, {}, false, true, false, false},
        {"right click latches", Qt::RightButton, {}, false, true, true, false},
        {"shift click latches", Qt::LeftButton, Qt::ShiftModifier, false, true, true, false},
        {"left click with rasten latches", Qt::LeftButton, {}, true, true, true, false},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        box.setInputs(0);
        window->setLatchMode(c.latchBox);
        EXPECT_EQ(child<QCheckBox>(QStringLiteral("checkLatch"))->isChecked(), c.latchBox);
        QWidget* e3 = input(3);

        QTest::mousePress(e3, c.button, c.modifiers);
        EXPECT_EQ(box.inputs(), c.closedWhileDown ? 0x04u : 0u);
        EXPECT_EQ(shownClosed(3), c.closedWhileDown);
        QTest::mouseRelease(e3, c.button, c.modifiers);
        EXPECT_EQ(box.inputs(), c.closedAfterUp ? 0x04u : 0u);
        EXPECT_EQ(shownClosed(3), c.closedAfterUp);

        QTest::mouseClick(e3, c.button, c.modifiers);
        EXPECT_EQ(box.inputs(), c.closedAfterSecond ? 0x04u : 0u);
    }
}

TEST_F(SimulatedBoxWindowTest, HeldSwitchesAddUpAndLatchedOnesStay)
{
    QTest::mouseClick(input(8), Qt::RightButton);
    QTest::mousePress(input(1), Qt::LeftButton);
    EXPECT_EQ(box.inputs(), 0x81u);
    QTest::mouseRelease(input(1), Qt::LeftButton);
    EXPECT_EQ(box.inputs(), 0x80u);
}

TEST_F(SimulatedBoxWindowTest, KeysOneToEightPushTheirInputs)
{
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(n);
        const auto key = Qt::Key(Qt::Key_0 + n);
        QTest::keyPress(window.get(), key);
        EXPECT_EQ(box.inputs(), 1u << (n - 1));
        EXPECT_TRUE(shownClosed(n));
        // A held key repeats; the repeats change nothing.
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString::number(n), true);
        QApplication::sendEvent(window.get(), &repeat);
        EXPECT_EQ(box.inputs(), 1u << (n - 1));
        QTest::keyRelease(window.get(), key);
        EXPECT_EQ(box.inputs(), 0u);
        EXPECT_FALSE(shownClosed(n));
    }
    // Only the digits 1 to 8 without Ctrl or Alt are inputs.
    QTest::keyClick(window.get(), Qt::Key_9);
    QTest::keyClick(window.get(), Qt::Key_0);
    QTest::keyPress(window.get(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(box.inputs(), 0u);
}

TEST_F(SimulatedBoxWindowTest, KeysLatchWhileRastenIsTicked)
{
    window->setLatchMode(true);
    QTest::keyClick(window.get(), Qt::Key_5);
    QTest::keyClick(window.get(), Qt::Key_2);
    EXPECT_EQ(box.inputs(), 0x12u);
    QTest::keyClick(window.get(), Qt::Key_5);
    EXPECT_EQ(box.inputs(), 0x02u);
}

TEST_F(SimulatedBoxWindowTest, LosingTheKeyboardLetsGoOfHeldInputs)
{
    window->setLatchMode(false);
    QTest::mouseClick(input(7), Qt::RightButton);  // latched: stays
    QTest::keyPress(window.get(), Qt::Key_4);
    EXPECT_EQ(box.inputs(), 0x48u);
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(window.get(), &deactivate);
    EXPECT_EQ(box.inputs(), 0x40u);
    // The release that arrives later finds nothing held.
    QTest::keyRelease(window.get(), Qt::Key_4);
    EXPECT_EQ(box.inputs(), 0x40u);
}

TEST_F(SimulatedBoxWindowTest, SlidersSetAndFollowTheAnalogValues)
{
    auto* x = child<QSlider>(QStringLiteral("sliderX"));
    auto* y = child<QSlider>(QStringLiteral("sliderY"));
    EXPECT_EQ(x->minimum(), 0);
    EXPECT_EQ(x->maximum(), 1024);
    EXPECT_EQ(y->maximum(), 1024);

    x->setValue(700);
    EXPECT_EQ(box.analog(0), 700);
    EXPECT_EQ(box.analog(1), 0);
    EXPECT_EQ(child<QLabel>(QStringLiteral("valueX"))->text(), QStringLiteral("700"));
    y->setFocus();
    QTest::keyClick(y, Qt::Key_End);
    EXPECT_EQ(box.analog(1), 1024);
    EXPECT_EQ(child<QLabel>(QStringLiteral("valueY"))->text(), QStringLiteral("1024"));

    // Changes made elsewhere show up; a value beyond the slider's range keeps its number.
    box.setAnalog(0, 12);
    EXPECT_EQ(x->value(), 12);
    box.setAnalog(1, -3);
    EXPECT_EQ(y->value(), 0);
    EXPECT_EQ(child<QLabel>(QStringLiteral("valueY"))->text(), QStringLiteral("-3"));
    EXPECT_EQ(box.analog(1), -3);  // showing it did not write the clamped value back
}

TEST_F(SimulatedBoxWindowTest, OpenLabelFollowsTheBox)
{
    auto* label = child<QLabel>(QStringLiteral("labelOpen"));
    EXPECT_EQ(label->text(), QStringLiteral("Interface geschlossen"));
    ASSERT_TRUE(box.connect());
    EXPECT_EQ(label->text(), QStringLiteral("Interface geöffnet"));
    box.disconnect();
    EXPECT_EQ(label->text(), QStringLiteral("Interface geschlossen"));
}

TEST_F(SimulatedBoxWindowTest, InputsSetElsewhereLightTheirSwitches)
{
    box.setInputs(0x1FF05);  // bits above E8 have no switch
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(shownClosed(n), n == 1 || n == 3) << "E" << n;
}

TEST_F(SimulatedBoxWindowTest, MotorsShowTheirRealStateAndTheWatchdog)
{
    ASSERT_TRUE(box.connect());
    box.writeMotor(1, 1);
    box.writeMotor(2, 2);
    for (const auto& [m, output, text] : {std::tuple{1, 1, "links"}, {2, 2, "rechts"}, {3, 0, "aus"}}) {
        EXPECT_EQ(motor(m)->property("output").toInt(), output) << "M" << m;
        EXPECT_EQ(motorText(m), QString::fromUtf8(text)) << "M" << m;
    }

    // Fed within the watchdog time the motor keeps turning.
    now += simulation::SimulatedBox::kWatchdogMs;
    box.readInputs();
    now += simulation::SimulatedBox::kWatchdogMs;
    window->refresh();
    EXPECT_EQ(motor(2)->property("output").toInt(), 2);

    // Without contact the box stops it, while the command stays.
    now += 1;
    window->refresh();
    EXPECT_EQ(motor(2)->property("output").toInt(), 0);
    EXPECT_EQ(motor(2)->property("command").toInt(), 2);
    EXPECT_EQ(motorText(2), QStringLiteral("gestoppt (Watchdog)"));
    EXPECT_EQ(motorText(3), QStringLiteral("aus"));

    // The next frame from the driver starts it again.
    box.writeMotor(4, 0);
    window->refresh();
    EXPECT_EQ(motorText(2), QStringLiteral("rechts"));
}

TEST_F(SimulatedBoxWindowTest, PollNoticesTheWatchdogWithoutBeingTold)
{
    ASSERT_TRUE(box.connect());
    box.writeMotor(3, 1);
    EXPECT_EQ(motorText(3), QStringLiteral("links"));
    now += simulation::SimulatedBox::kWatchdogMs + 1;
    EXPECT_TRUE(QTest::qWaitFor([&] { return motorText(3) == QStringLiteral("gestoppt (Watchdog)"); }, 2000));
}

TEST_F(SimulatedBoxWindowTest, WheelsTurnTheirWayOnlyWhileRunning)
{
    ASSERT_TRUE(box.connect());
    box.writeMotor(1, 2);  // right: clockwise, the angle grows
    box.writeMotor(2, 1);  // left: counter-clockwise, the angle falls below 360
    // The real clock drives the frames; the box's own clock stands still, so no watchdog.
    EXPECT_TRUE(QTest::qWaitFor([&] { return motor(1)->property("angle").toDouble() > 0.0; }, 2000));
    const double right = motor(1)->property("angle").toDouble();
    const double left = motor(2)->property("angle").toDouble();
    EXPECT_LT(right, 180.0);
    EXPECT_GT(left, 180.0);

    box.writeAllOff();
    const double stopped = motor(1)->property("angle").toDouble();
    QTest::qWait(3 * SimulatedBoxWindow::kFrameMs);
    EXPECT_EQ(motor(1)->property("angle").toDouble(), stopped);
}

TEST(SimulatedBoxWindowLifetime, TheBoxForgetsAClosedWindow)
{
    simulation::SimulatedBox box;
    {
        SimulatedBoxWindow window(box);
    }
    box.setInputs(1);  // must not reach the destroyed window
    EXPECT_EQ(box.inputs(), 1u);
}

}  // namespace
}  // namespace kelvor
