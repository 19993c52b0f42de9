// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Scenes inside the simulated box: parts follow the motor outputs on the box's
// clock, sensors drive the inputs, crashes hold a carriage, faults change the
// readings, and the same calls at the same times give the same events.

#include "simulation/model_file.h"
#include "simulation/scene_model.h"
#include "simulation/simulated_box.h"

#include <gtest/gtest.h>

namespace kelvor::simulation {
namespace {

// A simulated box on a hand-moved clock with a scene; every event is kept.
class SceneBox : public ::testing::Test {
protected:
    void load(const char* scene)
    {
        QString error;
        const auto description = loadModel(QString::fromLatin1(scene), &error);
        ASSERT_TRUE(description) << error.toStdString();
        auto model = std::make_unique<SceneModel>(*description);
        model->setEventListener([this](uint64_t ms, const QString& text) {
            events << QStringLiteral("%1 @%2").arg(text).arg(ms);
        });
        box.setModel(std::move(model));
        ASSERT_TRUE(box.connect());
    }
    // Reads the inputs every [stepMs] for [ms], as a polling program does.
    void poll(uint64_t ms, uint64_t stepMs = 10)
    {
        for (uint64_t t = 0; t < ms; t += stepMs) {
            now += stepMs;
            box.readInputs();
        }
    }
    double position(int actuator) const { return box.model()->actuators().at(size_t(actuator)).position; }

