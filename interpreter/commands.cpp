// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "interpreter_impl.h"

namespace kelvor {

using detail::Decoded;
using detail::Op;

void Interpreter::Impl::command(const Decoded& code, uint8_t index)
{
    switch (code.op) {
    case Op::ConversionFails:
        raise(index);
    case Op::Interval:
        // The timer takes the period as an unsigned number.
        host.setMotorRefreshInterval(uint32_t(code.v));
        return;
    case Op::Infos:
        state.InfosFlag = !state.InfosFlag;
        return;
    case Op::Close:
        layer.explainMotor(0, trace::Cause::Line, index);
        layer.IfClearMotors();
        layer.IfClose();
        return;
    case Op::Sound:
        layer.lautsprecher(uint16_t(uint32_t(state.Zaehler[code.a])));
        return;
    case Op::Soundaus:
        layer.lautsprecher(0);
        return;
    case Op::CounterZero:
        // There is no counter 0: the digit is reported, nothing else happens.
        reportCounterZero(index);
        return;
    case Op::Beep:
        host.beep();
        return;
    case Op::Comment:
        if (!state.inSchleife) {
            append(source.line(index), index);
        }
        return;
    case Op::ZeigeWert:
        host.holding(index, depth, Hold::Box);
        host.showMessage(texts::showValue(code.a, state.Zaehler[code.a]));
        return;
    case Op::DelayZ:
        // The counter's 32 bits as an unsigned number of milliseconds.
        host.holding(index, depth, Hold::Wait);
        layer.IfWait(uint32_t(state.Zaehler[code.a]));
        return;
    case Op::Delay:
        host.holding(index, depth, Hold::Wait);
        layer.IfWait(uint32_t(code.v));
        return;
    case Op::Motor:
        layer.explainMotor(code.a, trace::Cause::Line, index);
        layer.motor_setzen(code.a, code.b);
        return;
    case Op::Init: {
        // Taken before the box of a failed opening serves events.
        const QString port = argOf(index);
        host.init(port);
        return;
    }
    default:
        // The run loop handles every other kind itself.
        return;
    }
}

}  // namespace kelvor
