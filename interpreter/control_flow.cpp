// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "interpreter_impl.h"

namespace kelvor {

using detail::Decoded;
using detail::Op;

void Interpreter::Impl::condition(const Decoded& code, uint8_t& index)
{
    switch (code.op) {
    case Op::WennE:
    case Op::WennNicht: {
        const bool set = layer.eingang_gesetzt(code.a);
        // A reading that lost the box ended the run: its value means nothing.
        if (ending != EndReason::None)
            return;
        if (set != (code.op == Op::WennE))
            block_ueberspringen(index);
        return;
    }
    case Op::WennZ:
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
        if (detail::opRow(slot(uint8_t(i)).code.op).nesting == detail::Nesting::ClosesBlock) {
            index = uint8_t(i);
            return;
        }
    }
    error(texts::kNoTerminator, index);
}

void Interpreter::Impl::loopStart(uint8_t index)
{
    trace(texts::kLoopStart, index);
    // Nine loops may be open at once.
    const int k = firstFreeSlot();
    if (k > 9) {
        error(texts::kTooManyLoops, index);
        return;
    }
    state.Schleife[k] = index;
    if (state.InfosFlag)
        append(texts::loopSlot(k, int(index) + 1), index);
}

void Interpreter::Impl::reportNoOpenLoop(uint8_t index)
{
    error(texts::noOpenLoop(index), index);
}

void Interpreter::Impl::loopEnd(const Decoded& code, uint8_t& index)
{
    // With no loop open there is nothing to close and nowhere to jump back to.
    if (!loopOpen()) {
        reportNoOpenLoop(index);
        return;
    }
    state.inSchleife = true;
    bool met = false;
    bool longTrace = false;
    switch (code.op) {
    case Op::BisE:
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
    case Op::BisZ:
        // Without an operator the loop neither ends nor repeats. The digit is converted
        // where the counter is read, and digit 0 reads no counter.
        if (code.b == 0)
            return;
        if (code.flags & Decoded::kDigitBad)
            raise(index);
        if (code.a == 0) {
            reportCounterZero(index);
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
    // A reading that lost the box ended the run: nothing is closed or repeated on it.
    if (ending != EndReason::None)
        return;
    // Reading an input served events; a run started there may have closed every loop.
    if (!loopOpen()) {
        reportNoOpenLoop(index);
        return;
    }
    if (met)
        endConditionMet(index, longTrace);
    else
        zurueckspringen(index, longTrace);
}

void Interpreter::Impl::endConditionMet(uint8_t index, bool longTrace)
{
    schleifen_ende(index);
    trace(texts::kLoopEnded, index);
    if (longTrace && !state.inSchleife)
        trace(texts::kNoLongerInLoop, index);
}

// Back to the line of the innermost open loop's start; the run loop's increment then
// continues with the first line of its body.
void Interpreter::Impl::zurueckspringen(uint8_t& index, bool longTrace)
{
    const uint8_t line = index;
    index = uint8_t(state.Schleife[firstFreeSlot() - 1]);
    if (!state.InfosFlag)
        return;
    if (longTrace)
        append(texts::kJumpBack, line);
    append(texts::jumpBackTo(index), line);
}

void Interpreter::Impl::schleifen_ende(int line)
{
    const int k = firstFreeSlot();
    if (k == 1)
        return;  // no loop is open
    if (k == 2) {
        trace(texts::kOutermostClosed, line);
        state.inSchleife = false;
    } else if (state.InfosFlag) {
        append(texts::innerClosed(k), line);
    }
    state.Schleife[k - 1] = RunState::kFreeSlot;
}

}  // namespace kelvor
