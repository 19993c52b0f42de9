// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene_model.h"

#include <algorithm>
#include <cmath>

namespace kelvor::simulation {

namespace {

// Inputs count from 1: input 1 is 0x1 and input 8 is 0x80.
uint32_t bit(int input)
{
    return 1u << (input - 1);
}

// How far a speed of [speed] units per second goes in [ms].
double travel(double speed, double ms)
{
    // 50 units per second over 200 ms gives 10 units.
    return speed * ms / 1000.0;
}

}  // namespace

SceneModel::SceneModel(ModelDescription description)
    : m_description(std::move(description))
{
    // The description does not change: its names are looked up here and not at every step.
    for (const ModelSensor& s : m_description.sensors) {
        // A light barrier's source is its object stream, and any other sensor's source is its
        // actuator; they are kept by sensor index for sensorWord.
        m_sensorSource.push_back(s.kind == ModelSensor::Kind::LightBarrier ? m_description.objectsIndex(s.objects)
                                                                           : m_description.actuatorIndex(s.actuator));
    }
    for (const ModelObjects& o : m_description.objects) {
        const auto find = [this](const QString& name) {
            // An empty name means there is no such part, giving -1 without a lookup.
            return name.isEmpty() ? -1 : m_description.actuatorIndex(name);
        };
        m_streamParts.push_back({find(o.conveyor), find(o.pusher), find(o.gate)});
    }
    reset(0);
}

void SceneModel::reset(uint64_t now)
{
    m_actuators.assign(m_description.actuators.size(), {});
    for (size_t i = 0; i < m_actuators.size(); ++i)
        m_actuators[i].position = m_description.actuators[i].start;
    m_objects.clear();
    m_spawned.assign(m_description.objects.size(), 0);
    m_streamHeld.assign(m_description.objects.size(), false);
    m_lastChange.fill(0);
    m_start = now;
    m_last = now;
    m_time = 0;
    m_moving = false;
    m_crash.clear();
    // The faults are moved out and added back so that addFault rebuilds the driven and watched
    // masks over the sensors' bits; presses are kept.
    std::vector<ModelFault> faults;
    faults.swap(m_faults);
    clearFaults();  // recomputes the masks; the faults are put back below
    for (const ModelFault& f : faults)
        addFault(f);
    m_trueWord = sensorWord(0);
    m_word = m_trueWord;
    // Only stuck faults shape the first word, because bounce needs a recorded change.
    for (const ModelFault& f : m_faults) {
        if (f.kind == ModelFault::Kind::StuckOpen)
            m_word &= ~bit(f.port);
        else if (f.kind == ModelFault::Kind::StuckClosed)
            m_word |= bit(f.port);
    }
    // The trace learns why inputs 1 to 8 are closed from the start.
    if (m_trace && (m_word & 0xFFu) != 0)
        explainInputs(m_word & 0xFFu);
}

void SceneModel::advance(uint64_t now, const std::array<uint8_t, 4>& outputs, uint64_t outputsEnd,
                         uint32_t userInputs)
{
    if (now < m_last)
        m_last = now;  // a clock that went back: no time has passed
    const uint64_t from = m_last;
    // Motors run only until the watchdog's end: with from 1000, now 1100 and outputsEnd 1040 they
    // move for 40 ms, while objects without a conveyor move for 100 ms.
    const uint64_t runEnd = std::clamp(outputsEnd, from, now);
    m_last = now;
    m_time = now - m_start;

    // [live] holds the outputs at the end of the step, all off once the watchdog has run out;
    // lamps and jams follow it.
    std::array<uint8_t, 4> live{};
    if (now <= outputsEnd)
        live = outputs;
    // Each actuator's movement in this step, so that objects on a conveyor go as far as the
    // conveyor did.
    double delta[16] = {};
    moveActuators(outputs, live, double(runEnd - from), delta);
    moveObjects(double(now - from), delta);

    // Flips of the true word stamp each input's change time, from which applyFaults makes bounce.
    const uint32_t previousTrue = m_trueWord;
    m_trueWord = sensorWord(userInputs);
    const uint32_t flips = previousTrue ^ m_trueWord;
    for (int n = 1; n <= 8; ++n) {
        if (flips & bit(n))
            m_lastChange[size_t(n - 1)] = m_time;
    }
    const uint32_t word = applyFaults(m_trueWord);
    // Events go only to watched inputs (those of sensors and of input faults), while the trace
    // hears of every change of inputs 1 to 8.
    const uint32_t changed = (word ^ m_word) & m_watched;
    if (m_trace && ((word ^ m_word) & 0xFFu) != 0)
        explainInputs((word ^ m_word) & 0xFFu);
    m_word = word;
    for (int n = 1; n <= 8; ++n) {
        if (changed & bit(n))
            emitEvent(QStringLiteral("switch E%1 %2").arg(n).arg((word & bit(n)) ? QStringLiteral("on") : QStringLiteral("off")));
    }
}

void SceneModel::moveActuators(const std::array<uint8_t, 4>& outputs, const std::array<uint8_t, 4>& live,
                               double activeMs, double delta[])
{
    bool moved = false;
    for (size_t i = 0; i < m_actuators.size() && i < 16; ++i) {
        const ModelActuator& a = m_description.actuators[i];
        ActuatorState& s = m_actuators[i];
        // a.motor must lie in 1 to 4, since it indexes [outputs] and [live] from 0.
        const size_t m = size_t(a.motor - 1);
        if (a.kind == ModelActuator::Kind::Lamp) {
            if (s.lit != (live[m] != 0)) {
                s.lit = live[m] != 0;
                emitEvent(QStringLiteral("lamp %1 %2").arg(a.name, s.lit ? QStringLiteral("on") : QStringLiteral("off")));
            }
            continue;
        }
        // The commanded output counts only if the motors ran for some time in this step.
        const uint8_t out = activeMs > 0 ? outputs[m] : 0;
        // A crashed actuator, or one whose motor has a Jam fault, stands still. The jam event
        // comes once, when such a motor starts being driven live, and a crashed actuator never
        // counts as jammed.
        if (s.crashed || hasFault(ModelFault::Kind::Jam, a.motor)) {
            const bool jammed = !s.crashed && live[m] != 0;
            if (jammed && !s.jammed) {
                emitEvent(QStringLiteral("jam %1 M%2").arg(a.name).arg(a.motor));
                if (m_trace)
                    m_trace->mark(trace::Marker::Jam, -1, QStringLiteral("%1 M%2").arg(a.name).arg(a.motor));
            }
            s.jammed = jammed;
            continue;
        }
        if (out == 0)
            continue;
        const double speed = hasFault(ModelFault::Kind::Slow, a.motor) ? a.speed / 2 : a.speed;
        // Output 2 heads to larger positions and 1 to smaller ones, swapped when reversed: out 2
        // without reversal gives +1.
        const double direction = (out == 2) != a.reversed ? 1.0 : -1.0;
        double to = s.position + direction * travel(speed, activeMs);
        // Only a carriage has ends: reaching min or max in its direction of travel clamps it there
        // and crashes it until reset.
        if (a.kind == ModelActuator::Kind::Carriage && ((direction > 0 && to >= a.max) || (direction < 0 && to <= a.min))) {
            const bool atMax = direction > 0;
            to = atMax ? a.max : a.min;
            s.crashed = true;
            QString text = atMax ? a.crashMax : a.crashMin;
            if (text.isEmpty())
                text = QStringLiteral("%1: %2 %3 angestoßen").arg(m_description.name, a.name,
                                                                  atMax ? QStringLiteral("am Ende") : QStringLiteral("am Anfang"));
            delta[i] = to - s.position;
            s.position = to;
            raiseCrash(text);
            moved = true;
            continue;
        }
        delta[i] = to - s.position;
        s.position = to;
        // Only a nonzero step counts as moving; a crash above counts as moving even without one.
        moved = moved || delta[i] != 0;
    }
    m_moving = moved;
}

void SceneModel::moveObjects(double dtMs, const double delta[])
{
    const auto& streams = m_description.objects;
    for (auto it = m_objects.begin(); it != m_objects.end();) {
        const ModelObjects& s = streams[size_t(it->stream)];
        const StreamParts& parts = m_streamParts[size_t(it->stream)];
        if (m_streamHeld[size_t(it->stream)]) {
            ++it;
            continue;
        }
        // On a conveyor an object moves by the conveyor's delta, backwards too; otherwise it moves
        // at the stream's own speed for the whole step, motors or not.
        if (!s.conveyor.isEmpty()) {
            const int c = parts.conveyor;
            it->x += c >= 0 && c < 16 ? delta[c] : 0;
        } else {
            it->x += travel(s.speed, dtMs);
        }
        const double back = it->x - s.length;
        if (!s.pusher.isEmpty()) {
            const int p = parts.pusher;
            const double middle = it->x - s.length / 2;
            // A pusher at or past pushReach takes an object whose middle lies in [pushFrom,
            // pushTo]: x 120 with length 40 gives a middle of 100.
            if (p >= 0 && m_actuators[size_t(p)].position >= s.pushReach && middle >= s.pushFrom && middle <= s.pushTo) {
                emitEvent(s.pushEvent.isEmpty() ? QStringLiteral("%1 pushed").arg(s.name) : s.pushEvent);
                it = m_objects.erase(it);
                continue;
            }
        }
        // An object overlapping [zoneFrom, zoneTo] needs the gate within [gateFrom, gateTo], and a
        // gate that is not found counts as 0; otherwise the whole stream stops until reset and a
        // crash is raised.
        if (!s.gate.isEmpty() && it->x >= s.zoneFrom && back <= s.zoneTo) {
            const int g = parts.gate;
            const double at = g >= 0 ? m_actuators[size_t(g)].position : 0;
            if (at < s.gateFrom || at > s.gateTo) {
                m_streamHeld[size_t(it->stream)] = true;
                raiseCrash(s.gateCrash);
                ++it;
                continue;
            }
        }
        if (back >= s.end) {
            emitEvent(s.endEvent.isEmpty() ? QStringLiteral("%1 passed").arg(s.name) : s.endEvent);
            it = m_objects.erase(it);
            continue;
        }
        ++it;
    }
    for (size_t i = 0; i < streams.size(); ++i) {
        const ModelObjects& s = streams[i];
        // After a long gap between two steps (a sleeping computer) arrivals long past
        // are dropped rather than all made at once.
        if (s.intervalMs > 0 && m_time >= uint64_t(s.firstMs)) {
            // Arrivals due by now: firstMs 1000, intervalMs 500 and time 3200 give 2200 / 500 + 1
            // = 5.
            const uint64_t due = (m_time - uint64_t(s.firstMs)) / uint64_t(s.intervalMs) + 1;
            if (due > uint64_t(m_spawned[i]) + kMaxArrivalsPerStep)
                m_spawned[i] = int(std::min<uint64_t>(due - kMaxArrivalsPerStep, uint64_t(INT32_MAX)));
        }
        // A count of 0 means no limit; with intervalMs 0 all remaining arrivals are due at once,
        // so only count and kMaxObjects end the loop. New objects start with their front at 0.
        while ((s.count == 0 || m_spawned[i] < s.count) && m_objects.size() < kMaxObjects
               && uint64_t(s.firstMs) + uint64_t(m_spawned[i]) * uint64_t(s.intervalMs) <= m_time) {
            m_objects.push_back({int(i), 0.0});
            ++m_spawned[i];
            emitEvent(QStringLiteral("arrival %1").arg(s.name));
        }
    }
    // Objects on their way keep the scene moving even when no actuator moved.
    m_moving = m_moving || !m_objects.empty();
}

uint32_t SceneModel::sensorWord(uint32_t userInputs) const
{
    // A press closes its input during [from, to) of model time.
    for (const Press& p : m_presses) {
        if (m_time >= p.from && m_time < p.to)
            userInputs |= bit(p.input);
    }
    uint32_t word = userInputs;
    for (size_t i = 0; i < m_description.sensors.size(); ++i) {
        const ModelSensor& s = m_description.sensors[i];
        bool on = false;
        switch (s.kind) {
        case ModelSensor::Kind::Button:
            on = userInputs & bit(s.input);
            break;
        case ModelSensor::Kind::Switch:
        case ModelSensor::Kind::Pulse: {
            const int a = m_sensorSource[i];
            if (a < 0)
                break;
            const ModelActuator& act = m_description.actuators[size_t(a)];
            double pos = m_actuators[size_t(a)].position;
            if (s.kind == ModelSensor::Kind::Switch) {
                // A rotor's angle is brought into [0, 360): -30 becomes 330 and 725 becomes 5.
                if (act.kind == ModelActuator::Kind::Rotor)
                    pos = pos - 360.0 * std::floor(pos / 360.0);
                on = pos >= s.from && pos <= s.to;
            } else {
                const double base = act.kind == ModelActuator::Kind::Carriage ? act.min : 0.0;
                // Pulses alternate every [every] units from the carriage's min, or from 0: with
                // every 10, position 25 gives 2 (off) and 35 gives 3 (on).
                on = int64_t(std::floor((pos - base) / s.every)) % 2 != 0;
            }
            break;
        }
        case ModelSensor::Kind::LightBarrier: {
            if (hasFault(ModelFault::Kind::Blind, s.input))
                break;
            const int stream = m_sensorSource[i];
            const double length = stream >= 0 ? m_description.objects[size_t(stream)].length : 0;
            for (const Object& o : m_objects)
                on = on || (o.stream == stream && o.x >= s.at && o.x - length <= s.at);
            break;
        }
        }
        // Blindness forces a sensor off before inversion, so a blind inverted sensor reads closed.
        if (hasFault(ModelFault::Kind::Blind, s.input) && s.kind != ModelSensor::Kind::LightBarrier)
            on = false;
        if (s.inverted)
            on = !on;
        word = on ? (word | bit(s.input)) : (word & ~bit(s.input));
    }
    return word;
}

uint32_t SceneModel::applyFaults(uint32_t word)
{
    // Faults apply in list order, so a later stuck fault on a port overrides an earlier one.
    for (const ModelFault& f : m_faults) {
        const uint32_t b = bit(f.port);
        switch (f.kind) {
        case ModelFault::Kind::StuckOpen:
            word &= ~b;
            break;
        case ModelFault::Kind::StuckClosed:
            word |= b;
            break;
        case ModelFault::Kind::Bounce: {
            // Ports of bounce faults must lie in 1 to 8, the entries of m_lastChange.
            const uint64_t since = m_time - m_lastChange[size_t(f.port - 1)];
            // For 20 ms after each true change the bit flips in 3 ms slices: since 0–2 flipped,
            // 3–5 true, 6–8 flipped, and so on up to 18–19 flipped. A change at model time 0 never
            // bounces.
            if (m_lastChange[size_t(f.port - 1)] > 0 && since < kBounceMs && (since / kBounceFlipMs) % 2 == 0)
                word ^= b;
            break;
        }
        default:
            break;
        }
    }
    return word;
}

int32_t SceneModel::analog(int channel, int32_t userValue) const
{
    for (const ModelAnalog& a : m_description.analog) {
        if (a.channel != channel || a.kind != ModelAnalog::Kind::Potentiometer)
            continue;
        const int i = m_description.actuatorIndex(a.actuator);
        // An actuator that is not found ends the search, and the user's value is read.
        if (i < 0)
            break;
        const ModelActuator& act = m_description.actuators[size_t(i)];
        // The first potentiometer on the channel maps position linearly from [min, max] to [low,
        // high], rounded: min 0, max 100, position 25, low 0 and high 1023 give 255.75, read as
        // 256.
        const double share = (m_actuators[size_t(i)].position - act.min) / (act.max - act.min);
        return int32_t(std::lround(a.low + share * (a.high - a.low)));
    }
    return userValue;
}

bool SceneModel::hasFault(ModelFault::Kind kind, int port) const
{
    return std::any_of(m_faults.begin(), m_faults.end(),
                       [&](const ModelFault& f) { return f.kind == kind && f.port == port; });
}

void SceneModel::addFault(const ModelFault& fault)
{
    // Equal faults are kept only once; an input fault marks its port as driven and watched.
    if (std::find(m_faults.begin(), m_faults.end(), fault) == m_faults.end())
        m_faults.push_back(fault);
    if (fault.onInput()) {
        m_driven |= bit(fault.port);
        m_watched |= bit(fault.port);
    }
}

void SceneModel::removeFault(const ModelFault& fault)
{
    std::vector<ModelFault> rest;
    for (const ModelFault& f : m_faults) {
        if (!(f == fault))
            rest.push_back(f);
    }
    // The masks are rebuilt because a bit may also belong to a sensor or to another fault; every
    // fault equal to [fault] is removed.
    clearFaults();
    for (const ModelFault& f : rest)
        addFault(f);
}

void SceneModel::clearFaults()
{
    m_faults.clear();
    m_driven = 0;
    m_watched = 0;
    // Every sensor's input is watched, but a button's bit stays the user's and is not driven.
    for (const ModelSensor& s : m_description.sensors) {
        m_watched |= bit(s.input);
        if (s.kind != ModelSensor::Kind::Button)
            m_driven |= bit(s.input);
    }
}

void SceneModel::addPress(int input, uint64_t fromMs, uint64_t toMs)
{
    // Only inputs 1 to 8 and spans of some length are kept; presses outlive resets.
    if (input >= 1 && input <= 8 && toMs > fromMs)
        m_presses.push_back({input, fromMs, toMs});
}

void SceneModel::setTrace(trace::TraceSink* sink)
{
    m_trace = sink;
    // The inputs that the scene holds already are its own.
    if (m_trace && (m_word & 0xFFu) != 0)
        explainInputs(m_word & 0xFFu);
}

void SceneModel::explainInputs(uint32_t changed) const
{
    // A change is explained first by an input fault, then by a sensor that is not a button, then
    // by any press on the input, whatever its span.
    for (int n = 1; n <= 8; ++n) {
        if (!(changed & bit(n)))
            continue;
        const auto fault = std::find_if(m_faults.begin(), m_faults.end(),
                                        [n](const ModelFault& f) { return f.onInput() && f.port == n; });
        if (fault != m_faults.end()) {
            m_trace->inputCause(n, {trace::Cause::Fault, -1, fault->text()});
            continue;
        }
        const auto sensor = std::find_if(m_description.sensors.begin(), m_description.sensors.end(),
                                         [n](const ModelSensor& s) { return s.input == n; });
        if (sensor != m_description.sensors.end() && sensor->kind != ModelSensor::Kind::Button) {
            m_trace->inputCause(n, {trace::Cause::Sensor, -1, sensor->name});
            continue;
        }
        const bool pressed =
            std::any_of(m_presses.begin(), m_presses.end(), [n](const Press& p) { return p.input == n; });
        if (pressed)
            m_trace->inputCause(n, {trace::Cause::Press, -1, QStringLiteral("E%1").arg(n)});
        // Otherwise the user's own input changed, and whoever changed it said why.
    }
}

void SceneModel::emitEvent(const QString& text)
{
    if (m_listener)
        m_listener(m_time, text);
}

void SceneModel::raiseCrash(const QString& text)
{
    // Only the latest crash text is kept; events and the trace get each one.
    m_crash = text;
    emitEvent(QStringLiteral("crash ") + text);
    if (m_trace)
        m_trace->mark(trace::Marker::Crash, -1, text);
}

}  // namespace kelvor::simulation
