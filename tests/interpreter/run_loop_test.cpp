// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The run as a whole: start and end, the worked examples, long programs, stopping and
// serving events in loops that never wait. The worked examples that kelvor-run runs
// too are golden programs (tests/golden).

#include "tests/interpreter/interpreter_world.h"

#include <gtest/gtest.h>

namespace kelvor::test {
namespace {

const QString kTooLong = QStringLiteral("# Programm zu lang: höchstens 255 Zeilen");

// Every report names the program line that wrote it; the frame's lines name none. A
// jump back is reported by the loop end, not by the line it jumps to.
TEST(ProtocolLineIndex, EachReportCarriesTheLineThatWroteIt)
{
    World w;
    ASSERT_FALSE(w.run({"# hallo", "", "WIEDERHOLE SOLANGE", "INC Z1 1", "BIS Z1> 1", "hallo welt", "SETZE Z0 = 1"}));
    const std::vector<std::pair<QString, int>> expected = {
        {kHeader, -1},
        {kStart, -1},
        {"# hallo", 0},
        {"Leerzeile in Zeile 1", 1},
        {"Beginne Schleife", 2},
        {"Schleife[1]=3", 2},
        {"Zurückspringen!", 4},
        {"Zurückspringen zu Zeile: 2", 4},
        {"in-schleife = false!", 4},
        {"Ende der Schleife. Abbruchbedingung erfüllt!", 4},
        {"nicht mehr in Schleife!", 4},
        {"Fehler in Zeile 5 -> hallo welt", 5},
        {"Nur max. 9 Zähler !! Fehler in Zeile 6", 6},
        {kStop, -1},
    };
    ASSERT_EQ(w.protocol.lines.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(w.protocol.lines[qsizetype(i)], expected[i].first);
        EXPECT_EQ(w.protocol.lineIndices[i], expected[i].second) << i;
    }
}

TEST(WorkedExamples, InputLoopWithTheShortTrace)
{
    World w;
    // The box is open from the start here so that the program is exactly the example
    // (tests/golden/input_loop_short_trace.ffl opens it itself).
    ASSERT_NE(w.layer.IfOpen(QStringLiteral("COM1")), IF_ERROR);
    w.box.setInputSequence({0, 0, 1});
    ASSERT_FALSE(w.run({"WIEDERHOLE SOLANGE", "INC Z1 1", "BIS E 1"}));
    EXPECT_EQ(w.protocol.lines,
              framed({"Beginne Schleife", "Schleife[1]=1", "Zurückspringen zu Zeile: 0", "Zurückspringen zu Zeile: 0",
                      "in-schleife = false!", "Ende der Schleife. Abbruchbedingung erfüllt!"}));
    EXPECT_EQ(w.state.Zaehler[1], 3);
}

TEST(RunStart, EmptyProgramResetsTheRunStateAndSaysSo)
{
    World w;
    w.state.Zaehler.fill(5);
    w.state.Schleife.fill(3);
    w.state.inSchleife = true;
    w.state.InfosFlag = false;
    w.state.AbbruchFlag = true;
    w.state.MotorZustand[2] = 1;
    w.protocol.lines = QStringList{"alt"};
    ASSERT_FALSE(w.run({}));
    EXPECT_EQ(w.protocol.lines, (QStringList{kHeader, "# kein Programm geladen"}));
    for (int k = 1; k <= 9; ++k)
        EXPECT_EQ(w.state.Zaehler[k], 0);
    for (int k = 1; k <= 10; ++k)
        EXPECT_EQ(w.state.Schleife[k], RunState::kFreeSlot);
    EXPECT_FALSE(w.state.inSchleife);
    EXPECT_TRUE(w.state.InfosFlag);
    EXPECT_TRUE(w.state.AbbruchFlag);  // never reset by a run
    EXPECT_EQ(w.state.MotorZustand[2], 1);
}

TEST(RunStart, ARunAfterOneThatEndedInsideALoopStartsWithFreeSlotsAndTracing)
{
    World w;
    ASSERT_FALSE(w.run({"INFOS", "WIEDERHOLE SOLANGE", "BIS Z1# 1", "INC Z1 4"}));
    EXPECT_TRUE(w.state.inSchleife);
    EXPECT_FALSE(w.state.InfosFlag);
    EXPECT_EQ(w.state.Zaehler[1], 4);
    ASSERT_FALSE(w.run({"BIS ABBRUCH", ""}));
    EXPECT_EQ(w.protocol.lines, framed({"Keine offene Schleife in Zeile 0", "Leerzeile in Zeile 1"}));
    EXPECT_EQ(w.state.Zaehler[1], 0);
}

TEST(RunLoop, ProgramsOfUpTo255LinesRunToTheirEnd)
{
    World w;
    QStringList program(254, QStringLiteral("INC Z1 1"));
    program << QStringLiteral("hallo");
    ASSERT_FALSE(w.run(program));
    EXPECT_EQ(w.protocol.lines, framed({"Fehler in Zeile 254 -> hallo"}));
    EXPECT_EQ(w.state.Zaehler[1], 254);
}

TEST(RunLoop, ProgramsOf256LinesOrMoreAreRefusedBeforeTheirFirstLine)
{
    for (int n : {256, 257, 1000}) {
        World w;
        ASSERT_FALSE(w.run(QStringList(n, QStringLiteral("BEEP"))));
        EXPECT_EQ(w.protocol.lines, (QStringList{kHeader, kTooLong})) << n;
        EXPECT_EQ(w.host.beeps, 0);
        EXPECT_TRUE(w.state.InfosFlag);  // the run state was reset all the same
    }
}

TEST(RunLoop, AProgramThatGrowsBeyond255LinesDuringARunEndsAfterTheCurrentLine)
{
    World w;
    w.fake.pump.maxStep = 0;
    w.fake.pump.onProcess = [&] { w.source.setLines(QStringList(300, QStringLiteral("BEEP"))); };
    ASSERT_FALSE(w.run({"DELAY 10", "BEEP", "BEEP"}));
    EXPECT_EQ(w.protocol.lines, (QStringList{kHeader, kStart, kTooLong}));
    EXPECT_EQ(w.host.beeps, 0);
}

TEST(RunLoop, EndTestIsEqualityWithTheCountReadAfterEveryLine)
{
    // The count is read after every line, and the error line fetches its text again.
    World w;
    int reads = 0;
    w.source.onCount = [&] { ++reads; };
    ASSERT_FALSE(w.run({"BEEP", "BEEP", "BEEP"}));
    EXPECT_EQ(reads, 4);  // once at the start, once after each line

    // Text replaced while the line is processed: the error line shows the new text.
    World v;
    v.protocol.onAppend = [&](const QString& line) {
        if (line.startsWith(QStringLiteral("Maximal")))
            v.source.setLine(0, QStringLiteral("neu"));
    };
    ASSERT_FALSE(v.run({"WENN E 9 DANN"}));
    EXPECT_EQ(v.protocol.lines.mid(3), (QStringList{"Fehler in Zeile 0 -> neu", kStop}));
}

TEST(RunLoop, TheLineCountMayShrinkBelowTheIndexAndTheRunWrapsToItsEnd)
{
    // "Neu" during a wait: the rest of the run reads empty lines up to 255 and ends when
    // the index wraps to 0, which equals the new count.
    World w;
    w.fake.pump.onProcess = [&] { w.source.setLines({}); };
    ASSERT_FALSE(w.run({"DELAY 100", "BEEP", "BEEP"}));
    QStringList body;
    for (int i = 1; i <= 255; ++i)
        body << QStringLiteral("Leerzeile in Zeile %1").arg(i);
    EXPECT_EQ(w.protocol.lines, framed(body));
    EXPECT_EQ(w.host.beeps, 0);
}

TEST(RunLoop, LoadingAnotherProgramDuringAWaitContinuesAtTheNextIndexInTheNewText)
{
    World w;
    bool loaded = false;
    w.fake.pump.onProcess = [&] {
        if (!std::exchange(loaded, true))
            w.source.setLines({"x0", "x1", "SETZE Z2 = 5", "SETZE Z3 = 6"});
    };
    ASSERT_FALSE(w.run({"DELAY 10", "SETZE Z1 = 1", "SETZE Z1 = 2"}));
    EXPECT_EQ(w.protocol.lines, framed({"Fehler in Zeile 1 -> x1"}));
    EXPECT_EQ(w.state.Zaehler[1], 0);
    EXPECT_EQ(w.state.Zaehler[2], 5);
    EXPECT_EQ(w.state.Zaehler[3], 6);
}

TEST(RunLoop, EditsBetweenRunsAreSeen)
{
    World w;
    ASSERT_FALSE(w.run({"SETZE Z1 = 1", "hallo"}));
    w.source.setLine(0, QStringLiteral("SETZE Z1 = 2"));
    w.source.setLine(1, QStringLiteral("SETZE Z2 = 3"));
    ASSERT_FALSE(w.runAgain());
    EXPECT_EQ(w.protocol.lines, framed({}));
    EXPECT_EQ(w.state.Zaehler[1], 2);
    EXPECT_EQ(w.state.Zaehler[2], 3);
}

TEST(Stopping, RequestStopEndsAnEndlessLoopWithoutClosingLine)
{
    World w;
    w.fake.clock.stepPerRead = 3;  // time moves on, so the loop end serves events
    int served = 0;
    w.fake.pump.onProcess = [&] {
        if (++served == 3)
            w.interp.requestStop();
    };
    ASSERT_FALSE(w.run({"INFOS", "WIEDERHOLE SOLANGE", "INC Z1 1", "BIS ABBRUCH", "BEEP"}));
    EXPECT_EQ(w.protocol.lines, (QStringList{kHeader, kStart}));
    EXPECT_GT(w.state.Zaehler[1], 0);
    EXPECT_EQ(w.host.beeps, 0);
    EXPECT_TRUE(w.interp.stopRequested());

    // Until cleared, a new run does nothing at all.
    w.protocol.lines = QStringList{"vorher"};
    ASSERT_FALSE(w.run({"BEEP"}));
    EXPECT_EQ(w.protocol.lines, QStringList{"vorher"});
    w.interp.requestStop(false);
    ASSERT_FALSE(w.runAgain());
    EXPECT_EQ(w.host.beeps, 1);
}

TEST(Stopping, StopDuringAWaitEndsTheRunAfterThatLine)
{
    World w;
    w.fake.pump.maxStep = 10;
    w.fake.pump.onIdle = [&] {
        w.interp.requestStop();
        w.layer.cancelWaits(true);
    };
    ASSERT_FALSE(w.run({"DELAY 99999", "BEEP"}));
    EXPECT_EQ(w.protocol.lines, (QStringList{kHeader, kStart}));
    EXPECT_EQ(w.fake.pump.processed, 2);
    EXPECT_EQ(w.host.beeps, 0);
}

TEST(LoopEndEvents, ALoopThatNeverWaitsServesEventsAboutEvery10Ms)
{
    World w;
    w.fake.clock.stepPerRead = 3;
    std::vector<uint32_t> servedAt;
    w.fake.pump.onProcess = [&] {
        servedAt.push_back(w.fake.clock.now);
        if (servedAt.size() == 20)
            w.state.AbbruchFlag = true;  // the abort button, pressed while the loop runs
    };
    ASSERT_FALSE(w.run({"INFOS", "WIEDERHOLE SOLANGE", "INC Z1 1", "BIS ABBRUCH"}));
    ASSERT_EQ(servedAt.size(), 20u);
    for (size_t i = 1; i < servedAt.size(); ++i)
        EXPECT_GE(servedAt[i] - servedAt[i - 1], 10u);
    EXPECT_EQ(w.protocol.lines.back(), kStop);
}

TEST(LoopEndEvents, TheClockIsReadOnlyNowAndThen)
{
    World w;
    ASSERT_FALSE(w.run({"INFOS", "WIEDERHOLE SOLANGE", "INC Z1 1", "BIS Z1> 1000000"}));
    EXPECT_EQ(w.state.Zaehler[1], 1000001);
    EXPECT_LT(w.fake.clock.reads, 100);  // a clock that stands still: reads grow rare
    EXPECT_LE(w.fake.pump.processed, 1);
}

}  // namespace
}  // namespace kelvor::test
