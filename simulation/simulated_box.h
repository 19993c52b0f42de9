// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "driver/box.h"
#include "trace/trace_sink.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kelvor::simulation {

class SceneModel;

// An in-process model of the interface box: motors M1–M4 with their commands,
// inputs E1–E8 and the analog values X and Y. The driver opens it like a real box;
// tests, the command-line runner and the simulated interface window set its inputs
// and watch its motors.
//
// Like the real box it switches its motors off when it has heard nothing for
// kWatchdogMs: motorOutput() tells what a motor really does, motorCommand() what it
// was last told.
class SimulatedBox final : public driver::BoxSource {
public:
    // Milliseconds of a monotonic clock; only differences are used.
    using Clock = std::function<uint64_t()>;

    static constexpr uint64_t kWatchdogMs = 300;

    // [clock] defaults to the process's steady clock.
    explicit SimulatedBox(Clock clock = {});
    ~SimulatedBox() override;

    bool isOpen() const { return m_open; }

    // The input word reported from now on (bits 0–7 = E1–E8; higher bits are kept and
    // reported too, as a box with an extension would).
    void setInputs(uint32_t word);
    uint32_t inputs() const { return m_inputs; }
    // Sets or clears one input (1–16).
    void setInput(int input, bool closed);

    // Successive reads take the next word of [words]; the last one then stays.
    void setInputSequence(std::vector<uint32_t> words);

    // Analog channel 0 (X) or 1 (Y); the box sends 0 to 1024.
    void setAnalog(int channel, int32_t value);
    int32_t analog(int channel) const;

    // The last command (0 off, 1 left, 2 right) the driver gave motor [motor] (1–4).
    uint8_t motorCommand(int motor) const;
    // What motor [motor] (1–4) does now: its command while the box is fed, 0 once the
    // watchdog has run out.
    uint8_t motorOutput(int motor) const;

    // Called after every change of the open state, the inputs, the analog values or
    // the motor commands (not when the watchdog runs out: poll motorOutput()).
    void setChangeListener(std::function<void()> listener) { m_listener = std::move(listener); }

    // [sink] hears why the inputs change (a click through setInput(), the scene's
    // sensors and faults) and of the scene's crashes and jams; nullptr: nobody.
    void setTrace(trace::TraceSink* sink);

    // A scene whose sensors drive the inputs and whose parts follow the motor outputs
    // (nullptr: none, the box as it is without). The box moves it on at every call the
    // driver makes and whenever the inputs are set, on the box's clock; the scene
    // starts at the current time. A user value of an analog channel is taken over.
    void setModel(std::unique_ptr<SceneModel> model);
    SceneModel* model() const { return m_model.get(); }
    // Puts the scene back at its start (faults stay).
    void resetModel();
    // Moves the scene on to now without a call from the driver.
    void stepModel();
    // What a reading of the inputs returns now: the inputs, with a scene its sensors
    // and faults over them.
    uint32_t reportedInputs() const;
    // What a reading of channel [channel] returns now.
    int32_t reportedAnalog(int channel) const;

    // Stops the box's time while [hold] is set and lets it go on when it is cleared:
    // the scene and the watchdog stand still, the motors keep their commands. The span
    // held is left out of the box's time for good, so the scene goes on where it
    // stood. Closing the connection ends a hold.
    void holdTime(bool hold);
    bool timeHeld() const { return m_heldSince.has_value(); }
    // The box's time: its clock minus every span held.
    uint64_t now() const;

    // The scene's clock. It runs at [rate] times the box's time (slow motion below 1),
    // from where it stands now; the watchdog keeps the box's time. Rates outside
    // kMinSceneRate–kMaxSceneRate are clamped.
    void setSceneRate(double rate);
    double sceneRate() const { return m_sceneRate; }
    static constexpr double kMinSceneRate = 0.1;
    static constexpr double kMaxSceneRate = 10.0;
    // While [wait] is set, the scene's clock stands still and nothing in the scene
    // moves on by itself: a train does not come before anybody is ready. The wait
    // ends when it is cleared or when a motor of the box turns.
    void setSceneWaiting(bool wait);
    bool sceneWaiting() const { return m_sceneWaiting; }
    // The scene's time on its clock (see setSceneRate()); the model's time counts from
    // its start on this clock.
    uint64_t sceneNow() const;

    // --- The driver's side: a connection to the box. ---
    // A connection for the driver (simulated_connection.cpp); none while one is open.
    std::unique_ptr<driver::Box> open(QString* error) override;
    bool connect();        // false while already connected
    void disconnect();
    int32_t readInputs();  // takes the next word of a sequence
    int32_t readAnalog(int32_t channel);
    void writeMotor(int32_t motor, int32_t code);
    void writeAllOff();

private:
    void touch();  // every frame from the driver feeds the watchdog
    void changed();
    void step();  // moves the scene on, before a call changes the box
    void rebaseScene();  // the scene's clock counts on from here, at its rate
    bool motorsTurn() const;

    Clock m_clock;
    std::optional<uint64_t> m_heldSince;  // the clock's time when the hold began
    uint64_t m_heldTotal = 0;             // the spans of the holds that ended
    bool m_open = false;
    uint32_t m_inputs = 0;
    std::vector<uint32_t> m_sequence;
    size_t m_sequenceNext = 0;
    std::array<int32_t, 2> m_analog{};
    std::array<uint8_t, 4> m_motors{};
    uint64_t m_lastContact = 0;
    bool m_fed = false;
    std::function<void()> m_listener;
    std::unique_ptr<SceneModel> m_model;
    trace::TraceSink* m_trace = nullptr;
    // The scene's clock: at box time m_boxBase it stood at m_sceneBase.
    uint64_t m_boxBase = 0;
    uint64_t m_sceneBase = 0;
    double m_sceneRate = 1.0;
    bool m_sceneWaiting = false;
};

}  // namespace kelvor::simulation
