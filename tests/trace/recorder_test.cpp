// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The recorder: which changes it keeps, which cause each gets, and its bound.

#include "trace/recorder.h"

#include <gtest/gtest.h>

namespace kelvor::trace {
namespace {

class RecorderTest : public ::testing::Test {
protected:
    uint64_t now = 0;
    Recorder rec{[this] { return now; }, TimeBase::Virtual};
};

// Only changes are kept, each with the cause it came with.
TEST_F(RecorderTest, MotorChangesKeepTheirCauses)
{
    now = 10;
    rec.motorSent(1, 1, {Cause::Line, 5, QStringLiteral("MOTOR 1 L")});
    rec.motorSent(1, 1, {Cause::AllOff, -1, {}});  // changes nothing: no record
    now = 20;
    rec.motorSent(1, 0, {});
    rec.setLineTexts([](int line) { return QStringLiteral("Zeile %1 jetzt").arg(line); });
    now = 30;
    rec.motorSent(2, 2, {Cause::Line, 7, {}});  // the line's text as it is now

    ASSERT_EQ(rec.size(), 3u);
    const Record& first = rec.at(0);
    EXPECT_EQ(first.ms, 10u);
    EXPECT_EQ(first.signal, Signal::M1);
    EXPECT_EQ(first.value, 1);
    EXPECT_EQ(first.cause, Cause::Line);
    EXPECT_EQ(first.line, 5);
    EXPECT_EQ(rec.describe(first), QStringLiteral("Z. 5: MOTOR 1 L"));
    EXPECT_EQ(rec.at(1).cause, Cause::None);
    EXPECT_EQ(rec.at(1).ms, 20u);
    EXPECT_EQ(rec.at(2).signal, Signal::M2);
    EXPECT_EQ(rec.describe(rec.at(2)), QStringLiteral("Z. 7: Zeile 7 jetzt"));
    EXPECT_EQ(rec.levels()[Signal::M2], 2);
    EXPECT_EQ(rec.levels()[Signal::Line], 7);
}

TEST_F(RecorderTest, InputsAnalogValuesAndFailedReadings)
{
    rec.setDefaultInputCause(Cause::Box);
    rec.inputCause(3, {Cause::Sensor, -1, QStringLiteral("Lichtschranke")});
    now = 5;
    rec.inputsRead(0b101);     // E1 by the box, E3 by the sensor
    rec.inputsRead(0x1FFFF);   // a failed reading says nothing about the levels
    rec.inputCause(2, {Cause::Click, -1, {}});
    rec.inputsRead(0x105);     // E9 is no signal of the trace; E2's cause waits on
    rec.inputsRead(0x107);
    rec.analogRead(0, 512);
    rec.analogRead(0, 512);
    rec.analogRead(1, 7);
    rec.analogRead(2, 7);      // no such channel

    ASSERT_EQ(rec.size(), 5u);
    EXPECT_EQ(rec.at(2).signal, Signal::E2);
    EXPECT_EQ(rec.at(2).cause, Cause::Click);
    EXPECT_EQ(rec.at(0).signal, Signal::E1);
    EXPECT_EQ(rec.at(0).cause, Cause::Box);
    EXPECT_EQ(rec.at(1).signal, Signal::E3);
    EXPECT_EQ(rec.describe(rec.at(1)), QStringLiteral("Sensor: Lichtschranke"));
    EXPECT_EQ(rec.levels()[Signal::X], 512);
    EXPECT_EQ(rec.levels()[Signal::Y], 7);
    EXPECT_EQ(rec.levels()[Signal::E4], 0);
}

// A lost box stops its motors (its watchdog does), and the loss explains that.
TEST_F(RecorderTest, ALostBoxStopsTheMotorsItsWatchdogStops)
{
    rec.motorSent(1, 2, {});
    rec.motorSent(3, 1, {});
    now = 7;
    rec.mark(Marker::Lost, -1, QStringLiteral("abgezogen"));

    ASSERT_EQ(rec.size(), 5u);
    EXPECT_EQ(rec.at(2).signal, Signal::Marker);
    EXPECT_EQ(Marker(rec.at(2).value), Marker::Lost);
    for (size_t i : {3u, 4u}) {
        EXPECT_EQ(rec.at(i).ms, 7u);
        EXPECT_EQ(rec.at(i).value, 0);
        EXPECT_EQ(rec.at(i).cause, Cause::BoxLost);
        EXPECT_EQ(rec.describe(rec.at(i)), QStringLiteral("Interface verloren: abgezogen"));
    }
}

// A clock that goes back (a scene put back at its start) continues the trace.
TEST_F(RecorderTest, TimesNeverGoBack)
{
    now = 1000;
    rec.motorSent(1, 1, {});
    now = 10;
    rec.motorSent(1, 0, {});
    now = 30;
    rec.motorSent(1, 1, {});
    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec.at(1).ms, 1000u);
    EXPECT_EQ(rec.at(2).ms, 1020u);
}

// A motor toggled in a loop without a pause: millions of changes, and the recorder
// keeps its bound; what it dropped is in the base levels, so base plus the kept
// records still give the levels now.
TEST(RecorderBound, MillionsOfChangesKeepTheNewestWithinTheBound)
{
    uint64_t now = 0;
    Recorder rec([&now] { return now; }, TimeBase::Virtual);
    constexpr int kChanges = 3'000'000;
    for (int i = 0; i < kChanges; ++i) {
        if (i % 1000 == 0)
            ++now;
        rec.motorSent(1, uint8_t(i % 2 == 0 ? 1 : 0), {Cause::Line, 2, QStringLiteral("MOTOR 1 L")});
        if (i % 100'000 == 0)
            rec.inputsRead(uint32_t(i / 100'000) & 0xFFu);
    }
    EXPECT_EQ(rec.size(), Recorder::kDefaultMaxRecords);
    EXPECT_EQ(rec.dropped() + rec.size(), rec.recorded());
    EXPECT_EQ(rec.at(rec.size() - 1).ms, now);
    Levels replay = rec.base();
    for (const Record& r : rec.records())
        replay.apply(r);
    EXPECT_EQ(replay.values, rec.levels().values);
    // The texts are kept once, however often they come.
    EXPECT_EQ(rec.describe(rec.at(rec.size() - 1)), QStringLiteral("Z. 2: MOTOR 1 L"));
}

TEST(RecorderBound, NothingOlderThanTheAgeBoundIsKept)
{
    uint64_t now = 0;
    Recorder rec([&now] { return now; }, TimeBase::Model, 1000, 60'000);
    for (int i = 0; i < 500; ++i) {
        now = uint64_t(i) * 1000;  // one change a second for 500 s
        rec.motorSent(2, uint8_t(i % 3), {});
    }
    EXPECT_EQ(rec.size(), 61u);
    EXPECT_EQ(rec.at(0).ms, 439'000u);
    EXPECT_EQ(rec.baseMs(), 438'000u);
    EXPECT_EQ(rec.base()[Signal::M2], 438 % 3);
}

}  // namespace
}  // namespace kelvor::trace
