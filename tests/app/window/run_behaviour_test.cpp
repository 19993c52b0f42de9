// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How runs treat the box and the editor: Stopp leaves the box ready for the next
// Start, a pause holds the world (the scene stands, a real box's motors are off), the
// running line stays in view, F10 after the end says so, and what "Ablauf" explains.

#include "tests/support/window_fixture.h"

#include "app/window/debug_controller.h"
#include "app/window/program_editor.h"
#include "app/window/run_display.h"
#include "app/window/run_window.h"
#include "interpreter/run_control.h"
#include "simulation/model_file.h"
#include "simulation/scene_model.h"
#include "tools/emulator/box_emulator.h"

#include <QtGui/QAction>

#include <thread>

namespace kelvor::test {
namespace {

class RunBehaviourTest : public WindowTest {
protected:
    RunBehaviourTest()
        : WindowTest([this] { return boxNow; })
    {
    }

    ProgramEditor* editor() { return find<ProgramEditor>("MemoEingabe"); }
    RunWindow* ablauf() { return window->debug().runs().runWindow(); }
    QString shown(const char* name) { return ablauf()->findChild<QLabel*>(QLatin1String(name))->text(); }
    void trigger(const char* action) { window->findChild<QAction*>(QLatin1String(action))->trigger(); }
    // Runs [then] as soon as events are next served once a run is paused.
    void whenPaused(std::function<void()> then)
    {
        auto* poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, window.get(), [this, poll, then] {
            if (!window->control().paused())
                return;
            poll->stop();
            poll->deleteLater();
            then();
        });
        poll->start(5);
    }
    void loadScene(const char* name)
    {
        QString error;
        const auto scene = simulation::loadModel(QLatin1String(name), &error);
        ASSERT_TRUE(scene) << error.toStdString();
        box.setModel(std::make_unique<simulation::SceneModel>(*scene));
    }
    double cab() const { return box.model()->actuators().at(0).position; }

    uint64_t boxNow = 0;  // the simulated box's clock
};

// Stopp ends the run and closes the interface that the program's INIT opened, so the
// next Start's INIT works: no interface problem box, and the run gets past it.
TEST_F(RunBehaviourTest, StoppLeavesTheBoxReadyForTheNextStart)
{
    makeWindow();
    setProgram("INIT COM1\nMOTOR 1 LINKS\nBEEP\nCLOSE\n");
    editor()->toggleBreakpoint(2);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        whenPaused([&] { trigger("Stopp1"); });
        click("BStart");
        EXPECT_TRUE(boxes.shown.empty()) << boxes.shown.front().text.toStdString();
        EXPECT_EQ(protocol().mid(2), (QStringList{"# Programm gestoppt in Zeile 2", "# Interpret Stopp"}));
        EXPECT_FALSE(box.isOpen());
        EXPECT_EQ(box.motorCommand(1), 0);
    }
    EXPECT_EQ(sound.beeps, 0);
}

// Paused at a breakpoint, the lift's cab stands however long the pause lasts, "Ablauf"
// says why, and the cab goes on with the run.
TEST_F(RunBehaviourTest, APauseHoldsTheSceneAndAblaufSaysSo)
{
    loadScene("Aufzug");
    makeWindow();
    setProgram("INIT COM1\nMOTOR 1 RECHTS\nBEEP\nMOTOR 1 AUS\n");
    editor()->toggleBreakpoint(3);
    bool checked = false;
    whenPaused([&] {
        checked = true;
        EXPECT_EQ(shown("Halt"), RunWindow::holdText(WorldHold::Time));
        EXPECT_TRUE(ablauf()->findChild<QLabel*>("Halt")->isVisible());
        boxNow += 300;  // the time the pause takes
        box.stepModel();
        const double standing = cab();
        boxNow += 10000;  // long enough to hit the top twice over
        QTest::qWait(150);  // the window's timers poll the box meanwhile
        box.stepModel();
        EXPECT_EQ(cab(), standing);
        EXPECT_EQ(box.motorOutput(1), 2) << "the motor keeps its command";
        trigger("Pause1");  // "Weiter"
    });
    click("BStart");
    EXPECT_TRUE(checked);
    EXPECT_EQ(box.model()->crash(), QString());
    EXPECT_FALSE(box.timeHeld());
    EXPECT_FALSE(ablauf()->findChild<QLabel*>("Halt")->isVisible());
}

