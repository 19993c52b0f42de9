// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "interpreter_impl.h"

namespace kelvor {

using detail::Decoded;
using detail::Op;

namespace {
const QString kInputRange =
    QStringLiteral("Maximal 8 Eingänge werden abgefragt. Bedingung kann nicht erfüllt werden");
const QString kNoTerminator = QStringLiteral("Ein Bedingung muß mit \";\" abgeschlossen werden");
const QString kTooManyLoops =
    QStringLiteral("Zuviele geschachtelte Schleifen! Maximal 9 geschachtelte Schleifen möglich!");
const QString kLoopEnded = QStringLiteral("Ende der Schleife. Abbruchbedingung erfüllt!");
}  // namespace

void Interpreter::Impl::condition(const Decoded& code, uint8_t& index, bool& recognised)
{
    switch (code.op) {
    case Op::InputRangeMessage:
        append(kInputRange, index);  // the line stays unrecognised and nothing is skipped
        return;
    case Op::WennNoEffect:
        recognised = true;
        return;
    case Op::WennInput:
        recognised = true;
        if (!layer.eingang_gesetzt(code.a))
            block_ueberspringen(index);
        return;
    case Op::WennNicht:
        recognised = true;
        if (layer.eingang_gesetzt(code.a))
            block_ueberspringen(index);
        return;
    case Op::WennCounter:
        recognised = true;
        if (!detail::comparisonHolds(state.Zaehler[code.a], code.b, code.v))
            block_ueberspringen(index);
        return;
    default:
        return;
    }
}

void Interpreter::Impl::block_ueberspringen(uint8_t& index)
{
    // Only the exact text ";" ends a block; nothing else on the way counts. The scan
    // stays within the 8-bit line index.
    const int count = lineCount();
    for (int i = index + 1; i < count && i <= 255; ++i) {
        if (slot(uint8_t(i)).code.op == Op::Terminator) {
            index = uint8_t(i);
            return;
        }
    }
    append(kNoTerminator, index);
}

void Interpreter::Impl::loopStart(uint8_t index)
{
    trace(QStringLiteral("Beginne Schleife"), index);
    // Nine loops may be open at once.
    const int k = firstFreeSlot();
    if (k > 9) {
        append(kTooManyLoops, index);
        return;
    }
    state.Schleife[k] = index;
    trace(QStringLiteral("Schleife[") + QString::number(k) + QStringLiteral("]=") + QString::number(int(index) + 1), index);
}

void Interpreter::Impl::noOpenLoop(uint8_t index)
{
    append(QStringLiteral("Keine offene Schleife in Zeile ") + QString::number(index), index);
}

void Interpreter::Impl::loopEnd(const Decoded& code, uint8_t& index, bool& recognised)
{
    if (code.op == Op::BisUnaccepted)
        return;
    recognised = true;
    // With no loop open there is nothing to close and nowhere to jump back to.
    if (!loopOpen()) {
        noOpenLoop(index);
        return;
    }
    state.inSchleife = true;
    bool met = false;
    bool longTrace = false;
    switch (code.op) {
    case Op::BisInput:
        met = layer.eingang_gesetzt(code.a);
        break;
    case Op::BisNicht:
        met = !layer.eingang_gesetzt(code.a);
        break;
    case Op::BisAbbruch:
        met = state.AbbruchFlag;
        break;
    case Op::BisEsc:
        met = layer.IfEscape(1);
        longTrace = true;
        break;
    case Op::BisCounter:
        // Without an operator the loop neither ends nor repeats. The digit is converted
        // where the counter is read, and digit 0 reads no counter.
        if (code.b == 0)
            return;
        if (code.flags & Decoded::kDigitBad)
            raise(index);
        if (code.a == 0) {
            counterMessage(index);
            return;
        }
        if (code.flags & Decoded::kValueBad)
            raise(index);
        met = detail::comparisonHolds(state.Zaehler[code.a], code.b, code.v);
        longTrace = true;
        break;
    default:
        return;
    }
    // Reading an input served events; a run started there may have closed every loop.
    if (!loopOpen()) {
        noOpenLoop(index);
        return;
    }
    if (met)
        loopEnded(index, longTrace);
    else
        jumpBack(index, longTrace);
}

void Interpreter::Impl::loopEnded(uint8_t index, bool longTrace)
{
    schleifen_ende(index);
    trace(kLoopEnded, index);
    if (longTrace && !state.inSchleife)
        trace(QStringLiteral("nicht mehr in Schleife!"), index);
}

// zurueckspringen: back to the line of the innermost open loop's start; the run loop's
// increment then continues with the first line of its body.
void Interpreter::Impl::jumpBack(uint8_t& index, bool longTrace)
{
    const uint8_t line = index;
    index = uint8_t(state.Schleife[firstFreeSlot() - 1]);
    if (!state.InfosFlag)
        return;
    if (longTrace)
        append(QStringLiteral("Zurückspringen!"), line);
    append(QStringLiteral("Zurückspringen zu Zeile: ") + QString::number(index), line);
}

void Interpreter::Impl::schleifen_ende(int line)
{
    const int k = firstFreeSlot();
    if (k == 1)
        return;  // no loop is open
    if (k == 2) {
        trace(QStringLiteral("in-schleife = false!"), line);
        state.inSchleife = false;
    } else {
        trace(QStringLiteral("in-schleife = true! Zähler  = ") + QString::number(k), line);
    }
    state.Schleife[k - 1] = RunState::kFreeSlot;
}

}  // namespace kelvor
