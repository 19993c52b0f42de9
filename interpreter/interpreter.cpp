// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "interpreter_impl.h"

namespace kelvor {

using detail::Decoded;
using detail::Exec;
using detail::Op;

namespace {

// Events are served at loop ends at most this often (milliseconds of run time).
constexpr uint32_t kPumpPeriodMs = 10;
constexpr uint32_t kMaxPollInterval = 1u << 16;

}  // namespace

Interpreter::Interpreter(RunState& state, InterfaceLayer& layer, ProgramSource& source, ProtocolSink& protocol,
                         InterpreterHost& host)
    : d(std::make_unique<Impl>(state, layer, source, protocol, host))
{
}

Interpreter::~Interpreter() = default;

void Interpreter::interpret()
{
    d->run();
}

void Interpreter::schleifen_ende()
{
    d->schleifen_ende(ProtocolSink::kNoLine);
}

int Interpreter::depth() const
{
    return d->depth;
}

void Interpreter::endRuns(EndReason reason)
{
    if (reason == EndReason::None || d->ending == EndReason::Close)
        return;
    if (reason != EndReason::Close && (d->depth == 0 || d->ending != EndReason::None))
        return;
    d->ending = reason;
    d->setAttention(Impl::kEnd, true);
}

EndReason Interpreter::endRequested() const
{
    return d->ending;
}

void Interpreter::requestStop(bool stop)
{
    if (stop) {
        endRuns(EndReason::Close);
    } else if (d->ending == EndReason::Close) {
        d->ending = EndReason::None;
        d->setAttention(Impl::kEnd, false);
    }
}

bool Interpreter::stopRequested() const
{
    return d->ending == EndReason::Close;
}

void Interpreter::watchAllLines(bool all)
{
    d->setAttention(Impl::kWatchAll, all);
}

void Interpreter::watchLine(uint8_t index, bool watched)
{
    if (d->watched[index] == watched)
        return;
    d->watched[index] = watched;
    d->watchedCount += watched ? 1 : -1;
    d->setAttention(Impl::kWatchSome, d->watchedCount > 0);
}

void Interpreter::Impl::decode(LineSlot& s, uint8_t index, uint64_t stamp)
{
    QString arg;
    s.code = detail::decodeLine(source.line(index), &arg);
    s.stamp = stamp;
}

QString Interpreter::Impl::argOf(uint8_t index)
{
    QString arg;
    detail::decodeLine(source.line(index), &arg);
    return arg;
}

int Interpreter::Impl::lineCount()
{
    const int count = source.lineCount();
    return count < 0 ? 0 : count;
}

void Interpreter::Impl::raise(uint8_t index)
{
    throw ConversionError(argOf(index));
}

void Interpreter::Impl::reportCounterZero(uint8_t index)
{
    error(texts::counterZero(index), index);
}

void Interpreter::Impl::reportUnrecognised(uint8_t index)
{
    // The line is fetched again: it shows the text at this index now.
    error(texts::unrecognised(index, source.line(index)), index);
}

void Interpreter::Impl::pollEvents()
{
    const InterfaceLayer::Platform& platform = layer.platform();
    if (!platform.clock || !platform.pump) {
        pollCountdown = kMaxPollInterval;
        return;
    }
    uint32_t now = platform.clock->tickCount();
    const uint32_t sinceRead = now - lastClockRead;
    if (sinceRead < 2 && pollInterval < kMaxPollInterval)
        pollInterval *= 2;
    else if (sinceRead > 4 && pollInterval > 1)
        pollInterval /= 2;
    pollCountdown = pollInterval;
    if (now - lastPump >= kPumpPeriodMs) {
        layer.processEvents();
        now = platform.clock->tickCount();
        lastPump = now;
    }
    lastClockRead = now;
}

bool Interpreter::Impl::beforeLine(uint8_t index)
{
    if ((attention & kWatchAll) || ((attention & kWatchSome) && watched[index]))
        host.beforeLine(index, depth);
    if (attention & kEnd) {
        writeEnd(index);
        return true;
    }
    return false;
}

void Interpreter::Impl::writeEnd(uint8_t line)
{
    switch (ending) {
    case EndReason::Stop:
    case EndReason::Limit:
        append(texts::stopped(line), line);
        break;
    case EndReason::Lost:
        append(texts::interfaceLost(line), line);
        break;
    case EndReason::None:
    case EndReason::Close:
        return;
    }
    append(texts::kStop, ProtocolSink::kNoLine);
}

bool Interpreter::Impl::slowLine(const Decoded& code, uint8_t& index)
{
    const uint8_t line = index;
    switch (detail::execOf(code.op)) {
    case Exec::Unrecognised:
        if (detail::opRow(code.op).report == detail::Report::InputRange)
            error(texts::kInputRange, index);  // nothing is skipped
        reportUnrecognised(index);
        return false;  // serves no events
    case Exec::RunLoop:
    case Exec::Nothing:
        return false;
    case Exec::EmptyLine:
        if (!state.inSchleife && state.InfosFlag)
            append(texts::emptyLine(index), index);
        return false;
    case Exec::LoopStart:
        loopStart(index);
        return false;
    case Exec::Command:
        command(code, index);
        break;
    case Exec::Condition:
        condition(code, index);
        break;
    case Exec::LoopEnd:
        loopEnd(code, index);
        break;
    }
    // An end requested while the line ran (from inside its wait, box or input reading)
    // ends the run after it.
    if (attention & kEnd) {
        writeEnd(line);
        return true;
    }
    return false;
}

void Interpreter::Impl::run()
{
    // A request to end runs lets no new run begin.
    if (ending != EndReason::None)
        return;

    // The depth counts this run until it has ended, however it ends; when the
    // outermost run is over, a request to end runs (but Close) has been served.
    struct Frame {
        Impl& d;
        explicit Frame(Impl& impl)
            : d(impl)
        {
            ++d.depth;
            d.host.runStarted(d.depth);
        }
        ~Frame()
        {
            const int ended = d.depth--;
            if (d.depth == 0 && d.ending != EndReason::Close) {
                d.ending = EndReason::None;
                d.setAttention(kEnd, false);
            }
            d.host.runEnded(ended);
        }
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;
    } frame(*this);

    protocol.clear();
    append(texts::kHeader, ProtocolSink::kNoLine);
    state.resetForRun();
    int count = lineCount();
    if (count == 0) {
        append(texts::kNoProgram, ProtocolSink::kNoLine);
        return;
    }
    if (count > 255) {
        append(texts::kTooLong, ProtocolSink::kNoLine);
        return;
    }
    append(texts::kStart, ProtocolSink::kNoLine);

    // This run's own line index: a run started from inside a wait has its own.
    uint8_t index = 0;
    for (;;) {
        // With only breakpoints watched, a line that has none costs one more test.
        if (attention && (attention != kWatchSome || watched[index]) && beforeLine(index)) [[unlikely]]
            return;
        // A copy: serving events inside the command may decode the slot anew.
        const Decoded code = slot(index).code;

        // Whether a line is recognised follows from what it decodes to (its row in
        // kOpRows). The kinds handled here serve no events, so no end of the runs can
        // be requested while they run; the others are handled by slowLine(), which
        // looks for one afterwards where they may serve events.
        switch (code.op) {
        case Op::Inc:
            state.Zaehler[code.a] = int32_t(uint32_t(state.Zaehler[code.a]) + uint32_t(code.v));
            break;
        case Op::Dec:
            state.Zaehler[code.a] = int32_t(uint32_t(state.Zaehler[code.a]) - uint32_t(code.v));
            break;
        case Op::Setze:
            state.Zaehler[code.a] = code.v;
            break;
        case Op::BisZ:
            // The common case inline: a loop is open and the line is complete.
            if (code.b != 0 && code.flags == 0 && code.a != 0 && loopOpen()) {
                state.inSchleife = true;
                if (detail::comparisonHolds(state.Zaehler[code.a], code.b, code.v))
                    endConditionMet(index, true);
                else
                    zurueckspringen(index, true);
                break;
            }
            [[fallthrough]];
        default:
            if (slowLine(code, index)) [[unlikely]]
                return;
            break;
        }

        // Serving events here may request an end too; the run then ends before its
        // next line.
        if (detail::pollsEvents(code.op) && --pollCountdown == 0) [[unlikely]]
            pollEvents();

        ++index;  // 255 is followed by 0
        count = lineCount();
        if (count == index) {
            append(texts::kStop, ProtocolSink::kNoLine);
            return;
        }
        if (count > 255) {
            append(texts::kTooLong, ProtocolSink::kNoLine);
            return;
        }
    }
}

}  // namespace kelvor
