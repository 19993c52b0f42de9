// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "interpreter_impl.h"

namespace kelvor {

using detail::Decoded;
using detail::Op;

void Interpreter::Impl::command(const Decoded& code, uint8_t& index, bool& recognised)
{
    switch (code.op) {
    case Op::Unrecognised:
        return;
    case Op::Throw:
        raise(index);
    case Op::Interval:
        // The timer takes the period as an unsigned number.
        host.setMotorRefreshInterval(uint32_t(code.v));
        recognised = true;
        return;
    case Op::Infos:
        state.InfosFlag = !state.InfosFlag;
        recognised = true;
        return;
    case Op::Close:
        layer.IfClearMotors();
        layer.IfClose();
        recognised = true;
        return;
    case Op::Sound:
        layer.lautsprecher(uint16_t(uint32_t(state.Zaehler[code.a])));
        recognised = true;
        return;
    case Op::SoundAus:
        layer.lautsprecher(0);
        recognised = true;
        return;
    case Op::CounterZero:
        // There is no counter 0: the digit is reported, nothing else happens.
        recognised = true;
        counterMessage(index);
        return;
    case Op::Beep:
        host.beep();
        recognised = true;
        return;
    case Op::Comment:
        recognised = true;
        if (!state.inSchleife) {
            const QString text = lines[index].text;  // the text as the line was read
            append(text, index);
        }
        return;
    case Op::ShowValue: {
        const QString text = QStringLiteral("Variable ") + QChar(u'0' + code.a) + QStringLiteral(" hat den Wert ")
                             + QString::number(state.Zaehler[code.a]);
        host.showMessage(text);
        recognised = true;
        return;
    }
    case Op::DelayCounter:
        // The counter's 32 bits as an unsigned number of milliseconds.
        layer.IfWait(uint32_t(state.Zaehler[code.a]));
        recognised = true;
        return;
    case Op::Delay:
        layer.IfWait(uint32_t(code.v));
        recognised = true;
        return;
    case Op::Motor:
        layer.motor_setzen(code.a, code.b);
        recognised = true;
        return;
    case Op::Init: {
        // A copy: the box of a failed opening serves events, and a run started there may
        // decode this line anew.
        const QString port = lines[index].arg;
        host.init(port);
        recognised = true;
        return;
    }
    default:
        // The run loop handles every other kind itself.
        return;
    }
}

}  // namespace kelvor
