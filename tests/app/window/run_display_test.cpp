// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Watching and steering runs from the window: breakpoints from the gutter, the run
// window "Ablauf", pause, single step, stop, and the highlight of the current line.

#include "tests/support/window_fixture.h"

#include "app/window/debug_controller.h"
#include "app/window/program_editor.h"
#include "app/window/run_display.h"
#include "app/window/run_window.h"
#include "interpreter/run_control.h"

#include <QtGui/QAction>

namespace kelvor::test {
namespace {

const QString kHeader = QStringLiteral("Ablaufprotokoll / Fehlermeldungen:");
const QString kStart = QStringLiteral("# Interpret Start");
const QString kStopp = QStringLiteral("# Interpret Stopp");

class RunDisplayTest : public WindowTest {
protected:
    ProgramEditor* editor() { return find<ProgramEditor>("MemoEingabe"); }
    RunDisplay& runs() { return window->debug().runs(); }
    RunWindow* ablauf() { return runs().runWindow(); }
    QString status() { return ablauf() ? ablauf()->findChild<QLabel*>("Status")->text() : QString(); }
    QString shown(const char* name) { return ablauf()->findChild<QLabel*>(QLatin1String(name))->text(); }
    void trigger(const char* action) { window->findChild<QAction*>(QLatin1String(action))->trigger(); }
    void clickInAblauf(const char* name) { QTest::mouseClick(ablauf()->findChild<QPushButton*>(name), Qt::LeftButton); }
    // Runs [then] as soon as events are next served, once the run has paused.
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
};

TEST_F(RunDisplayTest, BreakpointPausesBeforeItsLineAndAblaufShowsTheState)
{
    makeWindow();
    setProgram("SETZE Z3 = 7\nMOTOR 2 RECHTS\nBEEP\nBEEP\n");
    editor()->toggleBreakpoint(2);
    bool checked = false;
    whenPaused([&] {
        checked = true;
        // Checks run inside the pause, because click("BStart") only returns once the run has
        // ended.
        EXPECT_EQ(sound.beeps, 0);
        EXPECT_EQ(editor()->currentLine(), 2);
        ASSERT_NE(ablauf(), nullptr);
        EXPECT_TRUE(ablauf()->isVisible());
        EXPECT_EQ(status(), "angehalten in Zeile 2");
        EXPECT_EQ(shown("Z3"), "7");
        EXPECT_EQ(shown("MotorZustand2"), "RECHTS");
        EXPECT_EQ(shown("Schleife1"), "frei");
        EXPECT_EQ(shown("Tiefe"), "1");
        EXPECT_EQ(ablauf()->findChild<QPushButton*>("BPause")->text(), "Weiter");
        clickInAblauf("BPause");
    });
    click("BStart");
    EXPECT_TRUE(checked);
    EXPECT_EQ(sound.beeps, 2);
    // Pausing wrote nothing: the protocol is the one of a run without breakpoints.
    EXPECT_EQ(protocol(), (QStringList{kHeader, kStart, kStopp}));
    // A current line of -1 means no line is highlighted once the run is over.
    EXPECT_EQ(editor()->currentLine(), -1);
    EXPECT_EQ(status(), "kein Programm läuft");
}

TEST_F(RunDisplayTest, F10StartsPausedAndStepsOneLineAtATime)
{
    makeWindow();
    setProgram("BEEP\nBEEP\nBEEP\n");
    std::vector<int> pausedAt;
    std::function<void()> next = [&] {
        pausedAt.push_back(window->control().pausedAt().line);
        if (pausedAt.size() < 3) {
            trigger("Einzelschritt1");
            whenPaused(next);
        } else {
            trigger("Pause1");  // "Weiter"
        }
    };
    whenPaused(next);
    trigger("Einzelschritt1");
    EXPECT_EQ(pausedAt, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(sound.beeps, 3);
}

TEST_F(RunDisplayTest, StepInsideANestedRunStepsTheInnermost)
{
    makeWindow();
    setProgram("BEEP\nBEEP\nBEEP\n");
    editor()->toggleBreakpoint(1);
    std::vector<std::pair<int, int>> seen;  // line, depth of each pause
    int outerPauses = 0;
    std::function<void()> onPause = [&] {
        const RunPosition at = window->control().pausedAt();
        seen.emplace_back(at.line, at.depth);
        // The post-increment makes only the first outer pause start the nested run.
        if (at.depth == 1 && outerPauses++ == 0) {
            // A second start inside the pause runs nested and stops at the breakpoint too.
            whenPaused(onPause);
            click("BStart");
            return;
        }
        if (at.depth == 2 && at.line == 1) {
            whenPaused(onPause);
            trigger("Einzelschritt1");
            return;
        }
        editor()->toggleBreakpoint(1);  // off, so the outer run does not stop there again
        trigger("Pause1");
        // Resuming the nested run hands control back to the outer run, which is still paused, so
        // the handler waits for that pause too.
        if (at.depth == 2)
            whenPaused(onPause);
    };
    whenPaused(onPause);
    click("BStart");
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(1, 1));
    EXPECT_EQ(seen[1], std::make_pair(1, 2));
    EXPECT_EQ(seen[2], std::make_pair(2, 2));  // the step stayed in the nested run
    EXPECT_FALSE(window->running());
}

// Closing the window while paused resumes the run: both BEEPs still sound and the run ends.
TEST_F(RunDisplayTest, ClosingAblaufWhilePausedLetsTheRunGoOn)
{
    makeWindow();
    setProgram("BEEP\nBEEP\n");
    editor()->toggleBreakpoint(1);
    whenPaused([&] { ablauf()->close(); });
    click("BStart");
    EXPECT_EQ(sound.beeps, 2);
    EXPECT_FALSE(window->running());
}

// boxes.whileOpen runs while the ZEIGE WERT box is open. It clears itself first so that it fires
// only once.
TEST_F(RunDisplayTest, StoppDuringAValueBoxClosesItAndEndsEveryRun)
{
    makeWindow();
    setProgram("INIT COM1\nMOTOR 1 LINKS\nSETZE Z1 = 4\nZEIGE WERT Z1\nBEEP\n");
    boxes.whileOpen = [&] {
        boxes.whileOpen = nullptr;
        trigger("Stopp1");
    };
    click("BStart");
    // Stopp closes the open box, so no BEEP runs. The protocol marks the stop at the ZEIGE line
    // (3), and the motor state that MOTOR 1 LINKS set is back at 0.
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_GE(boxes.closeAlls, 1);
    EXPECT_EQ(sound.beeps, 0);
    EXPECT_EQ(protocol(), (QStringList{kHeader, kStart, "# Programm gestoppt in Zeile 3", kStopp}));
    EXPECT_EQ(window->state().MotorZustand[1], 0);
    EXPECT_EQ(window->findChild<QAction*>("Stopp1")->shortcut(), QKeySequence("Shift+F5"));
}

TEST_F(RunDisplayTest, TheHighlightFollowsTheRunIntoItsWaits)
{
    StepClock clock(5);
    makeWindow(&clock);
    setProgram("BEEP\nDELAY 200\nBEEP\nDELAY 200\n");
    std::vector<int> lines;
    QTimer poll;
    // Records each change of the highlighted line, polling every millisecond while the run is
    // served.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (lines.empty() || lines.back() != editor()->currentLine())
            lines.push_back(editor()->currentLine());
    });
    poll.start(1);
    click("BStart");
    EXPECT_NE(std::find(lines.begin(), lines.end(), 1), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), 3), lines.end());
    EXPECT_EQ(editor()->currentLine(), -1);
}

TEST_F(RunDisplayTest, BreakpointsFollowEditsIntoTheRunControl)
{
    makeWindow();
    setProgram("BEEP\nBEEP\nBEEP\n");
    editor()->toggleBreakpoint(2);
    trigger("Haltepunkt1");  // F9 on the caret's line 0
    EXPECT_EQ(window->findChild<QAction*>("Haltepunkt1")->shortcut(), QKeySequence("F9"));
    EXPECT_EQ(window->control().breakpoints(), (std::vector<int>{0, 2}));
    QTextCursor c(editor()->document());
    c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    c.removeSelectedText();  // line 0 and its breakpoint go
    EXPECT_EQ(window->control().breakpoints(), (std::vector<int>{1}));
}

}  // namespace
}  // namespace kelvor::test
