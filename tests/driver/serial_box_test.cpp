// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The serial box in virtual time: on a serial line in memory, whose waits move a
// virtual clock instead of sleeping, every time-out, broken answer, resync and loss
// takes exactly the time the box's constants give it. The real wire is tested end to
// end in serial_wire_test.cpp.

#include "driver/driver.h"
#include "driver/interface_driver.h"
#include "driver/serial_box.h"
#include "tests/support/scripted_box.h"
#include "tests/support/scripted_line.h"
#include "tests/support/virtual_clock.h"
#include "tests/support/wire_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvor::driver {
namespace {

using std::chrono::milliseconds;
using test::ScriptedBox;
using Duration = test::VirtualClock::duration;
using Events = std::vector<std::string>;
using Fault = ScriptedBox::Fault;
using Frames = std::vector<std::vector<uint8_t>>;

constexpr Duration kTimeout = SerialBox::kExchangeTimeout;
constexpr Duration kQuiet = SerialBox::kResyncQuiet;
// The longest any one call may wait: an answer's time-out and a whole resync.
constexpr Duration kLongestCall = SerialBox::kExchangeTimeout + SerialBox::kResyncLimit;

// A clock, the scripted line on it with a box at its far end, and the driver whose
// simulated ports lead to a serial box on that line: the driver's own calls, and what
// it makes of a loss, run in virtual time.
struct VirtualWire final : BoxSource {
    VirtualWire() { driver.ports().simulateAll(); }

    // A serial box on the line, not yet probed.
    std::unique_ptr<SerialBox> serialBox()
    {
        return std::make_unique<SerialBox>(line.open(), clock.boxOptions(&wire));
    }
    std::unique_ptr<Box> open(QString* error) override
    {
        std::unique_ptr<SerialBox> serial = serialBox();
        if (serial->probe())
            return serial;
        *error = QStringLiteral("no box answers");
        return nullptr;
    }

    // Opens COM1 with motor 1 turning by [code] and reads the inputs once, so that
    // every frame so far is answered; the wire log is empty afterwards.
    void openWithMotorOn(int code)
    {
        ASSERT_NE(driver.openInterface("COM1"), IF_ERROR);
        SetMotor(&block, 1, code);
        ASSERT_EQ(GetInputs(&block), box.inputs);
        wire.take();
    }
    // The virtual time that [call] took.
    template <typename Call>
    Duration timed(Call&& call)
    {
        const auto start = clock.now();
        call();
        return clock.now() - start;
    }
    // The frames written since the first [before].
    Frames writtenSince(size_t before) const
    {
        Frames frames;
        for (size_t n = before; n < line.written().size(); ++n)
            frames.push_back(line.written()[n].bytes);
        return frames;
    }

