// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "interpreter_impl.h"

namespace kelvor {

using detail::Decoded;
using detail::Op;

namespace {

const QString kHeader = QStringLiteral("Ablaufprotokoll / Fehlermeldungen:");
const QString kNoProgram = QStringLiteral("# kein Programm geladen");
const QString kStart = QStringLiteral("# Interpret Start");
const QString kStop = QStringLiteral("# Interpret Stopp");
// The 8-bit line index can never reach a count above 255, so such a program would
// never end: it is refused before its first line, and a run whose program grows that
// long while it runs ends after the current line.
const QString kTooLong = QStringLiteral("# Programm zu lang: höchstens 255 Zeilen");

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

void Interpreter::requestStop(bool stop)
{
    d->stop = stop;
}

bool Interpreter::stopRequested() const
{
    return d->stop;
}

void Interpreter::Impl::decode(LineSlot& s, uint8_t index, uint64_t stamp)
{
    s.text = source.line(index);
    s.code = detail::decodeLine(s.text, &s.arg);
    s.stamp = stamp;
}

int Interpreter::Impl::lineCount()
{
    const int count = source.lineCount();
    return count < 0 ? 0 : count;
}

void Interpreter::Impl::raise(uint8_t index)
{
    throw ConversionError(lines[index].arg);
}

void Interpreter::Impl::counterMessage(uint8_t index)
{
    append(QStringLiteral("Nur max. 9 Zähler !! Fehler in Zeile ") + QString::number(index), index);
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

void Interpreter::Impl::run()
{
    // A stop in force (the window is closing) lets no new run begin.
    if (stop)
        return;

    protocol.clear();
    append(kHeader, ProtocolSink::kNoLine);
    state.resetForRun();
    int count = lineCount();
    if (count == 0) {
        append(kNoProgram, ProtocolSink::kNoLine);
        return;
    }
    if (count > 255) {
        append(kTooLong, ProtocolSink::kNoLine);
        return;
    }
    append(kStart, ProtocolSink::kNoLine);

    // This run's own line index: a run started from inside a wait has its own.
    uint8_t index = 0;
    for (;;) {
        if (stop)
            return;
        // A copy: serving events inside the command may decode the slot anew.
        const Decoded code = slot(index).code;
        bool recognised = false;

        switch (code.op) {
        case Op::Inc:
            recognised = true;
            state.Zaehler[code.a] = int32_t(uint32_t(state.Zaehler[code.a]) + uint32_t(code.v));
            break;
        case Op::Dec:
            recognised = true;
            state.Zaehler[code.a] = int32_t(uint32_t(state.Zaehler[code.a]) - uint32_t(code.v));
            break;
        case Op::Setze:
            recognised = true;
            state.Zaehler[code.a] = code.v;
            break;
        case Op::BisCounter:
            // The common case inline: a loop is open and the line is complete.
            if (code.b != 0 && code.flags == 0 && code.a != 0 && loopOpen()) {
                state.inSchleife = true;
                recognised = true;
                if (detail::comparisonHolds(state.Zaehler[code.a], code.b, code.v))
                    loopEnded(index, true);
                else
                    jumpBack(index, true);
            } else {
                loopEnd(code, index, recognised);
            }
            break;
        case Op::Empty:
            recognised = true;
            if (!state.inSchleife && state.InfosFlag)
                append(QStringLiteral("Leerzeile in Zeile ") + QString::number(index), index);
            break;
        case Op::BisUnaccepted:
        case Op::BisInput:
        case Op::BisNicht:
        case Op::BisAbbruch:
        case Op::BisEsc:
            loopEnd(code, index, recognised);
            break;
        case Op::LoopStart:
            recognised = true;
            loopStart(index);
            break;
        case Op::WennInput:
        case Op::WennNicht:
        case Op::WennCounter:
        case Op::WennNoEffect:
        case Op::InputRangeMessage:
            condition(code, index, recognised);
            break;
        case Op::Terminator:
            recognised = true;
            break;
        default:
            command(code, index, recognised);
            break;
        }

        if (!recognised) {
            // The line is fetched again: it shows the text at this index now.
            append(QStringLiteral("Fehler in Zeile ") + QString::number(index) + QStringLiteral(" -> ")
                   + source.line(index),
                   index);
        }
        if (detail::isLoopEnd(code.op) && --pollCountdown == 0)
            pollEvents();

        ++index;  // 255 is followed by 0
        count = lineCount();
        if (count == index) {
            append(kStop, ProtocolSink::kNoLine);
            return;
        }
        if (count > 255) {
            append(kTooLong, ProtocolSink::kNoLine);
            return;
        }
    }
}

}  // namespace kelvor
