// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface_layer.h"

#include "driver/driver.h"

namespace kelvor {

InterfaceLayer::InterfaceLayer(InterfaceBlock& block, MotorTable& motorZustand, Platform platform)
    : m_block(block)
    , m_motorZustand(motorZustand)
    , m_platform(platform)
    , m_lossCount(driver::driverOf(block).lossCount())
{
}

void InterfaceLayer::setTrace(trace::TraceSink* sink)
{
    m_trace = sink;
    m_motorCauses = {};
    m_tracedMotors.fill(0xFF);
    m_tracedInputs = ~0u;
    m_tracedAnalog.fill(INT32_MIN);
}

void InterfaceLayer::traceMotor(uint32_t motor, uint32_t code)
{
    if (motor - 1 > 3u)
        return;
    MotorCause& cause = m_motorCauses[motor];
    if (m_tracedMotors[motor] != code) [[unlikely]] {
        m_tracedMotors[motor] = uint8_t(code);
        m_trace->motorSent(int(motor), uint8_t(code), {cause.kind, cause.line, QString()});
    }
    cause.kind = trace::Cause::None;  // used up
}

void InterfaceLayer::traceInputs(int32_t word)
{
    if (uint32_t(word) == m_tracedInputs || word == IF_ERROR)
        return;
    m_tracedInputs = uint32_t(word);
    m_trace->inputsRead(uint32_t(word));
}

void InterfaceLayer::checkLoss()
{
    const uint64_t count = driver::driverOf(m_block).lossCount();
    if (count == m_lossCount)
        return;
    m_lossCount = count;
    m_boxLost = true;
    for (size_t motor = 1; motor < m_motorZustand.size(); ++motor)
        m_motorZustand[motor] = 0;
    if (m_trace) {
        m_trace->mark(trace::Marker::Lost, -1, lossReason());
        m_motorCauses = {};
        m_tracedMotors.fill(0);  // the trace has them stopped
    }
    if (m_observer)
        m_observer->interfaceLost(lossReason());
    for (const auto& listener : m_lossListeners)
        listener();
}

QString InterfaceLayer::lossReason() const
{
    return driver::driverOf(m_block).lossReason();
}

int32_t InterfaceLayer::IfOpen(const QString& port)
{
    // The driver takes 8-bit text; characters outside Latin-1 cannot name a port.
    const QByteArray name = port.toLatin1();
    const int32_t result = OpenInterface(&m_block, name.constData());
    if (result != IF_ERROR) {
        m_boxLost = false;
        ++m_openings;
    }
    if (m_observer)
        m_observer->interfaceOpened(port, result != IF_ERROR);
    return result;
}

InterfaceLayer::OpenResult InterfaceLayer::open(const QString& port)
{
    OpenResult opened;
    opened.result = IfOpen(port);
    if (!opened.ok())
        opened.reason = driver::driverOf(m_block).failureReason();
    return opened;
}

void InterfaceLayer::IfClose()
{
    CloseInterface(&m_block);
    if (m_observer)
        m_observer->interfaceClosed();
}

int32_t InterfaceLayer::IfGetInputs()
{
    const int32_t word = GetInputs(&m_block);
    m_lastInputs = word;
    if (m_trace)
        traceInputs(word);
    checkLoss();
    m_platform.pump->processEvents();
    return word;
}

int32_t InterfaceLayer::IfGetAnalog(int32_t channel)
{
    const int32_t value = GetAnalog(&m_block, channel);
    if (channel == 0 || channel == 1)
        m_lastAnalog[channel] = value;
    if (m_trace && value != IF_ERROR && (channel == 0 || channel == 1) && m_tracedAnalog[size_t(channel)] != value) {
        m_tracedAnalog[size_t(channel)] = value;
        m_trace->analogRead(channel, value);
    }
    checkLoss();
    m_platform.pump->processEvents();
    return value;
}

bool InterfaceLayer::isOpen() const
{
    return driver::driverOf(m_block).isOpen();
}

void InterfaceLayer::holdWorld(bool hold)
{
    if (hold == (m_held != WorldHold::None))
        return;
    if (hold) {
        if (driver::driverOf(m_block).holdTime(true)) {
            m_held = WorldHold::Time;
            return;
        }
        m_held = WorldHold::Motors;
        if (isOpen())
            IfClearMotors();
        return;
    }
    const WorldHold was = m_held;
    m_held = WorldHold::None;
    if (was == WorldHold::Time) {
        driver::driverOf(m_block).holdTime(false);
    } else if (isOpen()) {
        for (uint32_t n = 1; n <= 4; ++n)
            IfSetMotor(n, m_motorZustand[n]);
    }
}

void InterfaceLayer::IfSetMotor(uint32_t motor, uint32_t code)
{
    // A real box held for a pause gets 0 whatever is sent; MotorZustand is kept.
    if (m_held == WorldHold::Motors)
        code = 0;
    SetMotor(&m_block, int32_t(motor), int32_t(code));
    if (m_trace)
        traceMotor(motor, code);
    if (m_observer)
        m_observer->motorSet(motor, code);
    checkLoss();
}

void InterfaceLayer::IfClearMotors()
{
    ClearMotors(&m_block);
    if (m_trace) {
        for (uint32_t motor = 1; motor <= 4; ++motor)
            traceMotor(motor, 0);
    }
    if (m_observer)
        m_observer->motorsCleared();
    checkLoss();
}

void InterfaceLayer::IfWait(uint32_t ms)
{
    if (m_observer)
        m_observer->waitStarted(ms);
    const uint32_t start = m_platform.clock->tickCount();
    for (;;) {
        m_platform.pump->processEvents();
        m_lastInputs = GetInputs(&m_block);
        if (m_trace)
            traceInputs(m_lastInputs);
        checkLoss();
        const uint32_t elapsed = m_platform.clock->tickCount() - start;  // modulo 2^32
        if (elapsed > ms)
            return;
        if (m_platform.escape->escapePressed() || m_waitsCancelled)
            return;
        // Block until an event arrives or the wait could be over; the pump decides how
        // often the inputs are polled meanwhile. The step stays below 2^31 so that a
        // wait that only Escape can end still lets virtual time move on.
        const uint32_t remaining = ms - elapsed;
        m_platform.pump->idle(remaining >= 0x7FFFFFFFu ? 0x7FFFFFFFu : remaining + 1);
    }
}

bool InterfaceLayer::IfEscape(int32_t input)
{
    bool result = m_platform.escape->escapePressed();
    if (input > 0 && GetInput(&m_block, input) == -1)
        result = true;
    checkLoss();
    m_platform.pump->processEvents();
    return result;
}

void InterfaceLayer::motor_setzen(uint8_t motor, uint8_t code)
{
    m_motorZustand[motor] = code;
    IfSetMotor(motor, code);
}

bool InterfaceLayer::eingang_gesetzt(uint8_t input)
{
    int32_t word = IfGetInputs();
    // An open box that missed one answer is asked once more: a second miss in a row
    // loses the box (which ends a running program), so a program never takes a single
    // failed reading of a box in use for its inputs. A box that was never opened
    // answers IF_ERROR as before, and its inputs test as set.
    if (word == IF_ERROR && !m_boxLost && driver::driverOf(m_block).isOpen())
        word = IfGetInputs();
    // Numbers beyond the mask table test as not set instead of reading past it.
    const uint32_t mask = input < EingangMaske.size() ? EingangMaske[input] : 0;
    return (uint32_t(word) & 0xFFu & mask) != 0;
}

void InterfaceLayer::lautsprecher(uint16_t divisor)
{
    m_platform.sound->setTone(divisor);
}

}  // namespace kelvor
