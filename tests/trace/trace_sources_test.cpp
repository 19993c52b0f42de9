// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The causes and times that reach the recorder from where things change: a program
// against a scene, the manual motor buttons through the layer the window uses, and
// a serial box that is lost.

#include "tests/interpreter/interpreter_world.h"
#include "tests/support/layer_fixture.h"

#include "simulation/model_file.h"
#include "simulation/scene_model.h"
#include "tools/emulator/box_emulator.h"
#include "trace/recorder.h"

#include <gtest/gtest.h>

namespace kelvor::test {
namespace {

using trace::Cause;
using trace::Marker;
using trace::Record;
using trace::Signal;

// The "Schranke" program of the examples: the barrier closes when the train comes
// (E3), opens once it has passed (E4), with limit switches E1 (open) and E2 (closed).
const QStringList kSchranke = {
    "INIT COM1",                   // 0
    "WIEDERHOLE SOLANGE", "BIS E 3",  // 1, 2
    "MOTOR 1 RECHTS",              // 3
    "WIEDERHOLE SOLANGE", "BIS E 2",  // 4, 5
    "MOTOR 1 AUS",                 // 6
    "WIEDERHOLE SOLANGE", "BIS E 4",  // 7, 8
    "WIEDERHOLE SOLANGE", "BIS NICHT E 4",  // 9, 10
    "MOTOR 1 LINKS",               // 11
    "WIEDERHOLE SOLANGE", "BIS E 1",  // 12, 13
    "MOTOR 1 AUS",                 // 14
    "MOTR 1 L",                    // 15: an error line
    "CLOSE",                       // 16
};

// A program against the "Schranke" scene, on the scene's model time: each reading
// of the box takes 1 ms, as kelvor-run's virtual time does.
struct SceneRun {
    SceneRun()
    {
        host.layer = &world.layer();
        drv.ports().simulateAll();
        fake.pump.onProcess = [this] { ++fake.clock.now; };
        QString error;
        auto model = std::make_unique<simulation::SceneModel>(*simulation::loadModel(QStringLiteral("Schranke"), &error));
        model->setEventListener([this](uint64_t ms, const QString& text) {
            if (text.startsWith(u"switch "))
                switches.push_back({ms, text});
        });
        box.setModel(std::move(model));
        recorder.setClock([this] { return box.model()->time(); }, trace::TimeBase::Model);
        recorder.setLineTexts([this](int line) { return source.line(line); });
        world.layer().setTrace(&recorder);
        box.setTrace(&recorder);
    }

