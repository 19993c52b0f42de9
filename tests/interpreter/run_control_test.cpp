// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Pause, single step, breakpoints, line bounds and ending runs, steered through the run
// control as the debugger's windows and kelvor-run steer them.

#include "tests/interpreter/interpreter_world.h"

#include "simulation/model_file.h"
#include "simulation/scene_model.h"

#include <gtest/gtest.h>

namespace kelvor::test {
namespace {

const QString kStopped = QStringLiteral("# Programm gestoppt in Zeile %1");

QString at(RunPosition p)
{
    return QStringLiteral("%1@%2").arg(p.line).arg(p.depth);
}

// Notes what the control tells, one text each; onPause runs while a run is paused
// (inside the pause, as a window's handler would).
class Recorder : public RunObserver {
public:
    QStringList seen;
    std::function<void(RunPosition)> onPause;
    std::function<void(RunPosition, Hold)> onHold;

    void runStarted(int depth) override { seen << QStringLiteral("start %1").arg(depth); }
    void runEnded(int depth, EndReason reason) override
    {
        seen << QStringLiteral("end %1%2").arg(depth).arg(reason == EndReason::None ? "" : " early");
    }
    void lineReached(RunPosition p) override { seen << "line " + at(p); }
    void holding(RunPosition p, Hold what) override
    {
        static const char* const names[] = {"wait", "box", "pause"};
        seen << QString::fromLatin1(names[int(what)]) + ' ' + at(p);
        if (onHold)
            onHold(p, what);
        if (what == Hold::Pause && onPause)
            onPause(p);
    }
    void resumed(RunPosition p) override { seen << "resumed " + at(p); }

