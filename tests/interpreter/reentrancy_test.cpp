// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A second run started from inside a wait, an input reading or a box of the first one
// (the window's start button): its own line index, the shared run state.

#include "tests/interpreter/interpreter_world.h"

#include <gtest/gtest.h>

namespace kelvor::test {
namespace {

// Runs [action] once, the first time [hook] fires.
std::function<void()> once(std::function<void()> action)
{
    // Shared so that every copy of the returned function sees one flag; the action fires once
    // however often the function is copied.
    auto done = std::make_shared<bool>(false);
    return [done, action = std::move(action)] {
        if (*done)
            return;
        *done = true;
        action();
    };
}

TEST(Reentrancy, StartPressedAgainDuringAWaitRunsTheProgramOnceMoreInsideTheFirstRun)
{
    World w;
    // The first pump pass of the DELAY runs a whole second run; its own DELAY finds the hook
    // spent, so each run writes one stop line and beeps once.
    w.fake.pump.onProcess = once([&] { w.interp.interpret(); });
    ASSERT_FALSE(w.run({"DELAY 5000", "BEEP"}));
    EXPECT_EQ(w.protocol.lines, (QStringList{kHeader, kStart, kStop, kStop}));
    EXPECT_EQ(w.host.beeps, 2);
}

TEST(Reentrancy, TheSecondRunHasItsOwnLineIndexAndSharesTheRunState)
{
    World w;
    w.fake.pump.onProcess = once([&] { w.interp.interpret(); });
    // Z1 is shared: the outer run sets 5 and waits, the nested run sets 5, adds 1 and shows 6,
    // then the outer run adds 1 to that and shows 7.
    ASSERT_FALSE(w.run({"SETZE Z1 = 5", "DELAY 100", "INC Z1 1", "ZEIGE WERT Z1"}));
    EXPECT_EQ(w.host.messages, (QStringList{"Variable 1 hat den Wert 6", "Variable 1 hat den Wert 7"}));
    EXPECT_EQ(w.protocol.lines, (QStringList{kHeader, kStart, kStop, kStop}));
    EXPECT_EQ(w.state.Zaehler[1], 7);
}

TEST(Reentrancy, ASecondRunThatReplacesTheLineTheFirstRunIsInLeavesItsCommandIntact)
{
    World w;
    w.host.onMessage = once([&] {
        w.source.setLines({"SETZE Z1 = 1", "hallo 1", "INC Z2 1", "BEEP"});
        w.interp.interpret();
    });
    ASSERT_FALSE(w.run({"SETZE Z1 = 1", "ZEIGE WERT Z1", "INIT COM1", "BEEP"}));
    EXPECT_EQ(w.protocol.lines, (QStringList{kHeader, kStart, "Fehler in Zeile 1 -> hallo 1", kStop, kStop}));
    EXPECT_EQ(w.state.Zaehler[2], 2);
    EXPECT_EQ(w.host.beeps, 2);
    EXPECT_TRUE(w.host.inits.isEmpty());

    // The port handed to init stays valid while init serves events.
    World v;
    // Inside the outer INIT, a nested run inits COM2; afterwards the outer init still holds "com1"
    // as written, although the source now says otherwise.
    v.host.onInit = once([&] {
        v.source.setLines({"INIT COM2", "BEEP"});
        v.interp.interpret();
    });
    ASSERT_FALSE(v.run({"INIT com1", "BEEP"}));
    EXPECT_EQ(v.host.inits, (QStringList{"com1", "COM2"}));
    EXPECT_EQ(v.host.portsAfterInit, (QStringList{"COM2", "com1"}));
    EXPECT_EQ(v.host.beeps, 2);
}

TEST(Reentrancy, AConversionErrorOfTheSecondRunEndsOnlyThatRun)
{
    World w;
    const QStringList program{"DELAY 10", "SETZE Z2 = 4", "BEEP"};
    QStringList errors;
    // The nested run fails on "x"; it is caught here as the window would, and the first program is
    // put back so that the outer run goes on over its own text.
    w.fake.pump.onProcess = once([&] {
        w.source.setLines({"BEEP", "SETZE Z1 = x"});
        try {
            w.interp.interpret();
        } catch (const ConversionError& e) {  // what the window's error box does
            errors << e.text();
        }
        w.source.setLines(program);
    });
    ASSERT_FALSE(w.run(program));
    EXPECT_EQ(errors, QStringList{"x"});
    EXPECT_EQ(w.protocol.lines, (QStringList{kHeader, kStart, kStop}));
    EXPECT_EQ(w.state.Zaehler[2], 4);
    EXPECT_EQ(w.host.beeps, 2);
}

TEST(Reentrancy, ALoopClosedByASecondRunDuringTheInputTestIsReportedNotJumpedTo)
{
    World w;
    // Input 1 reads low first and high after; the pump pass during the outer run's input test
    // starts the nested run that finishes the loop.
    w.box.setInputSequence({0, 1});
    w.fake.pump.onProcess = once([&] { w.interp.interpret(); });
    ASSERT_FALSE(w.run({"INIT COM1", "WIEDERHOLE SOLANGE", "INC Z1 1", "BIS E 1", "BEEP"}));
    EXPECT_EQ(w.protocol.lines,
              (QStringList{kHeader, kStart, "Beginne Schleife", "Schleife[1]=2", "in-schleife = false!",
                           "Ende der Schleife. Abbruchbedingung erfüllt!", kStop, "Keine offene Schleife in Zeile 3",
                           kStop}));
    EXPECT_EQ(w.state.Zaehler[1], 1);
    EXPECT_EQ(w.host.beeps, 2);
    // After the nested run closed the loop, the outer BIS finds no open loop and reports "Keine
    // offene Schleife in Zeile 3" rather than jumping back.
    EXPECT_EQ(w.host.boxes.size(), 1);  // the second INIT found the interface open
}

TEST(Reentrancy, RequestStopEndsTheNestedAndTheOuterRun)
{
    World w;
    int served = 0;
    // The first pump pass starts a nested run; every later pass asks for a stop, which ends both
    // runs without stop lines or beeps.
    w.fake.pump.onProcess = [&] {
        if (++served == 1)
            w.interp.interpret();
        else
            w.interp.requestStop();
    };
    ASSERT_FALSE(w.run({"DELAY 10", "DELAY 10", "BEEP"}));
    EXPECT_EQ(w.protocol.lines, (QStringList{kHeader, kStart}));
    EXPECT_EQ(w.host.beeps, 0);
}

}  // namespace
}  // namespace kelvor::test