    FakePlatform fake;
    simulation::SimulatedBox box{[this] { return uint64_t(fake.clock.now); }};
    driver::Driver drv{box};
    FakeSource source;
    FakeProtocol protocol;
    FakeHost host;
    RunWorld world{InterfaceBlock{&drv}, fake.platform(), source, protocol, host};
    trace::Recorder recorder;
    std::vector<std::pair<uint64_t, QString>> switches;  // the scene's own "switch En on" events
};

TEST(TraceSources, AProgramAgainstASceneGetsItsLinesSensorsAndTimes)
{
    SceneRun run;
    run.source.setLines(kSchranke);
    run.world.interpret();
    const trace::Recorder& rec = run.recorder;
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(Marker(rec.at(0).value), Marker::RunStart);
    EXPECT_EQ(Marker(rec.at(rec.size() - 1).value), Marker::RunEnd);

    // Every motor change comes from its program line, right after the input that the
    // line's loop waited for.
    struct Expected {
        int line;
        int32_t level;
        Signal after;
        int32_t afterLevel;
    };
    const std::vector<Expected> expected = {
        {3, 2, Signal::E3, 1}, {6, 0, Signal::E2, 1}, {11, 1, Signal::E4, 0}, {14, 0, Signal::E1, 1}};
    std::vector<Record> motors;
    for (const Record& r : rec.records()) {
        if (r.signal == Signal::M1)
            motors.push_back(r);
    }
    ASSERT_EQ(motors.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(motors[i].cause, Cause::Line);
        EXPECT_EQ(motors[i].line, expected[i].line);
        EXPECT_EQ(rec.text(motors[i].text), kSchranke[expected[i].line]);
        EXPECT_EQ(motors[i].value, expected[i].level);
        // The latest change of the awaited input before it, at most two readings earlier.
        const Record* awaited = nullptr;
        for (const Record& r : rec.records()) {
            if (r.ms > motors[i].ms)
                break;
            if (r.signal == expected[i].after)
                awaited = &r;
        }
        ASSERT_NE(awaited, nullptr);
        EXPECT_EQ(awaited->value, expected[i].afterLevel);
        EXPECT_LE(motors[i].ms - awaited->ms, 2u);
    }

    // Every input change is a sensor of the scene, named, at the time the scene
    // switched it (the box is read every millisecond).
    const simulation::ModelDescription& scene = run.box.model()->description();
    size_t inputs = 0;
    for (const Record& r : rec.records()) {
        if (!trace::isInput(r.signal))
            continue;
        ++inputs;
        const int n = int(r.signal) - int(Signal::E1) + 1;
        EXPECT_EQ(r.cause, Cause::Sensor) << n;
        const auto sensor = std::find_if(scene.sensors.begin(), scene.sensors.end(),
                                         [n](const simulation::ModelSensor& s) { return s.input == n; });
        ASSERT_NE(sensor, scene.sensors.end());
        EXPECT_EQ(rec.text(r.text), sensor->name);
        const QString event = QStringLiteral("switch E%1 %2").arg(n).arg(r.value ? "on" : "off");
        const auto seen = std::find_if(run.switches.begin(), run.switches.end(), [&](const auto& s) {
            return s.second == event && s.first <= r.ms && r.ms - s.first <= 1;
        });
        // The levels the scene starts with come with the first reading, without an event.
        if (seen == run.switches.end()) {
            EXPECT_LE(r.ms, 1u) << event.toStdString() << " @" << r.ms;
        }
    }
    EXPECT_GE(inputs, 7u);

    // The error line is a marker at its line; CLOSE stops nothing that still runs.
    const auto error = std::find_if(rec.records().begin(), rec.records().end(), [](const Record& r) {
        return r.signal == Signal::Marker && Marker(r.value) == Marker::Error;
    });
    ASSERT_NE(error, rec.records().end());
    EXPECT_EQ(error->line, 15);
    EXPECT_EQ(rec.levels()[Signal::M1], 0);
}

// The window's buttons go through the layer: the manual buttons set a motor at once,
// "alle Motorn aus" only the stored commands, which the motor refresh then sends.
TEST(TraceSources, ManualButtonsAllOffAndEmergencyOffThroughTheLayer)
{
    FakePlatform fake;
    simulation::SimulatedBox box;
    driver::Driver drv{box};
    InterfaceBlock block{&drv};
    MotorTable motors{};
    InterfaceLayer layer{block, motors, fake.platform()};
    drv.ports().simulateAll();
    trace::Recorder rec([&fake] { return uint64_t(fake.clock.now); }, trace::TimeBase::Monotonic);
    layer.setTrace(&rec);
    ASSERT_NE(layer.IfOpen(QStringLiteral("COM1")), IF_ERROR);
    const auto refresh = [&] {
        for (uint32_t n = 1; n <= 4; ++n)
            layer.IfSetMotor(n, motors[n]);
    };

    fake.clock.now = 100;
    layer.explainMotor(2, Cause::Button);  // "Motor links" with M2 chosen
    layer.motor_setzen(2, 1);
    layer.explainMotor(3, Cause::Button);
    layer.motor_setzen(3, 2);
    fake.clock.now = 250;
    refresh();  // sends what is set already: nothing changes
    layer.explainMotor(0, Cause::AllOff);
    for (int n = 1; n <= 4; ++n)
        motors[n] = 0;
    fake.clock.now = 300;
    refresh();
    layer.motor_setzen(1, 2);  // by nobody that said why
    fake.clock.now = 320;
    layer.explainMotor(0, Cause::EmergencyOff);
    layer.IfClearMotors();

    struct Row {
        uint64_t ms;
        Signal signal;
        int32_t level;
        Cause cause;
    };
    const std::vector<Row> expected = {
        {100, Signal::M2, 1, Cause::Button},        {100, Signal::M3, 2, Cause::Button},
        {300, Signal::M2, 0, Cause::AllOff},        {300, Signal::M3, 0, Cause::AllOff},
        {300, Signal::M1, 2, Cause::None},          {320, Signal::M1, 0, Cause::EmergencyOff},
    };
    ASSERT_EQ(rec.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rec.at(i).ms, expected[i].ms);
        EXPECT_EQ(rec.at(i).signal, expected[i].signal);
        EXPECT_EQ(rec.at(i).value, expected[i].level);
        EXPECT_EQ(rec.at(i).cause, expected[i].cause);
    }
}

// A serial box that hangs up while its motors run: the loss is a marker with its
// reason, and the motors stop because of it, at the time the layer noticed.
TEST(TraceSources, ALostBoxIsAMarkerAndStopsItsMotors)
{
    emulator::BoxEmulator emulator;
    std::string error;
    ASSERT_TRUE(emulator.start(&error)) << error;
    FakePlatform fake;
    simulation::SimulatedBox box;
    driver::Driver drv{box};
    InterfaceBlock block{&drv};
    MotorTable motors{};
    InterfaceLayer layer{block, motors, fake.platform()};
    trace::Recorder rec([&fake] { return uint64_t(fake.clock.now); }, trace::TimeBase::Monotonic);
    rec.setDefaultInputCause(Cause::Box);
    layer.setTrace(&rec);
    const QString path = QString::fromStdString(emulator.devicePath());
    ASSERT_NE(layer.IfOpen(path), IF_ERROR);
    layer.explainMotor(1, Cause::Line, 2);
    layer.motor_setzen(1, 1);
    fake.clock.now = 40;
    emulator.injectFault(emulator::BoxEmulator::Fault::HangUp);
    EXPECT_EQ(layer.IfGetInputs(), IF_ERROR);
    ASSERT_TRUE(layer.boxLost());

    ASSERT_EQ(rec.size(), 3u);
    EXPECT_EQ(rec.at(0).cause, Cause::Line);
    const Record& lost = rec.at(1);
    EXPECT_EQ(lost.signal, Signal::Marker);
    EXPECT_EQ(Marker(lost.value), Marker::Lost);
    EXPECT_EQ(lost.ms, 40u);
    EXPECT_TRUE(rec.text(lost.text).contains(path)) << rec.text(lost.text).toStdString();
    EXPECT_EQ(rec.at(2).signal, Signal::M1);
    EXPECT_EQ(rec.at(2).value, 0);
    EXPECT_EQ(rec.at(2).cause, Cause::BoxLost);
    EXPECT_EQ(rec.at(2).ms, 40u);
}

}  // namespace
}  // namespace kelvor::test