    QStringList pauses() const { return seen.filter(QStringLiteral("pause ")); }
};

struct ControlWorld : World {
    explicit ControlWorld(BoxTime boxTime = BoxTime::Steady)
        : World(boxTime)
    {
        control.setObserver(&recorder);
    }
    Recorder recorder;
};

// A pause holds the run before its line and serves events by blocking in the pump; the
// run goes on when it is resumed from one of those events.
TEST(RunControl, BreakpointPausesBeforeTheLineAndServesEventsUntilResumed)
{
    ControlWorld w;
    w.control.setBreakpoint(1, true);
    int idles = 0;
    w.fake.pump.onIdle = [&] {
        if (w.control.paused() && ++idles == 3) {
            EXPECT_EQ(w.state.Zaehler[1], 1);  // line 1 has not run yet
            EXPECT_EQ(w.control.pausedAt(), (RunPosition{1, 1}));
            w.control.resume();
        }
    };
    ASSERT_FALSE(w.run({"INC Z1 1", "INC Z1 1", "INC Z1 1"}));
    EXPECT_EQ(idles, 3);
    EXPECT_GE(w.fake.pump.processed, 3);
    EXPECT_EQ(w.state.Zaehler[1], 3);
    EXPECT_EQ(w.protocol.lines, framed({}));
    EXPECT_EQ(w.recorder.seen, (QStringList{"start 1", "pause 1@1", "resumed 1@1", "end 1"}));
    // Breakpoints stay for the next run.
    w.recorder.seen.clear();
    w.recorder.onPause = [&](RunPosition) { w.control.resume(); };
    ASSERT_FALSE(w.runAgain());
    EXPECT_EQ(w.recorder.pauses(), QStringList{"pause 1@1"});
}

TEST(RunControl, StepRunsOneLineThenPausesAgain)
{
    ControlWorld w;
    w.control.setBreakpoint(1, true);
    std::vector<int32_t> counters;
    int steps = 0;
    w.recorder.onPause = [&](RunPosition) {
        counters.push_back(w.state.Zaehler[1]);
        if (++steps < 3)
            w.control.step();
        else
            w.control.resume();
    };
    ASSERT_FALSE(w.run({"INC Z1 1", "INC Z1 1", "INC Z1 1", "INC Z1 1", "INC Z1 1"}));
    EXPECT_EQ(w.recorder.pauses(), (QStringList{"pause 1@1", "pause 2@1", "pause 3@1"}));
    EXPECT_EQ(counters, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(w.state.Zaehler[1], 5);
}

// Pause asked for while the run waits: it pauses before the line after the wait.
TEST(RunControl, PauseDuringAWaitHoldsBeforeTheNextLine)
{
    ControlWorld w;
    w.fake.pump.onIdle = [&] {
        if (!w.control.paused() && w.state.Zaehler[1] == 0)
            w.control.pause();
    };
    w.recorder.onPause = [&](RunPosition) { w.control.resume(); };
    ASSERT_FALSE(w.run({"DELAY 100", "INC Z1 1", "INC Z1 1"}));
    EXPECT_EQ(w.recorder.seen,
              (QStringList{"start 1", "wait 0@1", "pause 1@1", "resumed 1@1", "end 1"}));
    EXPECT_EQ(w.state.Zaehler[1], 2);
}

TEST(RunControl, PositionIsToldOnceWhenAskedFor)
{
    ControlWorld w;
    w.control.requestPosition();
    ASSERT_FALSE(w.run({"INC Z1 1", "ZEIGE WERT Z1", "INC Z1 1"}));
    EXPECT_EQ(w.recorder.seen, (QStringList{"start 1", "line 0@1", "box 1@1", "end 1"}));
    EXPECT_EQ(w.control.position(), RunPosition{});
}

// Stop ends the run where it is: in a pause, a wait or a box. Every motor command
// becomes 0, the run writes where it stopped, and the next run starts afresh.
TEST(RunControl, StopEndsTheRunInAPauseAWaitOrABox)
{
    struct Case {
        const char* name;
        int line;  // where the run is stopped
    };
    for (const Case& c : {Case{"pause", 2}, Case{"wait", 1}, Case{"box", 2}}) {
        SCOPED_TRACE(c.name);
        ControlWorld w;
        w.fake.pump.maxStep = 10;
        const QString name = QString::fromLatin1(c.name);
        if (name == "pause") {
            w.control.setBreakpoint(2, true);
            w.recorder.onPause = [&](RunPosition) { w.control.end(EndReason::Stop); };
        } else if (name == "wait") {
            w.recorder.onHold = [&](RunPosition, Hold what) {
                if (what == Hold::Wait)
                    w.fake.pump.onIdle = [&] { w.control.end(EndReason::Stop); };
            };
        } else {
            w.host.onMessage = [&] { w.control.end(EndReason::Stop); };
        }
        const QStringList program = name == "wait"
                                        ? QStringList{"MOTOR 1 LINKS", "DELAY 5000", "INC Z1 1", "INC Z1 1"}
                                        : QStringList{"MOTOR 1 LINKS", "INC Z1 1", "ZEIGE WERT Z1", "INC Z1 1"};
        ASSERT_FALSE(w.run(program));
        EXPECT_EQ(w.protocol.lines.mid(2), (QStringList{kStopped.arg(c.line), kStop}));
        EXPECT_EQ(w.protocol.lineIndices.back(), -1);
        EXPECT_EQ(w.protocol.lineIndices[w.protocol.lineIndices.size() - 2], c.line);
        EXPECT_EQ(w.state.MotorZustand[1], 0);
        EXPECT_EQ(w.control.lastEnd(), EndReason::Stop);
        EXPECT_EQ(w.host.closes, name == "box" ? 1 : 0);
        EXPECT_LT(w.fake.clock.now, 5000u);  // the wait was cut short
        EXPECT_FALSE(w.layer.waitsCancelled());
        EXPECT_FALSE(w.control.paused());

        w.recorder.onPause = nullptr;
        w.recorder.onHold = nullptr;
        w.host.onMessage = nullptr;
        w.fake.pump.onIdle = nullptr;
        w.control.setBreakpoint(2, false);
        ASSERT_FALSE(w.runAgain());
        EXPECT_EQ(w.protocol.lines.back(), kStop);
        EXPECT_EQ(w.control.lastEnd(), EndReason::None);
    }
}

// A second run started inside a wait runs nested. A step in it steps the innermost run;
// Stop ends both, each writing its own lines, the innermost first.
TEST(RunControl, NestedRunsStepTheInnermostAndStopEndsThemAll)
{
    const QStringList program{"DELAY 100", "INC Z2 1", "INC Z3 1"};
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "step");
        ControlWorld w;
        w.control.setBreakpoint(1, true);
        bool nestedStarted = false;
        w.fake.pump.onIdle = [&] {
            if (!nestedStarted && w.control.depth() == 1) {
                nestedStarted = true;
                w.interp.interpret();  // the second "&Start"
            }
        };
        int pauses = 0;
        w.recorder.onPause = [&](RunPosition p) {
            ++pauses;
            if (stop) {
                w.control.end(EndReason::Stop);
            } else if (p.depth == 2 && p.line == 1) {
                w.control.step();
            } else {
                w.control.resume();
            }
        };
        ASSERT_FALSE(w.run(program));
        if (!stop) {
            EXPECT_EQ(w.recorder.pauses(), (QStringList{"pause 1@2", "pause 2@2", "pause 1@1"}));
            EXPECT_EQ(w.protocol.lines, framed({}) + QStringList{kStop});
        } else {
            EXPECT_EQ(pauses, 1);
            EXPECT_EQ(w.protocol.lines, (QStringList{kHeader, kStart, kStopped.arg(1), kStop, kStopped.arg(0), kStop}));
            EXPECT_EQ(w.recorder.seen.filter("end"), (QStringList{"end 2 early", "end 1 early"}));
        }
    }
}

// While a nested run goes on inside a pause, the paused run stays paused; it is told
// again when it is the innermost once more.
TEST(RunControl, ARunStartedInAPauseRunsFreelyAndThePauseHolds)
{
    ControlWorld w;
    w.control.setBreakpoint(1, true);
    int pauses = 0;
    w.recorder.onPause = [&](RunPosition p) {
        ++pauses;
        if (p.depth == 1 && pauses == 1) {
            w.control.setBreakpoint(1, false);
            w.interp.interpret();  // runs to its end without pausing
            EXPECT_TRUE(w.control.paused());
            w.control.resume();
        }
    };
    ASSERT_FALSE(w.run({"INC Z1 1", "INC Z1 1"}));
    EXPECT_EQ(w.recorder.seen, (QStringList{"start 1", "pause 1@1", "start 2", "end 2", "pause 1@1",
                                            "resumed 1@1", "end 1"}));
    EXPECT_EQ(w.state.Zaehler[1], 3);  // the outer run goes on with the counters the nested one left
}

TEST(RunControl, CloseWhilePausedEndsSilentlyAndKeepsRunsFromStarting)
{
    ControlWorld w;
    w.control.setBreakpoint(1, true);
    w.recorder.onPause = [&](RunPosition) { w.control.end(EndReason::Close); };
    ASSERT_FALSE(w.run({"MOTOR 1 LINKS", "INC Z1 1"}));
    EXPECT_EQ(w.protocol.lines, (QStringList{kHeader, kStart}));
    EXPECT_EQ(w.state.MotorZustand[1], 1);  // the window switches the box off itself
    w.protocol.lines.clear();
    ASSERT_FALSE(w.runAgain());
    EXPECT_TRUE(w.protocol.lines.isEmpty());
    w.control.reopen();
    w.recorder.onPause = [&](RunPosition) { w.control.resume(); };
    ASSERT_FALSE(w.runAgain());
    EXPECT_EQ(w.protocol.lines.back(), kStop);
}

// A lost box ends the run like the end of the program, after saying where.
TEST(RunControl, LostInterfaceEndsTheRunAndSwitchesTheMotorsOff)
{
    ControlWorld w;
    w.recorder.onHold = [&](RunPosition, Hold what) {
        if (what == Hold::Wait)
            w.control.end(EndReason::Lost);
    };
    ASSERT_FALSE(w.run({"MOTOR 2 RECHTS", "DELAY 50", "INC Z1 1"}));
    EXPECT_EQ(w.protocol.lines.mid(2),
              (QStringList{"# Verbindung zum Interface verloren in Zeile 1", kStop}));
    EXPECT_EQ(w.state.MotorZustand[2], 0);
    EXPECT_EQ(w.state.Zaehler[1], 0);
    EXPECT_EQ(w.control.lastEnd(), EndReason::Lost);
}

TEST(RunControl, LineLimitStopsAfterThatManyExecutedLines)
{
    ControlWorld w;
    w.control.setLineLimit(5);
    ASSERT_FALSE(w.run({"WIEDERHOLE SOLANGE", "INC Z1 1", "BIS ABBRUCH"}));
    // Lines 0, 1, 2, 1, 2 ran; the run stops before the next line 1.
    EXPECT_EQ(w.state.Zaehler[1], 2);
    EXPECT_EQ(w.protocol.lines.mid(w.protocol.lines.size() - 2), (QStringList{kStopped.arg(1), kStop}));
    EXPECT_EQ(w.control.lastEnd(), EndReason::Limit);
}

// Stop with no run in progress only switches the motors off.
TEST(RunControl, StopWithNoRunSwitchesTheMotorsOffOnly)
{
    ControlWorld w;
    w.state.MotorZustand[3] = 2;
    w.control.end(EndReason::Stop);
    EXPECT_EQ(w.state.MotorZustand[3], 0);
    ASSERT_FALSE(w.run({"INC Z1 1"}));
    EXPECT_EQ(w.protocol.lines, framed({}));
}

// Stop leaves the box as CLOSE would when the stopped program opened it, so that the
// next run's INIT finds it free. A box opened before the run (the "Init" button) stays
// open, and its INIT fails as before.
TEST(RunControl, StopClosesTheInterfaceThatTheStoppedRunOpened)
{
    for (bool openedBefore : {false, true}) {
        SCOPED_TRACE(openedBefore ? "opened before the run" : "opened by the program");
        ControlWorld w;
        if (openedBefore) {
            ASSERT_NE(w.layer.IfOpen(QStringLiteral("COM1")), IF_ERROR);
        }
        w.control.setBreakpoint(2, true);
        w.recorder.onPause = [&](RunPosition) { w.control.end(EndReason::Stop); };
        ASSERT_FALSE(w.run({"INIT COM1", "MOTOR 1 LINKS", "DELAY 100", "CLOSE"}));
        EXPECT_EQ(w.control.lastEnd(), EndReason::Stop);
        EXPECT_EQ(w.drv.isOpen(), openedBefore);
        if (!openedBefore) {
            EXPECT_EQ(QStringList(w.events.events.end() - 2, w.events.events.end()), (QStringList{"clear", "close"}));
        }
        EXPECT_EQ(w.host.boxes.size(), openedBefore ? 1 : 0);

        w.control.setBreakpoint(2, false);
        w.recorder.onPause = nullptr;
        ASSERT_FALSE(w.runAgain());
        EXPECT_EQ(w.host.boxes.size(), openedBefore ? 2 : 0) << "the second INIT";
        EXPECT_EQ(w.protocol.lines.back(), kStop);
    }
}

// A run that ends by itself leaves an interface it did not close open, as it always did.
TEST(RunControl, AProgramThatEndsWithoutCloseLeavesTheInterfaceOpen)
{
    ControlWorld w;
    ASSERT_FALSE(w.run({"INIT COM1", "MOTOR 1 LINKS"}));
    EXPECT_TRUE(w.drv.isOpen());
    w.control.end(EndReason::Stop);  // no run: only the motors
    EXPECT_TRUE(w.drv.isOpen());
}

// While a run is paused the scene's clock stands still: the lift's cab, on its way up
// with M1 on, neither moves nor crashes, however long the pause; it goes on with the
// run. A run started inside the pause lets the world go on while it runs.
TEST(RunControl, APauseHoldsTheSimulatedScene)
{
    ControlWorld w(BoxTime::Platform);
    QString error;
    const auto aufzug = simulation::loadModel(QStringLiteral("Aufzug"), &error);
    ASSERT_TRUE(aufzug) << error.toStdString();
    w.box.setModel(std::make_unique<simulation::SceneModel>(*aufzug));
    const auto cab = [&] { return w.box.model()->actuators().at(0).position; };
    const double start = cab();
    w.fake.pump.maxStep = 100;
    w.control.setBreakpoint(3, true);
    std::vector<WorldHold> holds;
    double atPause = 0;
    int idles = 0;
    w.recorder.onPause = [&](RunPosition p) {
        if (p.depth != 1)
            return;
        if (holds.empty())
            atPause = cab();
        holds.push_back(w.layer.worldHeld());  // also when told again after the nested run
    };
    w.fake.pump.onIdle = [&] {
        if (!w.control.paused() || w.control.depth() != 1)
            return;
        w.layer.IfGetInputs();  // the window's input display
        if (++idles == 60) {    // six seconds: the cab would have hit the top
            EXPECT_NEAR(cab(), atPause, 0.01);
            EXPECT_EQ(w.state.MotorZustand[1], 2) << "the motor keeps its command";
            EXPECT_EQ(w.box.motorOutput(1), 2);
            const double beforeNested = cab();
            w.source.setLines({"MOTOR 1 RECHTS", "DELAY 200", "INC Z2 1"});  // no line 3: no breakpoint
            w.interp.interpret();  // a second run inside the pause: the world moves
            EXPECT_NEAR(cab(), beforeNested + 8, 1);
            w.source.setLines({"INIT COM1", "MOTOR 1 RECHTS", "DELAY 1000", "INC Z1 1", "DELAY 1000", "MOTOR 1 AUS"});
            w.control.resume();
        }
    };
    ASSERT_FALSE(w.run({"INIT COM1", "MOTOR 1 RECHTS", "DELAY 1000", "INC Z1 1", "DELAY 1000", "MOTOR 1 AUS"}));
    EXPECT_EQ(idles, 60);
    EXPECT_NEAR(atPause, start + 40, 5) << "one second up at 40 a second";
    EXPECT_NEAR(cab(), start + 88, 5) << "one more second after the pause, and the nested run's 0.2 s";
    EXPECT_EQ(w.box.model()->crash(), QString());
    EXPECT_EQ(holds, (std::vector<WorldHold>{WorldHold::Time, WorldHold::Time}));
    EXPECT_EQ(w.layer.worldHeld(), WorldHold::None);
    EXPECT_FALSE(w.box.timeHeld());
}

// Stop and a step end the hold: the world goes on with whatever runs next.
TEST(RunControl, StepAndStopLetTheWorldGoOn)
{
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "step");
        ControlWorld w(BoxTime::Platform);
        w.control.setBreakpoint(2, true);
        std::vector<bool> heldWhilePaused;
        w.recorder.onPause = [&](RunPosition p) {
            heldWhilePaused.push_back(w.box.timeHeld());
            if (p.line == 2)
                stop ? w.control.end(EndReason::Stop) : w.control.step();
            else
                w.control.resume();
        };
        w.recorder.onHold = [&](RunPosition, Hold what) {
            if (what != Hold::Pause)
                heldWhilePaused.push_back(w.box.timeHeld());
        };
        ASSERT_FALSE(w.run({"INIT COM1", "MOTOR 1 RECHTS", "DELAY 10", "INC Z1 1"}));
        EXPECT_EQ(heldWhilePaused, stop ? (std::vector<bool>{true}) : (std::vector<bool>{true, false, true}));
        EXPECT_FALSE(w.box.timeHeld());
        EXPECT_EQ(w.layer.worldHeld(), WorldHold::None);
    }
}

}  // namespace
}  // namespace kelvor::test