    test::VirtualClock clock;
    test::ScriptedLine line{clock};
    ScriptedBox box{line};
    test::WireLog wire;
    Driver driver{*this};
    InterfaceBlock block{&driver};
};

// The probe waits as long as every exchange, tries twice, and listens a little after
// the answer for a surplus byte of an echoing device. Every probe frame has all motors
// off.
TEST(SerialBoxProbe, TriesTwiceWithTheExchangeTimeOut)
{
    struct Row {
        const char* name;
        int lostAnswers;
        milliseconds delay;  // of every answer
        bool echo;           // every frame's motor byte comes back a millisecond after the answer
        bool opens;
        size_t frames;
        Duration took;
        Events events;
    };
    const Events twoTimeouts = {"timeout", "resync", "timeout", "resync"};
    const Row rows[] = {
        {"answers at once", 0, milliseconds(0), false, true, 1, SerialBox::kProbeSurplusWait, {}},
        {"first answer lost", 1, milliseconds(0), false, true, 2, kTimeout + kQuiet + SerialBox::kProbeSurplusWait,
         {"timeout", "resync"}},
        {"both answers lost", 2, milliseconds(0), false, false, 2, 2 * (kTimeout + kQuiet), twoTimeouts},
        {"answers 65 ms late", 0, milliseconds(65), false, true, 1, milliseconds(65) + SerialBox::kProbeSurplusWait, {}},
        {"answers 250 ms late", 0, milliseconds(250), false, false, 2, 2 * (kTimeout + kQuiet), twoTimeouts},
        {"echoes every frame", 0, milliseconds(0), true, false, 2, 2 * (milliseconds(1) + kQuiet),
         {"surplus", "resync", "surplus", "resync"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VirtualWire v;
        v.box.injectFault(Fault::NoAnswer, row.lostAnswers);
        v.box.delay = row.delay;
        if (row.echo) {
            v.line.onWrite = [&v, answer = v.line.onWrite](const std::vector<uint8_t>& frame) {
                answer(frame);
                v.line.arrive({frame[1]}, milliseconds(1));
            };
        }
        const std::unique_ptr<SerialBox> serial = v.serialBox();
        bool opened = false;
        EXPECT_EQ(v.timed([&] { opened = serial->probe(); }), row.took);
        EXPECT_EQ(opened, row.opens);
        EXPECT_EQ(v.wire.take(), row.events);
        EXPECT_EQ(v.writtenSince(0), Frames(row.frames, std::vector<uint8_t>{0xC1, 0x00}));
    }
}

// After every kind of broken answer the read fails after exactly its time-out and a
// quiet resync (or the resync alone, where the answer came), and the next read is right
// again. No call waits longer than the time-out and the whole resync limit, not even
// when stray bytes keep coming all through the resync.
TEST(SerialBoxFaults, EachBrokenAnswerCostsItsTimeOutAndAResync)
{
    struct Row {
        const char* name;
        Fault fault;
        const char* during;  // "inputs", "analog" or "motor"
        bool babble;         // stray bytes every 5 ms from just after the time-out
        const char* event;   // what the wire reports before the resync
        Duration took;       // from the first call of the fault to the failed read
    };
    const Row rows[] = {
        {"no answer to C1", Fault::NoAnswer, "inputs", false, "timeout", kTimeout + kQuiet},
        {"short answer to C1 (its one byte missing)", Fault::ShortAnswer, "inputs", false, "timeout", kTimeout + kQuiet},
        {"stray byte before C1's answer", Fault::GarbageByte, "inputs", false, "surplus", kQuiet},
        {"no answer to C5", Fault::NoAnswer, "analog", false, "timeout", kTimeout + kQuiet},
        {"short answer to C5", Fault::ShortAnswer, "analog", false, "short", kTimeout + kQuiet},
        {"stray byte before C5's answer", Fault::GarbageByte, "analog", false, "surplus", kQuiet},
        {"no answer to a motor frame", Fault::NoAnswer, "motor", false, "timeout", kTimeout + kQuiet},
        {"stray byte before a motor frame's answer", Fault::GarbageByte, "motor", false, "surplus", kQuiet},
        {"short answer to C5, then stray bytes all through the resync", Fault::ShortAnswer, "analog", true, "short",
         kLongestCall},
    };
    VirtualWire v;
    v.box.inputs = 0x42;
    v.box.analog[0] = 777;
    ASSERT_NE(v.driver.openInterface("COM1"), IF_ERROR);
    int motorCode = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(GetInputs(&v.block), 0x42);
        v.wire.take();
        v.box.injectFault(row.fault);
        if (row.babble) {
            // The last one comes 26 ms after the time-out, so that the resync runs to its limit.
            for (int k = 0; k < 6; ++k)
                v.line.arrive({ScriptedBox::kGarbage}, kTimeout + milliseconds(1 + 5 * k));
        }
        const std::string during = row.during;
        const Duration took = v.timed([&] {
            if (during == "inputs") {
                EXPECT_EQ(GetInputs(&v.block), IF_ERROR);
            } else if (during == "analog") {
                EXPECT_EQ(GetAnalog(&v.block, 0), 0) << "a failed analog read gives 0";
            } else {
                SetMotor(&v.block, 2, motorCode);
                motorCode = 3 - motorCode;
                EXPECT_EQ(GetInputs(&v.block), IF_ERROR) << "the motor frame's answer was broken";
            }
        });
        EXPECT_EQ(took, row.took);
        EXPECT_LE(took, kLongestCall);
        EXPECT_EQ(v.wire.take(), (Events{row.event, "resync"}));
        for (int again = 0; again < 3; ++again) {
            EXPECT_EQ(GetInputs(&v.block), 0x42) << "read " << again << " after the fault";
            EXPECT_EQ(GetAnalog(&v.block, 0), 777) << "read " << again << " after the fault";
        }
    }
    EXPECT_EQ(v.driver.lossCount(), 0u) << "one broken answer at a time loses no box";
}

// A box that stops answering is lost at the second answer in a row that does not
// come, whether reads or only the motor refresh notice it: after exactly two frames
// without an answer it gets a last one with every motor off, and from then on the
// calls fail at once, sending nothing, even when it answers again.
TEST(SerialBoxLoss, SilentBoxIsLostAfterTwoTimeOuts)
{
    const Frames twoUnansweredThenAllOff = {{0xC1, 0x02}, {0xC1, 0x02}, {0xC1, 0x00}};
    for (const bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "reads" : "motor refresh only");
        VirtualWire v;
        v.box.inputs = 0x03;
        ASSERT_NO_FATAL_FAILURE(v.openWithMotorOn(2));
        const size_t before = v.line.written().size();
        // Two frames unanswered, then the last one, every motor off.
        v.box.injectFault(Fault::NoAnswer, 3);
        if (reading) {
            EXPECT_EQ(v.timed([&] { EXPECT_EQ(GetInputs(&v.block), IF_ERROR); }), kTimeout + kQuiet);
            EXPECT_EQ(v.driver.lossCount(), 0u) << "one time-out is not yet a loss";
            EXPECT_EQ(v.timed([&] { EXPECT_EQ(GetInputs(&v.block), IF_ERROR); }), kTimeout)
                << "lost at the second time-out, without a resync";
        } else {
            // The window's refresh: the four motors every kExchangeTimeout and a bit.
            for (int tick = 0; tick < 4 && v.driver.lossCount() == 0; ++tick) {
                for (int motor = 1; motor <= 4; ++motor)
                    SetMotor(&v.block, motor, motor == 1 ? 2 : 0);
                v.clock.advance(kTimeout + milliseconds(10));
            }
        }
        EXPECT_EQ(v.driver.lossCount(), 1u);
        EXPECT_EQ(v.wire.take(), (Events{"timeout", "resync", "timeout", "lost"}));
        EXPECT_TRUE(v.driver.lossReason().contains(QStringLiteral("antwortet nicht mehr")))
            << v.driver.lossReason().toStdString();
        EXPECT_EQ(v.writtenSince(before), twoUnansweredThenAllOff);
        EXPECT_FALSE(v.line.isOpen());

        // The box answers again from here on.
        const size_t written = v.line.written().size();
        EXPECT_EQ(v.timed([&] {
            EXPECT_EQ(GetInputs(&v.block), IF_ERROR);
            SetMotor(&v.block, 1, 1);
        }),
                  Duration::zero())
            << "no more waiting";
        EXPECT_EQ(v.line.written().size(), written) << "nothing more is sent";
        EXPECT_EQ(v.driver.lossCount(), 1u) << "reported once";
        EXPECT_TRUE(v.wire.take().empty());
    }
}

// The adapter is pulled while the box waits for an answer: the call ends when the
// device goes, not at its time-out; nothing more is sent on the line that is gone,
// and the calls after it fail at once.
TEST(SerialBoxLoss, HangUpEndsTheWaitAtOnce)
{
    VirtualWire v;
    v.box.inputs = 0x01;
    ASSERT_NO_FATAL_FAILURE(v.openWithMotorOn(1));
    v.box.delay = milliseconds(30);
    v.box.injectFault(Fault::HangUp);
    const size_t before = v.line.written().size();

    EXPECT_EQ(v.timed([&] { EXPECT_EQ(GetInputs(&v.block), IF_ERROR); }), milliseconds(30));
    EXPECT_EQ(v.driver.lossCount(), 1u);
    EXPECT_TRUE(v.driver.lossReason().contains(QStringLiteral("abgerissen"))) << v.driver.lossReason().toStdString();
    EXPECT_EQ(v.wire.take(), Events{"lost"});
    EXPECT_EQ(v.writtenSince(before), (Frames{{0xC1, 0x01}})) << "no last frame on a line that is gone";
    EXPECT_EQ(v.timed([&] {
        SetMotor(&v.block, 1, 0);
        EXPECT_EQ(GetInputs(&v.block), IF_ERROR);
        EXPECT_EQ(GetAnalog(&v.block, 1), 0);
    }),
              Duration::zero());
    EXPECT_EQ(v.line.written().size(), before + 1);
    EXPECT_EQ(v.driver.lossCount(), 1u) << "reported once";
}

}  // namespace
}  // namespace kelvor::driver
