// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Programs run from the window: started by the button, served while they wait,
// stopped by the window's buttons, and ended by closing the window.

#include "tests/support/window_fixture.h"

#include "interpreter/run_state.h"

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QComboBox>

namespace kelvor::test {
namespace {

const QString kHeader = QStringLiteral("Ablaufprotokoll / Fehlermeldungen:");
const QString kStart = QStringLiteral("# Interpret Start");
const QString kStopp = QStringLiteral("# Interpret Stopp");

TEST_F(WindowTest, TypedProgramRunsFromTheStartButton)
{
    makeWindow();
    typeProgram({"BEEP", "hallo welt", "motor 1 links"});
    window->init("COM1");
    click("BStart");
    EXPECT_EQ(protocol(), (QStringList{kHeader, kStart, "Fehler in Zeile 1 -> hallo welt", kStopp}));
    EXPECT_EQ(sound.beeps, 1);
    EXPECT_EQ(window->state().MotorZustand[1], 1);
    EXPECT_EQ(box.motorCommand(1), 1);
    EXPECT_FALSE(window->running());
}

TEST_F(WindowTest, MenuItemStartenRunsTheProgramToo)
{
    makeWindow();
    setProgram("BEEP\n");
    window->findChild<QAction*>("Starten1")->trigger();
    EXPECT_EQ(protocol(), (QStringList{kHeader, kStart, kStopp}));
    EXPECT_EQ(sound.beeps, 1);
}

// With no text nothing starts, so the protocol has neither a start nor a stop mark.
TEST_F(WindowTest, EmptyEditorRunsNoProgram)
{
    makeWindow();
    click("BStart");
    EXPECT_EQ(protocol(), (QStringList{kHeader, "# kein Programm geladen"}));
}

// The second Start fires while the first run waits in its DELAY. It runs nested to its end, then
// the first run finishes, giving two stop marks and two beeps.
TEST_F(WindowTest, SecondStartDuringADelayRunsNested)
{
    StepClock clock(500);
    makeWindow(&clock);
    setProgram("DELAY 5000\nBEEP");
    clickSoon("BStart");
    click("BStart");
    EXPECT_EQ(protocol(), (QStringList{kHeader, kStart, kStopp, kStopp}));
    EXPECT_EQ(sound.beeps, 2);
    EXPECT_FALSE(window->running());
}

// The loop never waits, yet the BBreak click still gets through. It sets AbbruchFlag, the loop
// ends and the BEEP after it runs once.
TEST_F(WindowTest, AbortButtonEndsALoopThatNeverWaits)
{
    makeWindow();
    setProgram("INFOS\nWIEDERHOLE SOLANGE\nINC Z1 1\nBIS ABBRUCH\nBEEP");
    clickSoon("BBreak", 50);
    click("BStart");
    EXPECT_TRUE(window->state().AbbruchFlag);
    EXPECT_GT(window->state().Zaehler[1], 0);
    EXPECT_EQ(protocol().last(), kStopp);
    EXPECT_EQ(sound.beeps, 1);
}

TEST_F(WindowTest, AbortButtonEndsALoopThatWaits)
{
    StepClock clock(5);
    makeWindow(&clock);
    setProgram("WIEDERHOLE SOLANGE\nDELAY 20\nBIS ABBRUCH\nBEEP");
    clickSoon("BBreak", 50);
    click("BStart");
    EXPECT_TRUE(window->state().AbbruchFlag);
    EXPECT_EQ(protocol().last(), kStopp);
    EXPECT_EQ(sound.beeps, 1);
}

// BMotoraus closes the interface while the run waits. The run carries on and updates MotorZustand,
// but the closed box keeps both motor commands at 0.
TEST_F(WindowTest, EmergencyStopDuringADelayClosesUnderTheRunningProgram)
{
    StepClock clock(100);
    makeWindow(&clock);
    setProgram("INIT COM1\nMOTOR 1 LINKS\nDELAY 3000\nMOTOR 2 RECHTS");
    clickSoon("BMotoraus");
    click("BStart");
    EXPECT_EQ(protocol(), (QStringList{kHeader, kStart, kStopp}));
    EXPECT_EQ(sound.beeps, 1);
    EXPECT_FALSE(box.isOpen());
    // The program went on; its last command reached only the stored table.
    EXPECT_EQ(box.motorCommand(1), 0);
    EXPECT_EQ(box.motorCommand(2), 0);
    EXPECT_EQ(window->state().MotorZustand[1], 1);
    EXPECT_EQ(window->state().MotorZustand[2], 2);
}

// Escape on the editor ends the running DELAY early; the BEEP after it still runs.
TEST_F(WindowTest, EscapeEndsADelay)
{
    makeWindow();
    setProgram("DELAY 60000\nBEEP");
    QTimer::singleShot(30, window.get(), [this] { QTest::keyClick(find<QWidget>("MemoEingabe"), Qt::Key_Escape); });
    click("BStart");
    EXPECT_EQ(protocol(), (QStringList{kHeader, kStart, kStopp}));
    EXPECT_EQ(sound.beeps, 1);
}

// An Escape before the start is not kept: the first DELAY still lasts its full 300 ms.
TEST_F(WindowTest, EscapePressedBeforeTheStartDoesNotEndTheFirstDelay)
{
    makeWindow();
    setProgram("DELAY 300\nBEEP");
    QTest::keyClick(find<QWidget>("MemoEingabe"), Qt::Key_Escape);
    QElapsedTimer elapsed;
    elapsed.start();
    click("BStart");
    EXPECT_GE(elapsed.elapsed(), 300);
    EXPECT_EQ(sound.beeps, 1);
}

// A bad number ends the run at once. There is no stop mark and the second BEEP never runs. The
// window stays usable afterwards, as BBreak still sets AbbruchFlag.
TEST_F(WindowTest, ConversionErrorEndsTheRunInTheErrorBoxAndTheWindowGoesOn)
{
    makeWindow();
    setProgram("BEEP\nINC Z1 12a\nBEEP\n");
    click("BStart");
    EXPECT_EQ(protocol(), (QStringList{kHeader, kStart}));
    EXPECT_EQ(sound.beeps, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, BoxIcon::Critical);
    EXPECT_EQ(boxes.shown[0].title, kApplicationTitle);
    EXPECT_EQ(boxes.shown[0].text, "'12a' ist kein gültiger Integerwert.");
    EXPECT_FALSE(window->running());
    click("BBreak");
    EXPECT_TRUE(window->state().AbbruchFlag);
}

// The bad number comes from the motor button's ComboBox2, not from the program. The box is shown,
// but the waiting run goes on to its BEEP and its stop mark.
TEST_F(WindowTest, ConversionErrorOfAButtonInsideAWaitLeavesTheRunGoing)
{
    StepClock clock(100);
    makeWindow(&clock);
    setProgram("DELAY 1000\nBEEP");
    find<QComboBox>("ComboBox2")->setEditText("abc");
    clickSoon("BMotorlinks");
    click("BStart");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "'abc' ist kein gültiger Integerwert.");
    EXPECT_EQ(protocol(), (QStringList{kHeader, kStart, kStopp}));
    EXPECT_EQ(sound.beeps, 1);
}

// Neu empties the editor under the waiting run, so neither BEEP runs. The protocol afterwards
// starts with "Fehlermeldungen:".
TEST_F(WindowTest, NeuDuringAWaitEmptiesTheProgramUnderTheRun)
{
    StepClock clock(100);
    makeWindow(&clock);
    setProgram("DELAY 1000\nBEEP\nBEEP");
    clickSoon("BNeu");
    click("BStart");
    EXPECT_EQ(sound.beeps, 0);
    EXPECT_EQ(find<QPlainTextEdit>("MemoEingabe")->toPlainText(), "");
    EXPECT_EQ(protocol().first(), "Fehlermeldungen:");
    EXPECT_FALSE(window->running());
}

// The new text is set once events are served, which is during the first DELAY. The run reads it at
// its next line, so it finds two BEEPs instead of "hallo" and logs no error.
TEST_F(WindowTest, EditsDuringARunTakeEffectAtTheNextLine)
{
    StepClock clock(100);
    makeWindow(&clock);
    setProgram("DELAY 500\nhallo");
    QTimer::singleShot(0, window.get(), [this] { setProgram("DELAY 500\nBEEP\nBEEP"); });
    click("BStart");
    EXPECT_EQ(sound.beeps, 2);
    EXPECT_EQ(protocol(), (QStringList{kHeader, kStart, kStopp}));
}

TEST_F(WindowTest, ProgramCommandsReachTheWindow)
{
    makeWindow();
    setProgram("SETZE Z3 = 42\nZEIGE WERT Z3\nINTERVAL 0");
    click("BStart");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, BoxIcon::None);
    EXPECT_EQ(boxes.shown[0].title, kApplicationTitle);
    EXPECT_EQ(boxes.shown[0].text, "Variable 3 hat den Wert 42");
    // A period of 0 stops the refresh, and a successful opening does not start it.
    EXPECT_FALSE(timer("Timer1")->isActive());
    EXPECT_EQ(timer("Timer1")->interval(), 0);
    window->init("COM1");
    EXPECT_FALSE(timer("Timer1")->isActive());
    setProgram("INTERVAL 250");
    click("BStart");
    EXPECT_TRUE(timer("Timer1")->isActive());
    EXPECT_EQ(timer("Timer1")->interval(), 250);
}

