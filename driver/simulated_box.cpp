// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "simulated_box.h"

#include "box.h"
#include "interface_driver.h"

namespace kelvor::driver {

SimulatedBox::SimulatedBox(Clock clock)
    : m_clock(std::move(clock))
{
    // A null clock falls back to steadyMilliseconds, so m_clock is always callable afterwards.
    if (!m_clock)
        m_clock = steadyMilliseconds;
}

void SimulatedBox::setInputs(uint32_t word)
{
    // A single word replaces any pending sequence. The listener hears only of a real change.
    m_sequence.clear();
    m_sequenceNext = 0;
    if (word == m_inputs)
        return;
    m_inputs = word;
    changed();
}

void SimulatedBox::setInput(int input, bool closed)
{
    // Inputs outside 1–16 are ignored. Input 3 gives mask 0x4. This goes through setInputs(), so
    // it also drops a sequence.
    if (input < 1 || input > 16)
        return;
    const uint32_t mask = 1u << (input - 1);
    setInputs(closed ? (m_inputs | mask) : (m_inputs & ~mask));
}

void SimulatedBox::setInputSequence(std::vector<uint32_t> words)
{
    // The first word shows at once, but m_sequenceNext stays 0, so the first readInputs() returns
    // it again. An empty vector leaves the inputs as they are, yet the listener is still called.
    m_sequence = std::move(words);
    m_sequenceNext = 0;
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
    // The output is 0 before the first contact, and again once more than kWatchdogMs have passed
    // since the last one. Exactly kWatchdogMs still counts as in contact.
    if (!m_fed || m_clock() - m_lastContact > kWatchdogMs)
        return 0;
    return motorCommand(motor);
}

bool SimulatedBox::connect()
{
    // A second connect() fails. touch() starts the contact window.
    if (m_open)
        return false;
    m_open = true;
    touch();
    changed();
    return true;
}

void SimulatedBox::disconnect()
{
    if (!m_open)
        return;
    m_open = false;
    changed();
}

int32_t SimulatedBox::readInputs()
{
    // Each read advances the sequence one word. After the last word, that word stays.
    if (!m_open)
        return IF_ERROR;
    touch();
    if (m_sequenceNext < m_sequence.size()) {
        const uint32_t word = m_sequence[m_sequenceNext++];
        if (word != m_inputs) {
            m_inputs = word;
            changed();
        }
    }
    return int32_t(m_inputs);
}

int32_t SimulatedBox::readAnalog(int32_t channel)
{
    // A closed box and a channel outside 0–1 both read 0.
    if (!m_open)
        return 0;
    touch();
    return analog(channel);
}

void SimulatedBox::writeMotor(int32_t motor, int32_t code)
{
    // Invalid arguments leave the box untouched. A valid command that repeats the current code
    // still feeds the contact window.
    if (!m_open || motor < 1 || motor > 4 || code < 0 || code > 2)
        return;
    touch();
    if (m_motors[motor - 1] == code)
        return;
    m_motors[motor - 1] = uint8_t(code);
    changed();
}

void SimulatedBox::writeAllOff()
{
    if (!m_open)
        return;
    // The contact window is fed even when every motor is already off.
    touch();
    if (m_motors == std::array<uint8_t, 4>{})
        return;
    m_motors = {};
    changed();
}

void SimulatedBox::touch()
{
    m_lastContact = m_clock();
    m_fed = true;
}

void SimulatedBox::changed()
{
    if (m_listener)
        m_listener();
}

}  // namespace kelvor::driver
