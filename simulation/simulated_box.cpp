// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_box.h"

#include "driver/box.h"
#include "driver/interface_driver.h"
#include "scene_model.h"

#include <algorithm>

namespace kelvor::simulation {

// Without a clock, the steady millisecond clock is used; equal box and scene bases make scene time
// start at box time.
SimulatedBox::SimulatedBox(Clock clock)
    : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = driver::steadyMilliseconds;
    m_boxBase = now();
    m_sceneBase = m_boxBase;
}

SimulatedBox::~SimulatedBox() = default;

void SimulatedBox::setTrace(trace::TraceSink* sink)
{
    m_trace = sink;
    if (m_model)
        m_model->setTrace(sink);
}

void SimulatedBox::setModel(std::unique_ptr<SceneModel> model)
{
    m_model = std::move(model);
    if (m_model) {
        m_model->setTrace(m_trace);
        // The new scene starts at the current scene time, and user-kind analog channels take their
        // description's values.
        m_model->reset(sceneNow());
        for (const ModelAnalog& a : m_model->description().analog) {
            if (a.kind == ModelAnalog::Kind::User)
                m_analog[size_t(a.channel)] = a.value;
        }
    }
    changed();
}

uint64_t SimulatedBox::now() const
{
    // Box time leaves out every held span and stands still while held: clock 10000, held since
    // 9000 and 2000 ms held before give 7000.
    return (m_heldSince ? *m_heldSince : m_clock()) - m_heldTotal;
}

void SimulatedBox::holdTime(bool hold)
{
    if (hold == timeHeld())
        return;
    if (hold) {
        step();  // the scene stands where it is now
        m_heldSince = m_clock();
    } else {
        const uint64_t t = m_clock();
        if (t > *m_heldSince)  // a clock that went back held nothing
            m_heldTotal += t - *m_heldSince;
        m_heldSince.reset();
    }
    changed();
}

uint64_t SimulatedBox::sceneNow() const
{
    const uint64_t t = now();
    // Scene time runs from the last rebase at m_sceneRate times box time and stands still while
    // waiting: sceneBase 2000, boxBase 5000, rate 2 and box time 5300 give 2600.
    if (m_sceneWaiting || t <= m_boxBase)
        return m_sceneBase;
    return m_sceneBase + uint64_t(double(t - m_boxBase) * m_sceneRate);
}

void SimulatedBox::rebaseScene()
{
    // The scene time must be read before m_boxBase moves, since sceneNow uses the old bases.
    m_sceneBase = sceneNow();
    m_boxBase = now();
}

void SimulatedBox::setSceneRate(double rate)
{
    rate = std::clamp(rate, kMinSceneRate, kMaxSceneRate);
    if (rate == m_sceneRate)
        return;
    step();  // the time so far at the old rate
    rebaseScene();
    m_sceneRate = rate;
}

void SimulatedBox::setSceneWaiting(bool wait)
{
    if (wait == m_sceneWaiting)
        return;
    // As with a rate change, the time so far is stepped under the old state before the bases move.
    step();
    rebaseScene();
    m_sceneWaiting = wait;
}

bool SimulatedBox::motorsTurn() const
{
    for (int m = 1; m <= 4; ++m) {
        if (motorOutput(m) != 0)
            return true;
    }
    return false;
}

void SimulatedBox::resetModel()
{
    if (!m_model)
        return;
    m_model->reset(sceneNow());
    changed();
}

void SimulatedBox::stepModel()
{
    step();
}

void SimulatedBox::step()
{
    if (!m_model)
        return;
    if (m_sceneWaiting && motorsTurn()) {
        rebaseScene();
        m_sceneWaiting = false;
    }
    const uint32_t before = m_model->inputs();
    // The watchdog runs out at box time [boxEnd]; the scene learns it on its own clock.
    uint64_t outputsEnd = 0;
    if (m_fed) {
        // Box time maps to scene time as in sceneNow: boxBase 5000, sceneBase 2000, rate 2 and a
        // watchdog end at box time 5300 give 2600.
        const uint64_t boxEnd = m_lastContact + kWatchdogMs;
        outputsEnd = boxEnd <= m_boxBase ? m_sceneBase
                                         : m_sceneBase + uint64_t(double(boxEnd - m_boxBase) * m_sceneRate);
    }
    // A box that was never contacted drives nothing.
    std::array<uint8_t, 4> outputs{};
    if (m_fed)
        outputs = m_motors;
    m_model->advance(sceneNow(), outputs, outputsEnd, m_inputs);
    // Listeners hear of a step only when it changed the reported inputs.
    if (m_model->inputs() != before)
        changed();
}

