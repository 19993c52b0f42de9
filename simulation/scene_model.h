// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "simulation/model_description.h"
#include "simulation/model_fault.h"
#include "trace/trace_sink.h"

#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kelvor::simulation {

// A scene that runs beside the simulated box: its carriages, rotors and lamps follow
// the motor outputs, its sensors drive the inputs. It keeps its own model time and
// moves on only when advance() is called, so the same calls at the same times give
// the same scene: the simulated box calls it at every call the driver makes.
class SceneModel {
public:
    // [ms] is model time: milliseconds since the start or the last reset.
    using EventListener = std::function<void(uint64_t ms, const QString& text)>;

    struct ActuatorState {
        double position = 0;
        bool lit = false;       // lamp
        bool crashed = false;   // ran into an end; held until reset
        bool jammed = false;    // driven while its motor is jammed
    };
    struct Object {
        int stream = 0;  // index into description().objects
        double x = 0;    // front end; the object covers [x − length, x]
    };

    explicit SceneModel(ModelDescription description);

    const ModelDescription& description() const { return m_description; }

    // Back at the start; model time 0 is clock time [now]. Faults and presses stay.
    void reset(uint64_t now);

    // Moves the scene on to clock time [now]. Motor m drove with [outputs][m−1] (0 off,
    // 1 left, 2 right) until clock time [outputsEnd] and stood afterwards (the box's
    // watchdog); [userInputs] is the input word that the user and the tests set.
    void advance(uint64_t now, const std::array<uint8_t, 4>& outputs, uint64_t outputsEnd, uint32_t userInputs);

    // The input word the box reports: sensors and faults over the user's word.
    uint32_t inputs() const { return m_word; }
    // Inputs driven by the scene's sensors (buttons excepted) and by input faults.
    uint32_t drivenInputs() const { return m_driven; }
    // The reading of analog channel [channel] given the user's value.
    int32_t analog(int channel, int32_t userValue) const;

    const std::vector<ActuatorState>& actuators() const { return m_actuators; }
    const std::vector<Object>& objects() const { return m_objects; }
    uint64_t time() const { return m_time; }
    // Whether anything moved in the last step or objects are on their way.
    bool moving() const { return m_moving; }
    // The latest crash ("" when none since the reset).
    const QString& crash() const { return m_crash; }

    void addFault(const ModelFault& fault);
    void removeFault(const ModelFault& fault);
    void clearFaults();
    const std::vector<ModelFault>& faults() const { return m_faults; }

    // Holds input [input] closed from model time [fromMs] until [toMs]: a person
    // pressing a button, for runs without a window.
    void addPress(int input, uint64_t fromMs, uint64_t toMs);

    void setEventListener(EventListener listener) { m_listener = std::move(listener); }
    // [sink] hears why inputs change (the sensor's name, the fault) and of crashes
    // and jams; nullptr: nobody.
    void setTrace(trace::TraceSink* sink);

    // How long a bouncing switch flickers after each change, and how fast.
    static constexpr uint64_t kBounceMs = 20;
    static constexpr uint64_t kBounceFlipMs = 3;
    // Bounds on the objects in a scene and on the arrivals made in one step.
    static constexpr size_t kMaxObjects = 1000;
    static constexpr uint64_t kMaxArrivalsPerStep = 100;

private:
    struct Press {
        int input;
        uint64_t from;
        uint64_t to;
    };

    void moveActuators(const std::array<uint8_t, 4>& outputs, const std::array<uint8_t, 4>& live, double activeMs,
                       double delta[]);
    void moveObjects(double dtMs, const double delta[]);
    uint32_t sensorWord(uint32_t userInputs) const;
    uint32_t applyFaults(uint32_t word);
    bool hasFault(ModelFault::Kind kind, int port) const;
    void emitEvent(const QString& text);
    void raiseCrash(const QString& text);
    // Tells the trace why the inputs of [changed] (bits 0–7) change.
    void explainInputs(uint32_t changed) const;

    ModelDescription m_description;
    // The parts the description names, looked up once (-1: none): each sensor's
    // actuator or object stream, and each stream's conveyor, pusher and gate.
    struct StreamParts {
        int conveyor = -1;
        int pusher = -1;
        int gate = -1;
    };
    std::vector<int> m_sensorSource;
    std::vector<StreamParts> m_streamParts;
    std::vector<ActuatorState> m_actuators;
    std::vector<Object> m_objects;
    std::vector<int> m_spawned;      // per stream: objects that have arrived
    std::vector<bool> m_streamHeld;  // per stream: stopped by a crash
    std::vector<ModelFault> m_faults;
    std::vector<Press> m_presses;
    std::array<uint64_t, 8> m_lastChange{};  // model time of each input's last true change
    uint32_t m_trueWord = 0;  // the sensors' word before bouncing
    uint32_t m_word = 0;
    uint32_t m_driven = 0;
    uint32_t m_watched = 0;  // inputs whose changes are events
    uint64_t m_start = 0;
    uint64_t m_last = 0;
    uint64_t m_time = 0;
    bool m_moving = false;
    QString m_crash;
    EventListener m_listener;
    trace::TraceSink* m_trace = nullptr;
};

}  // namespace kelvor::simulation
