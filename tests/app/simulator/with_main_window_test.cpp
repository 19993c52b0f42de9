// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated interface window beside the main window: what the user does in one
// shows in the other and in the running program.

#include "simulation/scene_model.h"
#include "tests/app/simulator/both_windows_fixture.h"

#include <QtTest/QSignalSpy>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QSlider>

namespace kelvor::test {
namespace {

using WithMainWindowTest = BothWindowsTest;

// A chosen scene waits for "&Start": the Schranke train does not pass the open
// barrier while the pupil is still reading, and the scene's time counts from the run.
TEST_F(WithMainWindowTest, TheScenesClockStartsWithTheRun)
{
    makeWindows();
    ASSERT_TRUE(simulated->scenePanel()->chooseModel(QStringLiteral("Schranke")));
    window->init(QStringLiteral("COM1"));
    for (int i = 0; i < 20; ++i) {  // 10 s of reading the task
        now += 500;
        box.stepModel();
    }
    EXPECT_EQ(box.model()->time(), 0u);
    EXPECT_TRUE(box.model()->objects().empty()) << "no train before Start";
    EXPECT_EQ(box.model()->crash(), QString());

    run(QStringLiteral("INIT COM1\nCLOSE"));
    EXPECT_EQ(protocol().last(), kInterpretStopp);
    EXPECT_EQ(box.model()->time(), 0u) << "the run began the scene's time";
    now += 1500;
    box.stepModel();
    EXPECT_EQ(box.model()->time(), 1500u);
    EXPECT_EQ(box.model()->objects().size(), 1u) << "the train comes 1 s after the start";

    // A second Start begins it again; switched off, the scene goes on as it stands.
    run(QStringLiteral("INIT COM1\nCLOSE"));
    EXPECT_EQ(box.model()->time(), 0u);
    simChild<QCheckBox>(QStringLiteral("checkResetAtStart"))->setChecked(false);
    now += 700;
    run(QStringLiteral("INIT COM1\nCLOSE"));
    EXPECT_EQ(box.model()->time(), 700u);
}

TEST_F(WithMainWindowTest, ClickOnE3LightsTheDisplayAndMakesTheConditionTrue)
{
    makeWindows();
    window->init(QStringLiteral("COM1"));
    EXPECT_EQ(simChild<QLabel>(QStringLiteral("labelOpen"))->text(), QStringLiteral("Interface geöffnet"));
    click("BTimer2");
    const QColor lime = colourFromBgr(clLime);

    QWidget* e3 = simChild(QStringLiteral("inputE3"));
    QTest::mousePress(e3, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return colour("lblEingabe03") == lime; }));
    EXPECT_NE(colour("lblEingabe02"), lime);
    EXPECT_NE(colour("lblEingabe04"), lime);
    const QString program = QStringLiteral("WENN E 3 DANN\nBEEP\n;\n");
    run(program);
    EXPECT_EQ(sound.beeps, 1);
    EXPECT_EQ(protocol().last(), kInterpretStopp);

    QTest::mouseRelease(e3, Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return colour("lblEingabe03") == buttonFace(); }));
    run(program);
    EXPECT_EQ(sound.beeps, 1);
}

TEST_F(WithMainWindowTest, RunningMotor2RechtsShowsMotor2TurningRight)
{
    makeWindows();
    run(QStringLiteral("INIT COM1\nMOTOR 2 RECHTS"));
    EXPECT_EQ(protocol().last(), kInterpretStopp);
    EXPECT_EQ(motorOutput(2), 2);
    EXPECT_EQ(motorText(2), QStringLiteral("rechts"));
    EXPECT_EQ(motorText(1), QStringLiteral("aus"));
    // Past the watchdog time the refresh keeps the motor turning.
    QTimer* timer1 = mainChild<QTimer>("Timer1");
    for (int i = 0; i < 3; ++i) {
        now += 250;
        QSignalSpy tick(timer1, &QTimer::timeout);
        ASSERT_TRUE(tick.wait(2000));
    }
    simulated->refresh();
    EXPECT_EQ(motorText(2), QStringLiteral("rechts"));
    // The wheel turns clockwise.
    EXPECT_TRUE(waitFor([&] { return simChild(QStringLiteral("motor2"))->property("angle").toDouble() > 0.0; }));
    EXPECT_LT(simChild(QStringLiteral("motor2"))->property("angle").toDouble(), 180.0);
}

TEST_F(WithMainWindowTest, Interval0LetsTheWatchdogStopTheMotor)
{
    makeWindows();
    run(QStringLiteral("INTERVAL 0\nINIT COM1\nMOTOR 2 RECHTS"));
    EXPECT_EQ(protocol().last(), kInterpretStopp);
    EXPECT_EQ(motorText(2), QStringLiteral("rechts"));
    now += simulation::SimulatedBox::kWatchdogMs - 50;
    simulated->refresh();
    EXPECT_EQ(motorText(2), QStringLiteral("rechts"));

    now += 51;
    EXPECT_TRUE(waitFor([&] { return motorText(2) == QStringLiteral("gestoppt (Watchdog)"); }));
    EXPECT_EQ(motorOutput(2), 0);
    EXPECT_EQ(box.motorCommand(2), 2);
    // No refresh comes to start it again.
    QTest::qWait(250);
    EXPECT_EQ(motorText(2), QStringLiteral("gestoppt (Watchdog)"));

    // A new period brings the refresh, and the motor, back.
    run(QStringLiteral("INTERVAL 100"));
    EXPECT_TRUE(waitFor([&] { return motorText(2) == QStringLiteral("rechts"); }));
}

TEST_F(WithMainWindowTest, SlidersShowUpInTheAnalogCaptions)
{
    makeWindows();
    window->init(QStringLiteral("COM1"));
    click("BTimer2");
    simChild<QSlider>(QStringLiteral("sliderX"))->setValue(700);
    simChild<QSlider>(QStringLiteral("sliderY"))->setValue(1024);
    EXPECT_TRUE(waitFor([&] {
        return mainChild<QLabel>("LabelX")->text() == QStringLiteral("AnalogX = 700")
            && mainChild<QLabel>("LabelY")->text() == QStringLiteral("AnalogY = 1024");
    }));
}

TEST_F(WithMainWindowTest, ManualMotorButtonsShowInTheSimulatedWindow)
{
    makeWindows();
    window->init(QStringLiteral("COM1"));
    click("BMotorlinks");  // motor 1, the number in ComboBox2
    EXPECT_EQ(motorText(1), QStringLiteral("links"));
    click("BMotoraus");  // emergency stop: all off, interface closed
    EXPECT_EQ(motorText(1), QStringLiteral("aus"));
    EXPECT_EQ(simChild<QLabel>(QStringLiteral("labelOpen"))->text(), QStringLiteral("Interface geschlossen"));
}

}  // namespace
}  // namespace kelvor::test