uint32_t SimulatedBox::reportedInputs() const
{
    return m_model ? m_model->inputs() : m_inputs;
}

int32_t SimulatedBox::reportedAnalog(int channel) const
{
    return m_model ? m_model->analog(channel, analog(channel)) : analog(channel);
}

void SimulatedBox::setInputs(uint32_t word)
{
    // Setting inputs by hand drops any sequence; the step before runs the time so far with the old
    // word, and the one after lets the sensors see the new one.
    m_sequence.clear();
    m_sequenceNext = 0;
    if (word == m_inputs)
        return;
    step();
    m_inputs = word;
    step();
    changed();
}

void SimulatedBox::setInput(int input, bool closed)
{
    if (input < 1 || input > 16)
        return;
    const uint32_t mask = 1u << (input - 1);
    // Only an actual change of inputs 1 to 8 is told to the trace, as a click.
    if (m_trace && input <= 8 && ((m_inputs & mask) != 0) != closed)
        m_trace->inputCause(input, {trace::Cause::Click, -1, QString()});
    setInputs(closed ? (m_inputs | mask) : (m_inputs & ~mask));
}

void SimulatedBox::setInputSequence(std::vector<uint32_t> words)
{
    m_sequence = std::move(words);
    m_sequenceNext = 0;
    // The first word applies at once; readInputs then takes the words in turn, starting from the
    // first.
    if (!m_sequence.empty())
        m_inputs = m_sequence.front();
    changed();
}

void SimulatedBox::setAnalog(int channel, int32_t value)
{
    if (channel < 0 || channel > 1 || m_analog[channel] == value)
        return;
    m_analog[channel] = value;
    changed();
}

int32_t SimulatedBox::analog(int channel) const
{
    return channel >= 0 && channel <= 1 ? m_analog[channel] : 0;
}

uint8_t SimulatedBox::motorCommand(int motor) const
{
    return motor >= 1 && motor <= 4 ? m_motors[motor - 1] : 0;
}

uint8_t SimulatedBox::motorOutput(int motor) const
{
    // With no contact for more than kWatchdogMs of box time the motors stand, whatever was
    // commanded.
    if (!m_fed || now() - m_lastContact > kWatchdogMs)
        return 0;
    return motorCommand(motor);
}

bool SimulatedBox::connect()
{
    if (m_open)
        return false;
    // Time before connecting is stepped while the box is closed; touching starts the watchdog.
    step();
    m_open = true;
    touch();
    changed();
    return true;
}

void SimulatedBox::disconnect()
{
    if (!m_open)
        return;
    step();
    m_open = false;
    // Closing the box lets held time run again.
    holdTime(false);
    changed();
}

int32_t SimulatedBox::readInputs()
{
    if (!m_open)
        return IF_ERROR;
    // Each read takes the next sequence word, if any, before stepping, so the scene sees it.
    if (m_sequenceNext < m_sequence.size()) {
        const uint32_t word = m_sequence[m_sequenceNext++];
        if (word != m_inputs) {
            m_inputs = word;
            changed();
        }
    }
    step();
    touch();
    return int32_t(reportedInputs());
}

int32_t SimulatedBox::readAnalog(int32_t channel)
{
    if (!m_open)
        return 0;
    step();
    touch();
    return reportedAnalog(channel);
}

void SimulatedBox::writeMotor(int32_t motor, int32_t code)
{
    if (!m_open || motor < 1 || motor > 4 || code < 0 || code > 2)
        return;
    // Even a repeated command steps the scene and feeds the watchdog before the early return.
    step();
    touch();
    if (m_motors[motor - 1] == code)
        return;
    m_motors[motor - 1] = uint8_t(code);
    if (m_sceneWaiting && code != 0)
        setSceneWaiting(false);  // a turning motor starts the scene's clock
    changed();
}

void SimulatedBox::writeAllOff()
{
    if (!m_open)
        return;
    step();
    touch();
    if (m_motors == std::array<uint8_t, 4>{})
        return;
    m_motors = {};
    changed();
}

void SimulatedBox::touch()
{
    m_lastContact = now();
    m_fed = true;
}

void SimulatedBox::changed()
{
    if (m_listener)
        m_listener();
}

}  // namespace kelvor::simulation