    uint64_t now = 0;
    SimulatedBox box{[this] { return now; }};
    QStringList events;
};

// Held time stands the scene and the watchdog still; the scene goes on where it stood.
TEST_F(SceneBox, HeldTimeStandsTheSceneAndTheWatchdogStill)
{
    load("Aufzug");
    box.writeMotor(1, 2);
    poll(500);
    const double before = position(0);
    box.holdTime(true);
    now += 6000;  // unheld, the cab would hit the top
    box.stepModel();
    EXPECT_EQ(position(0), before);
    EXPECT_EQ(box.motorOutput(1), 2) << "no time passed for the watchdog either";
    box.holdTime(false);
    EXPECT_EQ(box.motorOutput(1), 2);
    poll(500);
    EXPECT_NEAR(position(0), before + 20, 0.5);
    EXPECT_EQ(box.model()->crash(), QString());
}

// The scene's clock runs at its rate from where it stands; the watchdog keeps the
// box's time, so a program feeding the box as always keeps its motors at any tempo.
TEST_F(SceneBox, TheScenesClockRunsAtItsRateAndTheWatchdogDoesNot)
{
    load("Aufzug");
    box.writeMotor(1, 2);
    poll(1000);
    const uint64_t at = box.model()->time();
    const double before = position(0);
    struct Case {
        double rate;
        uint64_t boxMs;
        uint64_t sceneMs;
    };
    for (const Case& c : {Case{0.25, 400, 100}, Case{4.0, 100, 400}, Case{1.0, 300, 300}, Case{100.0, 10, 100}}) {
        box.setSceneRate(c.rate);
        const uint64_t from = box.model()->time();
        poll(c.boxMs);
        EXPECT_EQ(box.model()->time() - from, c.sceneMs) << "rate " << c.rate;
    }
    EXPECT_EQ(box.sceneRate(), SimulatedBox::kMaxSceneRate) << "clamped";
    EXPECT_EQ(box.model()->time() - at, 900u);
    EXPECT_NEAR(position(0), before + 36, 0.5) << "the cab moved by the scene's time";
    EXPECT_EQ(box.motorOutput(1), 2);
    // Unfed for 250 ms of box time (2.5 s of scene time): the watchdog has not run out.
    now += 250;
    box.stepModel();
    EXPECT_EQ(box.motorOutput(1), 2);
    now += 100;
    box.stepModel();
    EXPECT_EQ(box.motorOutput(1), 0);
}

// A waiting scene stands at its start however long nobody starts it; a turning motor
// or the end of the wait lets its clock go from 0.
TEST_F(SceneBox, AWaitingSceneStandsAtItsStartUntilItIsStartedOrAMotorTurns)
{
    load("Schranke");
    box.setSceneWaiting(true);
    box.resetModel();
    poll(20000, 50);
    EXPECT_EQ(box.model()->time(), 0u);
    EXPECT_TRUE(box.model()->objects().empty()) << "no train came";
    EXPECT_TRUE(events.isEmpty()) << events.join(u',').toStdString();
    box.setSceneWaiting(false);
    poll(500, 50);
    EXPECT_EQ(box.model()->time(), 500u);

    box.setSceneWaiting(true);
    box.resetModel();
    poll(1000, 50);
    box.writeMotor(1, 1);
    EXPECT_FALSE(box.sceneWaiting());
    poll(200, 50);
    EXPECT_EQ(box.model()->time(), 200u);
}

TEST_F(SceneBox, ACarriageMovesWithItsOutputAndItsSwitchesFollow)
{
    load("Aufzug");
    EXPECT_EQ(box.readInputs() & 0x7, 0x1) << "the cab starts at floor 1";
    box.writeMotor(1, 2);
    poll(2000);
    EXPECT_NEAR(position(0), 20 + 80, 0.5) << "40 units per second, up";
    EXPECT_EQ(box.readInputs() & 0x7, 0x2) << "floor 2";
    EXPECT_NEAR(box.readAnalog(0), 100.0 / 220 * 1024, 1) << "the potentiometer follows the cab";
    box.writeMotor(1, 1);
    poll(1000);
    EXPECT_NEAR(position(0), 60, 0.5);
    EXPECT_TRUE(events.contains(QStringLiteral("switch E2 on @1950"))) << events.join(u'\n').toStdString();
}

// The barrier's end switches stay closed long enough for a program that sees its
// inputs only every 90 ms (a busy window): it stops M1 before the barrier hits its
// end, wherever its readings fall. Where E2 holds, the barrier is closed for the train.
TEST_F(SceneBox, TheBarriersEndSwitchesAreSeenByAProgramThatReadsEvery90Ms)
{
    for (uint64_t offset = 0; offset < 90; offset += 7) {
        load("Schranke");
        now += offset;
        for (int code : {2, 1}) {  // closing until E2, opening until E1
            const uint32_t end = code == 2 ? 0x2 : 0x1;
            box.writeMotor(1, code);
            int reads = 0;
            while (!(uint32_t(box.readInputs()) & end) && ++reads < 100)
                now += 90;
            box.writeMotor(1, 0);
            EXPECT_EQ(box.model()->crash(), QString()) << "offset " << offset << " code " << code;
        }
        box.disconnect();
    }
    const ModelObjects& zug = box.model()->description().objects.front();
    for (const ModelSensor& s : box.model()->description().sensors) {
        if (s.input == 2) {
            EXPECT_GE(s.from, zug.gateFrom);
        }
    }
}

TEST_F(SceneBox, TheWatchdogStopsTheCarriageWhenTheBoxHearsNothing)
{
    load("Aufzug");
    box.writeMotor(1, 2);
    now += 1000;  // no call for a second: the box stops the motor after 300 ms
    box.readInputs();
    EXPECT_NEAR(position(0), 20 + 12, 0.01);
    poll(500, 100);  // fed again: the stored command runs again
    EXPECT_NEAR(position(0), 32 + 20, 0.01);
}

TEST_F(SceneBox, RunningIntoAnEndCrashesAndHoldsTheCarriageUntilReset)
{
    load("Aufzug");
    box.writeMotor(1, 2);
    poll(6000);
    EXPECT_DOUBLE_EQ(position(0), 220);
    EXPECT_EQ(box.model()->crash(), QStringLiteral("Aufzug: Kabine oben angestoßen"));
    EXPECT_TRUE(events.contains(QStringLiteral("crash Aufzug: Kabine oben angestoßen @5000")))
        << events.join(u'\n').toStdString();
    box.writeMotor(1, 1);
    poll(1000);
    EXPECT_DOUBLE_EQ(position(0), 220) << "held";
    box.resetModel();
    EXPECT_DOUBLE_EQ(position(0), 20);
    EXPECT_TRUE(box.model()->crash().isEmpty());
    poll(1000);
    EXPECT_NEAR(position(0), 0 + 0.5, 0.6) << "moves again after the reset";
}

TEST_F(SceneBox, FaultsChangeWhatTheInputsAndMotorsDo)
{
    load("Aufzug");
    box.model()->addFault({ModelFault::Kind::StuckOpen, 1});
    box.model()->addFault({ModelFault::Kind::StuckClosed, 5});
    box.model()->addFault({ModelFault::Kind::Slow, 1});
    EXPECT_EQ(box.readInputs() & 0x1F, 0x10);
    box.writeMotor(1, 2);
    poll(1000);
    EXPECT_NEAR(position(0), 40, 0.5) << "half speed";

    box.model()->clearFaults();
    box.model()->addFault({ModelFault::Kind::Jam, 1});
    poll(1000);
    EXPECT_NEAR(position(0), 40, 0.5) << "jammed";
    EXPECT_TRUE(events.filter(QStringLiteral("jam Kabine M1")).size() == 1) << events.join(u'\n').toStdString();
}

TEST_F(SceneBox, ABouncingSwitchFlickersAfterEachChange)
{
    load("Aufzug");
    box.model()->addFault({ModelFault::Kind::Bounce, 7});
    std::vector<bool> seen;
    now = 100;
    box.setInput(7, true);
    for (int i = 0; i < 30; ++i) {
        seen.push_back(box.readInputs() & 0x40);
        ++now;
    }
    EXPECT_FALSE(seen[0]) << "the contact has not settled yet";
    EXPECT_TRUE(seen[4]);
    EXPECT_FALSE(seen[7]);
    EXPECT_TRUE(seen[25]) << "settled";
}

TEST_F(SceneBox, ObjectsArrivePassLightBarriersAndAreSortedOrPass)
{
    load("Sortieranlage");
    box.writeMotor(1, 2);
    poll(2900);
    EXPECT_TRUE(box.readInputs() & 0x1) << "the part is in the light barrier";
    box.writeMotor(1, 0);
    poll(100);
    box.writeMotor(1, 2);
    poll(800);
    box.writeMotor(1, 0);
    box.writeMotor(2, 2);
    poll(800);
    EXPECT_TRUE(events.filter(QStringLiteral("part sorted")).size() == 1) << events.join(u'\n').toStdString();
    EXPECT_TRUE(box.model()->objects().empty());
}

TEST_F(SceneBox, ALongGapBetweenCallsMakesNoFloodOfObjects)
{
    ModelDescription d;
    d.name = QStringLiteral("Flut");
    d.objects.push_back({});
    d.objects[0].name = QStringLiteral("Teil");
    d.objects[0].speed = 0.001;
    d.objects[0].end = 100;
    d.objects[0].intervalMs = 1;
    d.objects[0].count = 0;
    box.setModel(std::make_unique<SceneModel>(d));
    box.connect();
    now += 3'600'000;  // an hour without a call
    box.readInputs();
    EXPECT_LE(box.model()->objects().size(), SceneModel::kMaxArrivalsPerStep + 1) << "one came at the start";
    poll(20000, 1);
    EXPECT_LE(box.model()->objects().size(), SceneModel::kMaxObjects);
}

TEST_F(SceneBox, TheSameCallsAtTheSameTimesGiveTheSameEvents)
{
    auto runOnce = [this] {
        load("Schranke");
        box.model()->addFault({ModelFault::Kind::Bounce, 3});
        poll(2200, 7);
        box.writeMotor(1, 2);
        poll(1500, 3);
        box.writeMotor(1, 0);
        poll(6000, 11);
        box.disconnect();
        QStringList got = events;
        events.clear();
        return got;
    };
    const QStringList first = runOnce();
    now = 123456;  // another start time: model time starts at 0 again
    EXPECT_EQ(runOnce(), first);
    EXPECT_FALSE(first.filter(QStringLiteral("switch E3")).isEmpty());
}

TEST(ModelFaults, ReadAndWriteTheCommandLineForm)
{
    QString error;
    for (const char* written : {"E3=offen", "E8=geschlossen", "E1=prellt", "E5=blind", "M1=blockiert", "M4=langsam"}) {
        const auto fault = ModelFault::parse(QString::fromLatin1(written).toLower(), &error);
        ASSERT_TRUE(fault) << written;
        EXPECT_EQ(fault->text(), QString::fromLatin1(written));
    }
    for (const char* written : {"E9=offen", "E0=offen", "M5=langsam", "M1=offen", "E1=blockiert", "E1", "=offen", ""})
        EXPECT_FALSE(ModelFault::parse(QString::fromLatin1(written), &error)) << written;
}

TEST(SceneBoxWithoutModel, ReportsTheInputsAndAnalogValuesAsSet)
{
    SimulatedBox box([] { return uint64_t(0); });
    box.connect();
    box.setInputs(0x85);
    box.setAnalog(1, 321);
    EXPECT_EQ(box.readInputs(), 0x85);
    EXPECT_EQ(box.reportedInputs(), 0x85u);
    EXPECT_EQ(box.readAnalog(1), 321);
}

}  // namespace
}  // namespace kelvor::simulation
