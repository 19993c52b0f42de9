// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_box.h"

#include "driver.h"
#include "interface_driver.h"

namespace kelvor::driver {

namespace {

// How long the probe listens after the one expected byte: an echoing device or a
// loop-back plug answers a two-byte frame with two bytes, the second one about a
// byte time later at 9600 baud.
constexpr std::chrono::milliseconds kProbeSurplusWait{3};

}  // namespace

std::unique_ptr<SerialBox> SerialBox::open(const QString& devicePath, OpenFailure* failure, QString* error,
                                           Options options)
{
    OpenFailure why = OpenFailure::None;
    std::unique_ptr<SerialLine> line = openSerialLine(devicePath, &why, error);
    if (failure)
        *failure = why;
    if (!line)
        return nullptr;
    auto box = std::make_unique<SerialBox>(std::move(line), std::move(options));
    if (!box->probe()) {
        box->close();
        if (failure)
            *failure = OpenFailure::NoAnswer;
        if (error)
            *error = QStringLiteral("An %1 antwortet kein Interface.").arg(devicePath);
        return nullptr;
    }
    return box;
}

SerialBox::SerialBox(std::unique_ptr<SerialLine> line, Options options)
    : m_line(std::move(line))
    , m_clock(std::move(options.clock))
{
    if (!m_clock)
        m_clock = steadyMilliseconds;
}

SerialBox::~SerialBox()
{
    if (m_line)
        m_line->close();
}

bool SerialBox::probe()
{
    m_codes = {};
    for (int attempt = 0; attempt < kProbeTries && m_line; ++attempt) {
        Reply reply;
        if (!exchangeWithin(SerialCommand::Inputs, &reply, kProbeTimeout))
            continue;
        uint8_t extra = 0;
        size_t got = 0;
        m_line->read(&extra, 1, &got, SteadyClock::now() + kProbeSurplusWait);
        if (got == 0 && m_line)
            return true;
        resync();
    }
    return false;
}

void SerialBox::close()
{
    if (!m_line)
        return;
    // The answer to the last motor frame shows that the box took it (after
    // ClearMotors: all motors off) before the port goes.
    collectPending(true);
    m_line->close();
    m_line.reset();
}

int32_t SerialBox::inputs()
{
    Reply reply;
    if (!exchange(SerialCommand::Inputs, &reply))
        return IF_ERROR;
    return int32_t(reply.inputs & 0xFF);
}

int32_t SerialBox::analog(int32_t channel)
{
    Reply reply;
    if (!exchange(analogCommand(channel), &reply))
        return IF_ERROR;
    return reply.analog;
}

void SerialBox::setMotor(int32_t motor, int32_t code)
{
    if (motor < 1 || motor > 4 || code < 0 || code > 2)
        return;
    m_codes[size_t(motor - 1)] = uint8_t(code);
    const bool due = !m_sentAny || motorByte() != m_sentMotors || m_clock() - m_lastFrameMs >= kResendAfterMs;
    if (due)
        sendMotors();
}

void SerialBox::clearMotors()
{
    m_codes = {};
    sendMotors();
}

uint8_t SerialBox::motorByte() const
{
    return driver::motorByte(m_codes.data());
}

bool SerialBox::exchange(SerialCommand command, Reply* reply)
{
    return exchangeWithin(command, reply, kExchangeTimeout);
}

bool SerialBox::exchangeWithin(SerialCommand command, Reply* reply, std::chrono::milliseconds timeout)
{
    if (!m_line)
        return false;
    if (!collectPending(true) || !checkNoSurplus()) {
        resync();
        return false;
    }
    const auto deadline = SteadyClock::now() + timeout;
    if (!send(encodeFrame(command, motorByte()), deadline))
        return false;
    const CommandInfo info = *commandInfo(uint8_t(command));
    uint8_t bytes[kMaxReplyLength];
    size_t got = 0;
    const SerialLine::Result result = m_line->read(bytes, info.replyLength, &got, deadline);
    if (result != SerialLine::Result::Ok) {
        handle(result);
        return false;
    }
    if (!checkNoSurplus()) {
        resync();
        return false;
    }
    if (reply)
        *reply = decodeReply(command, bytes);
    return true;
}

void SerialBox::sendMotors()
{
    if (!m_line)
        return;
    if (!collectPending(false))
        resync();
    const auto now = SteadyClock::now();
    if (send(encodeFrame(SerialCommand::Inputs, motorByte()), now + kExchangeTimeout))
        m_pendingDue.push_back(now + kExchangeTimeout);
}

bool SerialBox::collectPending(bool wait)
{
    // Each motor frame is a C1 frame, answered by one byte.
    while (m_line && !m_pendingDue.empty()) {
        const auto due = m_pendingDue.front();
        uint8_t answer = 0;
        size_t got = 0;
        const SerialLine::Result result = m_line->read(&answer, 1, &got, wait ? due : SteadyClock::time_point{});
        if (got == 1) {
            m_pendingDue.pop_front();
            continue;
        }
        if (result == SerialLine::Result::Lost) {
            handle(result);
            return false;
        }
        return SteadyClock::now() < due;
    }
    return m_line != nullptr;
}

bool SerialBox::send(const Frame& frame, SteadyClock::time_point deadline)
{
    const SerialLine::Result result = m_line->write(frame.bytes.data(), frame.length, deadline);
    if (result != SerialLine::Result::Ok) {
        handle(result);
        return false;
    }
    m_sentAny = true;
    m_sentMotors = frame.bytes[1];
    m_lastFrameMs = m_clock();
    return true;
}

bool SerialBox::checkNoSurplus()
{
    uint8_t extra = 0;
    size_t got = 0;
    const SerialLine::Result result = m_line->read(&extra, 1, &got, SteadyClock::time_point{});
    if (result == SerialLine::Result::Lost) {
        handle(result);
        return false;
    }
    return got == 0;
}

void SerialBox::resync()
{
    m_pendingDue.clear();
    if (m_line)
        m_line->drain(kResyncQuiet, SteadyClock::now() + kResyncLimit);
}

void SerialBox::handle(SerialLine::Result result)
{
    if (result == SerialLine::Result::Lost) {
        m_pendingDue.clear();
        if (m_line)
            m_line->close();
        m_line.reset();
    } else if (result == SerialLine::Result::TimedOut) {
        resync();
    }
}

std::unique_ptr<Box> openSerialBox(const QString& devicePath, QString* error, OpenFailure* failure)
{
    return SerialBox::open(devicePath, failure, error);
}

}  // namespace kelvor::driver
