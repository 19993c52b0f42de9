// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The vocabulary of rules: each rule held, broken, and at the edge of its time window,
// on timelines of input words, motor outputs and scene events.

#include "checker/rule_monitor.h"
#include "checker/task_file.h"

#include "tests/support/qt_print.h"

#include <gtest/gtest.h>

namespace kelvor::checker {
namespace {

// One moment of a timeline: the scene's event [event] (if any) comes, then the
// scene is seen with [inputs] and M1 doing [motor1].
struct Step {
    // Time of the step in milliseconds since the start of the run.
    uint64_t ms;
    // Input bit mask in which En is bit n − 1, as the E1, E3 and E7 constants below set.
    uint32_t inputs;
    // Raw value of motor M1; the cases use 0 wherever M1=aus must hold.
    uint8_t motor1 = 0;
    const char* event = nullptr;
};

// E1 is bit 0, E3 is bit 2 and E7 is bit 6.
constexpr uint32_t E1 = 1u << 0;
constexpr uint32_t E3 = 1u << 2;
constexpr uint32_t E7 = 1u << 6;

struct Case {
    const char* name;
    const char* check;  // a check of a task file on the lift
    std::vector<Step> steps;
    uint64_t endMs;
    // Expected millisecond of the breach.
    int64_t breachMs;  // -1: the rule holds
};

// The check as a task file reads it, on the built-in lift (inputs E1–E7, motor M1).
Check readCheck(const char* json)
{
    // Wraps the one check in a minimal task on the Aufzug scene, so that parseTask reads its
    // states against that scene.
    const QByteArray task = QByteArray(R"({"title":"t","text":"t","scene":"Aufzug","checks":[)") + json + "]}";
    QString error;
    const std::optional<Task> t = parseTask(task, QStringLiteral("t.json"), &error);
    EXPECT_TRUE(t) << error.toStdString();
    // If parsing fails, a default Check is returned so that the test reports the parse error
    // instead of crashing.
    return t ? t->checks.front() : Check{};
}

class RuleVocabulary : public testing::TestWithParam<Case> {};

TEST_P(RuleVocabulary, BreaksExactlyWhenItShould)
{
    const Case& c = GetParam();
    const std::vector<Check> checks{readCheck(c.check)};
    RuleMonitor monitor(checks);
    SceneView view;
    for (const Step& s : c.steps) {
        // A step's event reaches the monitor before the view of that same moment does.
        if (s.event)
            monitor.event(s.ms, QString::fromUtf8(s.event));
        view.inputs = s.inputs;
        view.motors[0] = s.motor1;
        monitor.observe(s.ms, view);
    }
    // finish settles what only the end can decide, so those breaches carry endMs:
    // WithinRunEndsFirst at 600, AtEndBroken at 1000, CountTooFew at 99 and MotorsOffBroken at
    // 600.
    monitor.finish(c.endMs, view);
    if (c.breachMs < 0) {
        // GoogleTest builds the streamed message only when the expectation fails, that is, only
        // when a breach exists to read a reason from.
        EXPECT_FALSE(monitor.breach()) << monitor.breach()->reason.toStdString();
    } else {
        ASSERT_TRUE(monitor.breach());
        EXPECT_EQ(monitor.breach()->ms, uint64_t(c.breachMs)) << monitor.breach()->reason.toStdString();
        EXPECT_FALSE(monitor.breach()->reason.isEmpty());
    }
}

// Breaks at the first view with E3 set (500 in NeverBroken); a run whose only step is at 0 without
// E3 holds.
const char* const kNeverE3 = R"({"text":"x","rule":"never","state":"E3"})";
// Matches the event's first word as a whole: "crash Aufzug: …" breaks at 700, while "crashed" does
// not.
const char* const kNeverCrash = R"({"text":"x","rule":"never","event":"crash"})";
// The deadline is inclusive: E7 rises at 100, so E3 at 1100 is on time and E3 at 1101 breaks at
// 1101; a run ending at 600 breaks at 600; a second E7 at 3000 opens a new window, which is broken
// at 4001.
const char* const kWithin = R"({"text":"x","rule":"within","after":"E7","state":"E3","ms":1000})";
// The jam event at 200 sets the deadline at 700: M1 off at 700 holds, M1 off at 701 breaks at 701.
const char* const kWithinJam = R"({"text":"x","rule":"within","after_event":"jam","state":"M1=aus","ms":500})";
// E3 set at 100 and held to 1100 holds, but it breaks at 1099 if it ends there, or at 600 if M1
// runs; still holding at the run's end also holds; the HoldsFromTheStartHasNotBegun case expects a
// drop at 10 not to break, but the drop at 900 to break.
const char* const kHolds = R"({"text":"x","rule":"holds","state":"E3 und M1=aus","ms":1000})";
const char* const kAtEnd = R"({"text":"x","rule":"at_end","state":"E1"})";
// Only "part sorted" counts: one such event breaks at the end (99), while a fourth one breaks at
// once, at 3.
const char* const kCount = R"({"text":"x","rule":"count","event":"part sorted","min":2,"max":3})";
// Judged at finish: M1 running at the end breaks at the end ms, 600.
const char* const kMotorsOff = R"({"text":"x","rule":"motors_off"})";

INSTANTIATE_TEST_SUITE_P(
    Rules, RuleVocabulary,
    testing::Values(
        Case{"NeverHolds", kNeverE3, {{0, 0}, {500, E1}, {900, E7}}, 1000, -1},
        Case{"NeverBroken", kNeverE3, {{0, 0}, {500, E3}, {900, 0}}, 1000, 500},
        Case{"NeverBrokenAtTheLastMoment", kNeverE3, {{0, 0}}, 1000, -1},
        Case{"NeverEventBroken", kNeverCrash, {{0, 0}, {700, 0, 0, "crash Aufzug: Kabine oben angestoßen"}}, 900, 700},
        Case{"NeverEventOtherWord", kNeverCrash, {{0, 0}, {700, 0, 0, "crashed"}}, 900, -1},
        Case{"WithinAtTheDeadline", kWithin, {{0, 0}, {100, E7}, {400, 0}, {1100, E3}}, 2000, -1},
        Case{"WithinOneMsLate", kWithin, {{0, 0}, {100, E7}, {400, 0}, {1101, E3}}, 2000, 1101},
        Case{"WithinRunEndsFirst", kWithin, {{0, 0}, {100, E7}}, 600, 600},
        Case{"WithinNoTrigger", kWithin, {{0, 0}, {100, E1}}, 5000, -1},
        Case{"WithinEachTrigger", kWithin, {{0, 0}, {100, E7}, {200, E3}, {300, 0}, {3000, E7}, {4001, 0}}, 5000, 4001},
        Case{"WithinEventHeld", kWithinJam, {{0, 0, 2}, {200, 0, 2, "jam Kabine M1"}, {700, 0, 0}}, 900, -1},
        Case{"WithinEventBroken", kWithinJam, {{0, 0, 2}, {200, 0, 2, "jam Kabine M1"}, {701, 0, 0}}, 900, 701},
        Case{"HoldsAtTheEdge", kHolds, {{0, 0}, {100, E3}, {1100, 0}}, 2000, -1},
        Case{"HoldsTooShort", kHolds, {{0, 0}, {100, E3}, {1099, 0}}, 2000, 1099},
        Case{"HoldsBrokenByTheMotor", kHolds, {{0, 0}, {100, E3}, {600, E3, 1}}, 2000, 600},
        Case{"HoldsUntilTheEnd", kHolds, {{0, 0}, {1500, E3}}, 2000, -1},
        Case{"HoldsFromTheStartHasNotBegun", kHolds, {{0, E3}, {10, 0}, {20, E3}, {900, 0}}, 2000, 900},
        Case{"AtEndHolds", kAtEnd, {{0, 0}, {900, E1}}, 1000, -1},
        Case{"AtEndBroken", kAtEnd, {{0, E1}, {900, 0}}, 1000, 1000},
        Case{"CountWithin", kCount, {{0, 0, 0, "part sorted"}, {10, 0, 0, "part passed"}, {20, 0, 0, "part sorted"}}, 99, -1},
        Case{"CountTooFew", kCount, {{0, 0, 0, "part sorted"}, {10, 0, 0, "part passed"}}, 99, 99},
        Case{"CountTooMany", kCount,
             {{0, 0, 0, "part sorted"}, {1, 0, 0, "part sorted"}, {2, 0, 0, "part sorted"}, {3, 0, 0, "part sorted"}},
             99, 3},
        Case{"MotorsOffHolds", kMotorsOff, {{0, 0, 2}, {500, 0, 0}}, 600, -1},
        Case{"MotorsOffBroken", kMotorsOff, {{0, 0, 0}, {500, 0, 1}}, 600, 600}),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// The crash at 100 breaks check 1 before E3 at 200 would break check 0, and only that first breach
// is kept, with its check index and time.
TEST(RuleMonitor, OnlyTheFirstBreachIsKept)
{
    const std::vector<Check> checks{readCheck(kNeverE3), readCheck(kNeverCrash)};
    RuleMonitor monitor(checks);
    SceneView view;
    monitor.event(100, QStringLiteral("crash X"));
    view.inputs = E3;
    monitor.observe(200, view);
    ASSERT_TRUE(monitor.breach());
    EXPECT_EQ(monitor.breach()->check, 1);
    EXPECT_EQ(monitor.breach()->ms, 100u);
}

TEST(RuleMonitor, SecondsAreWrittenTheGermanWay)
{
    // Decimal comma, no trailing zeros: 15000 gives "15 s", 3500 gives "3,5 s" and 1 gives "0,001
    // s".
    EXPECT_EQ(RuleMonitor::secondsText(15000), QStringLiteral("15 s"));
    EXPECT_EQ(RuleMonitor::secondsText(3500), QStringLiteral("3,5 s"));
    EXPECT_EQ(RuleMonitor::secondsText(1), QStringLiteral("0,001 s"));
}

}  // namespace
}  // namespace kelvor::checker
