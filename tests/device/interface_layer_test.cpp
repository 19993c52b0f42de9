// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/layer_fixture.h"

#include <gtest/gtest.h>

namespace kelvor::test {
namespace {

// The real layer over a driver with a simulated box, on a fake platform.
class InterfaceLayerTest : public LayerTest {
protected:
    InterfaceLayerTest() { drv.ports().simulateAll(); }

    void open() { ASSERT_NE(layer.IfOpen(QStringLiteral("COM1")), IF_ERROR); }
    // How many input readings the box has answered so far, given a sequence 1, 2, 3, …
    static std::vector<uint32_t> counting(int n)
    {
        std::vector<uint32_t> words;
        for (int i = 1; i <= n; ++i)
            words.push_back(uint32_t(i));
        return words;
    }
};

TEST_F(InterfaceLayerTest, WaitOfZeroMakesOnePassThatServesEventsAndPollsInputs)
{
    open();
    box.setInputSequence(counting(100));
    fake.clock.stepPerRead = 1;  // the tick count moves on between start and the first test
    layer.IfWait(0);
    EXPECT_EQ(fake.pump.processed, 1);
    EXPECT_TRUE(fake.pump.idles.empty());
    EXPECT_EQ(box.inputs(), 1u);  // one reading
}

TEST_F(InterfaceLayerTest, WaitReturnsOnlyWhenMoreThanTheTimeHasPassed)
{
    // Whatever the pump's step, the wait ends at the first tick past n, never at n.
    for (uint32_t ms : {0u, 1u, 5u, 10u, 25u, 100u, 99999u}) {
        for (uint32_t step : {1u, 5u, 10u}) {
            SCOPED_TRACE(testing::Message() << "ms " << ms << " step " << step);
            FakePlatform f;
            f.pump.maxStep = step;
            InterfaceLayer l{block, motors, f.platform()};
            l.IfWait(ms);
            EXPECT_EQ(f.clock.now, ms + 1);
            // The pump is never asked to block past the moment the wait could be over.
            for (uint32_t maxMs : f.pump.idles)
                EXPECT_LE(maxMs, ms + 1);
        }
    }
}

TEST_F(InterfaceLayerTest, WaitPollsTheInputsInEveryPassAndIdlesBetweenPasses)
{
    open();
    box.setInputSequence(counting(100));
    layer.IfWait(25);  // passes at 0, 10, 20 and 26 ms
    EXPECT_EQ(box.inputs(), 4u);
    EXPECT_EQ(fake.pump.processed, 4);
    EXPECT_EQ(fake.pump.idles, (std::vector<uint32_t>{26, 16, 6}));
    EXPECT_EQ(fake.clock.now, 26u);
}

TEST_F(InterfaceLayerTest, WaitAcrossTheWrapOfTheTickCountLastsItsFullLength)
{
    fake.clock.now = 0xFFFFFFF0u;
    layer.IfWait(100);
    EXPECT_EQ(uint32_t(fake.clock.now - 0xFFFFFFF0u), 101u);
}

TEST_F(InterfaceLayerTest, EscapeEndsAWaitEarly)
{
    fake.escape.pressAfterQueries = 3;
    layer.IfWait(99999);
    EXPECT_EQ(fake.escape.queries, 4);
    EXPECT_EQ(fake.clock.now, 30u);
}

TEST_F(InterfaceLayerTest, EscapeHeldAtTheStartEndsTheWaitAfterTheFirstPass)
{
    fake.escape.pressed = true;
    layer.IfWait(5000);
    EXPECT_EQ(fake.pump.processed, 1);
    EXPECT_TRUE(fake.pump.idles.empty());
}

TEST_F(InterfaceLayerTest, TimeIsTestedBeforeTheKey)
{
    fake.escape.pressed = true;
    fake.clock.stepPerRead = 5;
    layer.IfWait(1);
    EXPECT_EQ(fake.escape.queries, 0);
}

TEST_F(InterfaceLayerTest, WaitsOf2To31OrMorePracticallyEndOnlyWithEscape)
{
    // A pump that lets the whole remaining time pass at once: even then the unsigned
    // elapsed time never exceeds 2^32-1, and 2^31 takes 24.8 days.
    fake.pump.maxStep = 0;
    fake.escape.pressAfterQueries = 1000;
    layer.IfWait(0xFFFFFFFFu);
    EXPECT_EQ(fake.escape.queries, 1001);

    FakePlatform f;  // 2^31 ms with 10 ms passes: still waiting after 100000 passes
    f.escape.pressAfterQueries = 100000;
    InterfaceLayer l{block, motors, f.platform()};
    l.IfWait(0x80000000u);
    EXPECT_EQ(f.escape.queries, 100001);
}

TEST_F(InterfaceLayerTest, CancelledWaitsEndAtTheirNextPass)
{
    fake.pump.onIdle = [&] { layer.cancelWaits(true); };
    layer.IfWait(99999);
    EXPECT_EQ(fake.pump.processed, 2);
    layer.IfWait(99999);  // still in force: one pass
    EXPECT_EQ(fake.pump.processed, 3);
    layer.cancelWaits(false);
    fake.pump.onIdle = nullptr;
    layer.IfWait(20);  // passes at 0, 10, 20 and 21 ms
    EXPECT_EQ(fake.pump.processed, 7);
}

TEST_F(InterfaceLayerTest, EscapePollWithoutInputMakesNoDriverCall)
{
    open();
    box.setInputSequence({1, 2});
    for (int input : {0, -1, -2147483647 - 1}) {
        fake.escape.pressed = false;
        EXPECT_FALSE(layer.IfEscape(input));
        fake.escape.pressed = true;
        EXPECT_TRUE(layer.IfEscape(input));
    }
    EXPECT_EQ(layer.IfGetInputs(), 1);  // nothing was read before
}

TEST_F(InterfaceLayerTest, EscapePollAsksTheInputAlsoWhenEscapeIsDownAndServesEventsLast)
{
    open();
    box.setInputSequence({0, 1, 2, 3});
    bool queriedBeforeEvents = false;
    fake.pump.onProcess = [&] { queriedBeforeEvents = fake.escape.queries > 0 && box.inputs() != 0; };
    EXPECT_FALSE(layer.IfEscape(1));  // word 0
    EXPECT_TRUE(layer.IfEscape(1));   // word 1: input 1 set, Escape up
    EXPECT_TRUE(queriedBeforeEvents);
    fake.escape.pressed = true;
    EXPECT_TRUE(layer.IfEscape(1));  // word 2 is read all the same
    EXPECT_EQ(layer.IfGetInputs(), 3);
    EXPECT_EQ(fake.pump.processed, 4);
}

TEST_F(InterfaceLayerTest, InputTestsUseTheLowEightBitsOnly)
{
    open();
    box.setInputs(0xFF00u);
    for (uint8_t input = 1; input <= 16; ++input)
        EXPECT_FALSE(layer.eingang_gesetzt(input)) << int(input);
    box.setInputs(0xFFFFu);
    for (uint8_t input = 1; input <= 8; ++input)
        EXPECT_TRUE(layer.eingang_gesetzt(input)) << int(input);
    for (uint8_t input = 9; input <= 16; ++input)
        EXPECT_FALSE(layer.eingang_gesetzt(input)) << int(input);
    box.setInputs(0x04u);
    EXPECT_TRUE(layer.eingang_gesetzt(3));
    EXPECT_FALSE(layer.eingang_gesetzt(2));
    // Numbers outside the mask table are never set, and reading them is harmless.
    EXPECT_FALSE(layer.eingang_gesetzt(0));
    EXPECT_FALSE(layer.eingang_gesetzt(17));
    EXPECT_FALSE(layer.eingang_gesetzt(255));
}

TEST_F(InterfaceLayerTest, AFailedInputReadingMakesInputsOneToEightTestAsSet)
{
    ASSERT_EQ(layer.IfGetInputs(), IF_ERROR);  // closed
    for (uint8_t input = 1; input <= 8; ++input)
        EXPECT_TRUE(layer.eingang_gesetzt(input)) << int(input);
    for (uint8_t input = 9; input <= 16; ++input)
        EXPECT_FALSE(layer.eingang_gesetzt(input)) << int(input);
}

TEST_F(InterfaceLayerTest, ReadingsServeEventsAfterTheDriverCall)
{
    open();
    box.setInputSequence({5, 6});
    box.setAnalog(1, 700);
    uint32_t seen = 0;
    fake.pump.onProcess = [&] { seen = box.inputs(); };
    EXPECT_EQ(layer.IfGetInputs(), 5);
    EXPECT_EQ(seen, 5u);
    EXPECT_EQ(layer.IfGetAnalog(1), 700);
    EXPECT_EQ(fake.pump.processed, 2);
}

TEST_F(InterfaceLayerTest, LastReadingsAreKeptForDisplays)
{
    open();
    box.setInputSequence({5, 6, 7});
    box.setAnalog(0, 12);
    EXPECT_EQ(layer.lastInputs(), 0);
    layer.IfGetInputs();
    EXPECT_EQ(layer.lastInputs(), 5);
    layer.IfWait(0);  // the wait's poll reads too
    EXPECT_GT(layer.lastInputs(), 5);
    layer.IfGetAnalog(0);
    EXPECT_EQ(layer.lastAnalog(0), 12);
    EXPECT_EQ(layer.lastAnalog(1), 0);
}

TEST_F(InterfaceLayerTest, MotorCommandIsStoredFirstThenSentAlsoWhileClosed)
{
    class Check : public RecordingObserver {
    public:
        explicit Check(MotorTable& table)
            : m_table(table)
        {
        }
        void motorSet(uint32_t motor, uint32_t code) override
        {
            storedFirst = storedFirst && m_table[motor] == code;
            RecordingObserver::motorSet(motor, code);
        }
        bool storedFirst = true;

    private:
        MotorTable& m_table;
    } check(motors);
    layer.setObserver(&check);

    layer.motor_setzen(3, 2);  // closed: stored, sent, and the box hears nothing
    EXPECT_EQ(motors[3], 2);
    EXPECT_EQ(box.motorCommand(3), 0);
    open();
    layer.IfSetMotor(3, motors[3]);  // the refresh sends it once the box is open
    EXPECT_EQ(box.motorCommand(3), 2);
    layer.motor_setzen(1, 1);
    EXPECT_EQ(box.motorCommand(1), 1);
    EXPECT_TRUE(check.storedFirst);
    EXPECT_EQ(check.events, (std::vector<QString>{"motor 3 2", "open COM1 ok", "motor 3 2", "motor 1 1"}));
}

TEST_F(InterfaceLayerTest, OpenCloseAndSoundReachDriverObserverAndSpeaker)
{
    EXPECT_EQ(layer.IfOpen(QStringLiteral("com2")), 0);
    EXPECT_EQ(layer.IfOpen(QStringLiteral("COM2")), IF_ERROR);  // already open
    layer.IfClearMotors();
    layer.IfClose();
    EXPECT_EQ(layer.IfOpen(QStringLiteral("LPT1")), IF_ERROR);
    layer.IfWait(7);
    layer.lautsprecher(1193);
    layer.lautsprecher(0);
    EXPECT_EQ(observer.events, (std::vector<QString>{"open com2 ok", "open COM2 failed", "clear", "close",
                                                     "open LPT1 failed", "wait 7"}));
    EXPECT_EQ(fake.sound.tones, (std::vector<uint16_t>{1193, 0}));
}

TEST_F(InterfaceLayerTest, OpenGivesTheDriversResultAndExplainsOnlyAFailure)
{
    struct Row {
        const char* port;
        int32_t result;
        QString reason;
    };
    const Row rows[] = {
        {"LPT1", IF_ERROR, QStringLiteral("Unbekannter Anschluss „LPT1“.")},
        {"com2", 0, QString()},
        {"COM2", IF_ERROR, QStringLiteral("Das Interface ist bereits geöffnet.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.port);
        const InterfaceLayer::OpenResult opened = layer.open(QString::fromLatin1(row.port));
        EXPECT_EQ(opened.result, row.result);
        EXPECT_EQ(opened.ok(), row.result != IF_ERROR);
        EXPECT_EQ(opened.reason, row.reason);
    }
    EXPECT_EQ(observer.events, (std::vector<QString>{"open LPT1 failed", "open com2 ok", "open COM2 failed"}));
}

}  // namespace
}  // namespace kelvor::test
