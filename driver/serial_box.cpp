// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_box.h"

#include "interface_driver.h"

namespace kelvor::driver {

// Speaks the protocol of one interface box over a SerialLine. open() makes the line and probes it.
// Reads go through exchange(), which first collects the answers still owed for earlier motor
// frames and checks that no extra byte waits, then sends one frame with the current motor byte and
// reads the reply. Motor calls go through sendMotors(), which writes without waiting and queues
// when each answer is due. Faults pass through missed(), resync() and lose(); lose() closes the
// line, and from then on every call finds m_line null and returns at once.
std::unique_ptr<SerialBox> SerialBox::open(const QString& devicePath, OpenFailure* failure, QString* error,
                                           Options options)
{
    OpenFailure why = OpenFailure::None;
    std::unique_ptr<SerialLine> line = openSerialLine(devicePath, &why, error);
    // [failure] is written on success too, as None.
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
    , m_now(std::move(options.deadlineClock))
    , m_observer(options.observer)
{
    if (!m_clock)
        m_clock = steadyMilliseconds;
    if (!m_now)
        m_now = [] { return SteadyClock::now(); };
    // Should the process end with the box open, its last frame stops every motor.
    const Frame allOff = encodeFrame(SerialCommand::Inputs, 0);
    m_line->setFinalBytes(allOff.bytes.data(), allOff.length);
}

SerialBox::~SerialBox()
{
    close();
}

bool SerialBox::probe()
{
    // All codes are zero, so every probe frame carries every motor off.
    m_codes = {};
    m_probing = true;
    bool found = false;
    // m_line is rechecked on each try because an exchange that hits a hang-up closes the line.
    for (int attempt = 0; attempt < kProbeTries && m_line && !found; ++attempt) {
        Reply reply;
        if (!exchange(SerialCommand::Inputs, &reply))
            continue;
        uint8_t extra = 0;
        size_t got = 0;
        // A second byte within kProbeSurplusWait means an echo or a loop-back, not a box. The
        // probe succeeds only when none comes and the line is still open.
        m_line->read(&extra, 1, &got, m_now() + kProbeSurplusWait);
        if (got == 0 && m_line) {
            found = true;
            break;
        }
        report(SerialEvent::SurplusAnswer);
        resync();
    }
    m_probing = false;
    // Time-outs counted during the probe must not count toward losing the box once it is open.
    m_silentAnswers = 0;
    return found;
}

void SerialBox::close()
{
    if (!m_line)
        return;
    // Every motor off is the last frame the box gets from us.
    if (m_sentMotors != 0 || motorByte() != 0)
        clearMotors();
    // Its answer shows that the box took it before the port goes.
    collectPending(true);
    if (m_line) {
        m_line->close();
        m_line.reset();
    }
}

int32_t SerialBox::inputs()
{
    Reply reply;
    if (!exchange(SerialCommand::Inputs, &reply))
        return IF_ERROR;
    // Only the low eight bits carry inputs E1 to E8.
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
    // The first frame is always sent, and so is a changed byte. For an unchanged byte, a frame 5
    // ms after the last one is skipped, and one 20 ms or more after it is sent again.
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
    if (!m_line)
        return false;
    // An exchange must start in step: owed answers collected and no stray byte waiting. Otherwise
    // the line is drained and this read fails, so later replies are not shifted.
    if (!collectPending(true) || !checkNoSurplus()) {
        resync();
        return false;
    }
    const auto deadline = m_now() + kExchangeTimeout;
    if (!send(encodeFrame(command, motorByte()), deadline))
        return false;
    const CommandInfo info = *commandInfo(uint8_t(command));
    uint8_t bytes[kMaxReplyLength];
    size_t got = 0;
    // The reply length is fixed per command, and the read shares its deadline with the send.
    const SerialLine::Result result = m_line->read(bytes, info.replyLength, &got, deadline);
    if (result == SerialLine::Result::Lost) {
        lose(LossCause::HungUp);
        return false;
    }
    if (result != SerialLine::Result::Ok) {
        missed(got);
        resync();
        return false;
    }
    answered();
    // A byte after a full reply means the answers are out of step, so this reply is not trusted.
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
    // Without waiting, this takes only the answers that are already in, and fails only for one
    // that is overdue.
    if (!collectPending(false))
        resync();
    // The collection or the resync may have lost the line.
    if (!m_line)
        return;
    const auto now = m_now();
    // A due time is queued only when the frame was written, so no answer is expected for a failed
    // write.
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
        // The default time point, the steady clock's epoch, lies in the past, so without [wait]
        // the read only takes what has already arrived.
        const SerialLine::Result result = m_line->read(&answer, 1, &got, wait ? due : SteadyClock::time_point{});
        if (got == 1) {
            m_pendingDue.pop_front();
            answered();
            continue;
        }
        if (result == SerialLine::Result::Lost) {
            lose(LossCause::HungUp);
            return false;
        }
        // The answer is missing but not yet overdue, so it stays queued for a later call.
        if (m_now() < due)
            return true;  // not due yet
        m_pendingDue.pop_front();
        missed(0);
        return false;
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
    // The second byte of the frame is stored as the motor byte last sent. setMotor() compares
    // against it to decide whether a frame is due, and close() checks it to decide whether to send
    // every motor off.
    m_sentMotors = frame.bytes[1];
    m_lastFrameMs = m_clock();
    return true;
}

bool SerialBox::checkNoSurplus()
{
    if (!m_line)
        return false;
    uint8_t extra = 0;
    size_t got = 0;
    const SerialLine::Result result = m_line->read(&extra, 1, &got, SteadyClock::time_point{});
    if (result == SerialLine::Result::Lost) {
        lose(LossCause::HungUp);
        return false;
    }
    if (got != 0)
        report(SerialEvent::SurplusAnswer);
    // Any stray byte fails the check; resync() then drains the rest.
    return got == 0;
}

void SerialBox::resync()
{
    m_pendingDue.clear();
    if (!m_line)
        return;
    // Drains until the line stays quiet for kResyncQuiet, or kResyncLimit passes. Queued due times
    // are cleared first, because drained answers will never be collected.
    m_line->drain(kResyncQuiet, m_now() + kResyncLimit);
    report(SerialEvent::Resync);
}

void SerialBox::handle(SerialLine::Result result)
{
    // Results other than Lost and TimedOut only make the send fail.
    if (result == SerialLine::Result::Lost)
        lose(LossCause::HungUp);
    else if (result == SerialLine::Result::TimedOut)
        resync();
}

void SerialBox::missed(size_t got)
{
    if (got > 0) {
        // The box is there, only the answer is broken.
        report(SerialEvent::ShortAnswer);
        m_silentAnswers = 0;
        return;
    }
    report(SerialEvent::Timeout);
    // Two answers in a row with no byte at all lose the box. Any answer, even a short one, resets
    // the count, and during the probe nothing is lost.
    if (++m_silentAnswers >= kLostAfterTimeouts && !m_probing)
        lose(LossCause::NoAnswer);
}

void SerialBox::lose(LossCause cause)
{
    // Only the first cause is kept, so Lost is reported once per box.
    if (m_lossCause != LossCause::None)
        return;
    m_lossCause = cause;
    m_pendingDue.clear();
    if (m_line) {
        // A box that only stopped answering may still hear: every motor off.
        if (cause == LossCause::NoAnswer) {
            const Frame allOff = encodeFrame(SerialCommand::Inputs, 0);
            // The result is not checked: the line is closed either way.
            m_line->write(allOff.bytes.data(), allOff.length, m_now() + kExchangeTimeout);
        }
        m_line->close();
        m_line.reset();
    }
    report(SerialEvent::Lost);
}

void SerialBox::report(SerialEvent event)
{
    if (m_observer)
        m_observer->serialEvent(event);
}

}  // namespace kelvor::driver