// COM2 points at a device path that cannot be opened. INIT shows an Information box and the run
// carries on to its BEEP.
TEST_F(WindowTest, InitCommandThatFailsShowsTheBoxAndTheRunGoesOn)
{
    driver.ports().map("COM2", driver::PortTarget::device("/nonexistent/kelvor-test"));
    makeWindow();
    setProgram("INIT COM2\nBEEP");
    click("BStart");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].title, "Information");
    EXPECT_EQ(protocol(), (QStringList{kHeader, kStart, kStopp}));
    EXPECT_EQ(sound.beeps, 1);
}

// At least 8 motor writes and the lime label for input 0x02 show that the window's timers keep
// serving the box during the 400 ms DELAY.
TEST_F(WindowTest, TimersTickDuringADelay)
{
    makeWindow();
    window->init("COM1");
    box.setInputs(0x02);
    click("BTimer2");
    setProgram("DELAY 400");
    spy.motors.clear();
    click("BStart");
    EXPECT_GE(spy.motors.size(), 8u);
    EXPECT_EQ(colour("lblEingabe02"), colourFromBgr(clLime));
    EXPECT_EQ(find<QLabel>("LabelX")->text(), "AnalogX = 0");
}

// Closing the window ends the waiting run without a stop mark. It closes the interface, which
// leaves motor 1 switched off.
TEST_F(WindowTest, ClosingDuringAWaitEndsTheRun)
{
    makeWindow();
    window->init("COM1");
    setProgram("MOTOR 1 LINKS\nWIEDERHOLE SOLANGE\nDELAY 20\nBIS ABBRUCH");
    bool closed = false;
    QObject::connect(window.get(), &TFischerMain::closed, [&] { closed = true; });
    QTimer::singleShot(100, window.get(), [this] { window->close(); });
    click("BStart");
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window->running());
    EXPECT_FALSE(box.isOpen());
    EXPECT_EQ(box.motorCommand(1), 0);
    EXPECT_NE(protocol().last(), kStopp);
}

// BEnde ends the window even while the program's loop never waits.
TEST_F(WindowTest, ClosingDuringALoopThatNeverWaitsEndsTheRun)
{
    makeWindow();
    setProgram("INFOS\nWIEDERHOLE SOLANGE\nINC Z1 1\nBIS ABBRUCH");
    QTimer::singleShot(50, window.get(), [this] { click("BEnde"); });
    click("BStart");
    EXPECT_FALSE(window->running());
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(protocol().last(), kStopp);
}

}  // namespace
}  // namespace kelvor::test