// With a real box (the emulator) a pause switches its motors off, the motor refresh
// keeps them off, and "Weiter" gives them back.
TEST_F(RunBehaviourTest, APauseSwitchesARealBoxsMotorsOff)
{
    emulator::BoxEmulator emulator;
    std::string error;
    ASSERT_TRUE(emulator.start(&error)) << error;
    const auto waitForMotor = [&](int motor, int state) {
        for (int n = 0; n < 2000 && emulator.motorOutput(motor) != state; ++n) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return emulator.motorOutput(motor) == state;
    };
    makeWindow();
    window->init(QString::fromStdString(emulator.devicePath()));
    ASSERT_TRUE(boxes.shown.empty());
    setProgram("MOTOR 1 RECHTS\nBEEP\nBEEP\n");
    editor()->toggleBreakpoint(1);
    whenPaused([&] {
        EXPECT_TRUE(waitForMotor(1, 0));
        QTest::qWait(250);  // two motor refreshes
        EXPECT_EQ(emulator.motorOutput(1), 0);
        EXPECT_EQ(window->state().MotorZustand[1], 2);
        EXPECT_EQ(shown("Halt"), RunWindow::holdText(WorldHold::Motors));
        trigger("Pause1");
    });
    click("BStart");
    EXPECT_EQ(sound.beeps, 2);
    EXPECT_TRUE(waitForMotor(1, 2)) << "the program left M1 on";
    window->BMotorausClick();
    emulator.stop();
}

// The editor follows the run to a breakpoint far below what it shows, and the caret
// stays where the user left it.
TEST_F(RunBehaviourTest, TheRunningLineStaysInView)
{
    makeWindow();
    QStringList lines;
    for (int i = 0; i < 80; ++i)
        lines << QStringLiteral("INC Z1 1");
    setProgram(lines.join(u'\n'));
    QTextCursor caret(editor()->document());
    caret.setPosition(editor()->positionOfLine(2));
    editor()->setTextCursor(caret);
    editor()->toggleBreakpoint(70);
    editor()->toggleBreakpoint(5);
    std::vector<std::pair<int, int>> views;  // first and last line shown at each pause
    std::function<void()> onPause = [&] {
        views.emplace_back(editor()->lineAtY(0),
                           editor()->lineAtY(editor()->viewport()->height() - editor()->fontMetrics().lineSpacing()));
        if (views.size() == 1)
            whenPaused(onPause);
        trigger("Pause1");
    };
    whenPaused(onPause);
    click("BStart");
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].first, 0) << "line 5 was in view already: nothing scrolled";
    EXPECT_LE(views[1].first, 70);
    EXPECT_GE(views[1].second, 70);
    EXPECT_EQ(editor()->textCursor().position(), editor()->positionOfLine(2));
}

// F10 after the last line says that the run has ended; the F10 after that starts anew.
TEST_F(RunBehaviourTest, F10AfterTheLastLineSaysTheRunHasEnded)
{
    makeWindow();
    setProgram("BEEP\nBEEP\n");
    int pauses = 0;
    std::function<void()> next = [&] {
        ++pauses;
        if (window->control().pausedAt().line == 0)
            whenPaused(next);
        trigger("Einzelschritt1");
    };
    whenPaused(next);
    trigger("Einzelschritt1");
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(sound.beeps, 2);
    trigger("Einzelschritt1");
    EXPECT_FALSE(window->running());
    EXPECT_EQ(sound.beeps, 2) << "no new run";
    EXPECT_EQ(shown("Status"), RunWindow::kEndedText);
    whenPaused([&] { trigger("Pause1"); });
    trigger("Einzelschritt1");
    EXPECT_EQ(sound.beeps, 4) << "a new run, paused at its first line";
    EXPECT_EQ(shown("Status"), "kein Programm läuft");
}

// "Ablauf" shows E1 on the right as the main window does, and every label explains
// itself in a tooltip.
TEST_F(RunBehaviourTest, AblaufShowsInputsInTheMainWindowsOrderAndExplainsItsLabels)
{
    makeWindow();
    ASSERT_NE(window->layer().IfOpen(QStringLiteral("COM1")), IF_ERROR);
    box.setInputs(0x01 | 0x04);  // E1 and E3
    window->layer().IfGetInputs();
    trigger("Ablauf1");
    EXPECT_EQ(shown("Eingaenge"), "00000101");
    for (QLabel* label : ablauf()->findChildren<QLabel*>()) {
        if (label->objectName() == "Status" || label->objectName() == "Halt")
            continue;
        EXPECT_FALSE(label->toolTip().isEmpty()) << label->text().toStdString();
    }
    EXPECT_TRUE(ablauf()->findChild<QLabel*>("Eingaenge")->toolTip().contains("E1 rechts"));
}

}  // namespace
}  // namespace kelvor::test
