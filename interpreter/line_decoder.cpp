// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "line_decoder.h"

#include "number.h"
#include "tokenizer.h"

namespace kelvor::detail {

namespace {

using namespace Qt::StringLiterals;

// A decoded line that raises the conversion error for [text] at its first step.
Decoded raises(const QString& text, QString* arg)
{
    *arg = text;
    return {Op::ConversionFails};
}

// A counter reference: the digit character's text and, when it converts, its value.
struct CounterRef {
    bool ok = false;
    int32_t digit = 0;
    QString text;
};

// The counter reference in [token]: its second character converted like a number (the
// first character is not looked at). A token shorter than two characters converts the
// empty text.
CounterRef counterRef(const QString& token)
{
    CounterRef ref;
    ref.text = token.mid(1, 1);
    ref.ok = tryToInt(ref.text, &ref.digit);
    return ref;
}

struct Number {
    bool ok = false;
    int32_t value = 0;
};

Number number(const QString& text)
{
    Number n;
    n.ok = tryToInt(text, &n.value);
    return n;
}

bool isOperator(QChar c)
{
    return c == u'<' || c == u'=' || c == u'>';
}

// The operator of a counter condition (third character of [token]) or 0.
uint8_t comparisonOf(const QString& token)
{
    return token.size() >= 3 && isOperator(token[2]) ? uint8_t(token[2].unicode()) : 0;
}

// [op] on the counter that [token] names ("SOUND Zd", "DELAY Zd", "ZEIGE WERT Zd", and
// the counter of every longer counter command): counter 1–9 in a, the counter message
// for digit 0, the conversion error for a digit that is no number.
Decoded counterCommand(Op op, const QString& token, QString* arg)
{
    const CounterRef ref = counterRef(token);
    if (!ref.ok)
        return raises(ref.text, arg);
    if (ref.digit == 0)
        return {Op::CounterZero};
    return {op, uint8_t(ref.digit)};
}

// "SETZE", "INC", "DEC": the digit is converted first; the value only for 1–9.
Decoded counterArithmetic(Op op, const QString& counter, const QString& value, QString* arg)
{
    Decoded code = counterCommand(op, counter, arg);
    if (code.op != op)
        return code;
    const Number v = number(value);
    if (!v.ok)
        return raises(value, arg);
    code.v = v.value;
    return code;
}

// "WENN": the three condition forms in their order.
Decoded condition(const Tokens& t, QString* arg)
{
    if (isKeyword(t[1], "E"_L1)) {
        const Number n = number(t[2]);
        if (!n.ok)
            return raises(t[2], arg);
        if (n.value < 1 || n.value > 8)
            return {Op::InputOutOfRange};
        return {Op::WennE, uint8_t(n.value)};
    }
    if (isKeyword(t[1], "NICHT"_L1)) {
        if (!startsWithLetter(t[2], u'E'))
            return {Op::Unrecognised};
        const CounterRef ref = counterRef(t[2]);  // the input digit after the E
        if (!ref.ok)
            return raises(ref.text, arg);
        if (ref.digit < 1 || ref.digit > 8)
            return {Op::InputOutOfRange};
        return {Op::WennNicht, uint8_t(ref.digit)};
    }
    if (startsWithLetter(t[1], u'Z')) {
        // The value's range decides acceptance, then the operator, and only where the
        // counter is read is its digit converted.
        const Number v = number(t[2]);
        if (!v.ok)
            return raises(t[2], arg);
        if (v.value < 0 || v.value > 10000)
            return {Op::Unrecognised};
        const uint8_t comparison = comparisonOf(t[1]);
        if (comparison == 0)
            return {Op::ConditionWithoutOperator};
        Decoded code = counterCommand(Op::WennZ, t[1], arg);
        if (code.op == Op::WennZ) {
            code.b = comparison;
            code.v = v.value;
        }
        return code;
    }
    return {Op::Unrecognised};
}

// "BIS": the five end condition forms in their order. Conversions that decide whether a
// form is accepted happen before anything else; the counter form converts its digit and
// then its value only when it is evaluated (see Decoded::flags).
Decoded loopEnd(const Tokens& t, QString* arg)
{
    if (isKeyword(t[1], "E"_L1) || isKeyword(t[1], "NICHT"_L1)) {
        const bool negated = isKeyword(t[1], "NICHT"_L1);
        if (negated && !isKeyword(t[2], "E"_L1))
            return {Op::UnacceptedLoopEnd};
        const QString& text = negated ? t[3] : t[2];
        const Number n = number(text);
        if (!n.ok)
            return raises(text, arg);
        if (n.value < 1 || n.value > 8)
            return {Op::UnacceptedLoopEnd};
        return {negated ? Op::BisNicht : Op::BisE, uint8_t(n.value)};
    }
    if (isKeyword(t[1], "ABBRUCH"_L1))
        return {Op::BisAbbruch};
    if (isKeyword(t[1], "ESC"_L1))
        return {Op::BisEsc};
    if (startsWithLetter(t[1], u'Z')) {
        Decoded code{Op::BisZ};
        code.b = comparisonOf(t[1]);
        const CounterRef ref = counterRef(t[1]);
        const Number v = number(t[2]);
        if (!ref.ok) {
            code.flags |= Decoded::kDigitBad;
            *arg = ref.text;
        } else {
            code.a = uint8_t(ref.digit);
        }
        if (!v.ok) {
            code.flags |= Decoded::kValueBad;
            if (ref.ok)
                *arg = t[2];
        } else {
            code.v = v.value;
        }
        return code;
    }
    return {Op::UnacceptedLoopEnd};
}

uint8_t motorCode(const QString& word)
{
    if (isKeyword(word, "AUS"_L1))
        return 0;
    if (isKeyword(word, "LINKS"_L1))
        return 1;
    if (isKeyword(word, "RECHTS"_L1))
        return 2;
    return 255;
}

bool isPortName(const QString& word)
{
    return isKeyword(word, "COM1"_L1) || isKeyword(word, "COM2"_L1) || isKeyword(word, "COM3"_L1)
           || isKeyword(word, "COM4"_L1);
}

}  // namespace

Decoded decodeLine(const QString& text, QString* arg)
{
    arg->clear();
    const Tokens t = splitLine(text);
    const QString& t1 = t[0];

    // The keyword tests in their fixed order; token 1 can match at most one of them.
    if (isKeyword(t1, "INTERVAL"_L1)) {
        const Number n = number(t[1]);
        return n.ok ? Decoded{Op::Interval, 0, 0, 0, n.value} : raises(t[1], arg);
    }
    if (isKeyword(t1, "INFOS"_L1))
        return {Op::Infos};
    if (isKeyword(t1, "CLOSE"_L1))
        return {Op::Close};
    if (isKeyword(t1, "SOUND"_L1))
        return counterCommand(Op::Sound, t[1], arg);
    if (isKeyword(t1, "SOUNDAUS"_L1))
        return {Op::Soundaus};
    if (isKeyword(t1, "WENN"_L1) && isKeyword(t[3], "DANN"_L1))
        return condition(t, arg);
    if (isKeyword(t1, "SETZE"_L1))
        return counterArithmetic(Op::Setze, t[1], t[3], arg);
    if (isKeyword(t1, "INC"_L1))
        return counterArithmetic(Op::Inc, t[1], t[2], arg);
    if (isKeyword(t1, "DEC"_L1))
        return counterArithmetic(Op::Dec, t[1], t[2], arg);
    if (t1.isEmpty())
        return {Op::Empty};
    if (isKeyword(t1, "BIS"_L1))
        return loopEnd(t, arg);
    if (isKeyword(t1, "BEEP"_L1))
        return {Op::Beep};
    if (isKeyword(t1, "WIEDERHOLE"_L1) && isKeyword(t[1], "SOLANGE"_L1))
        return {Op::WiederholeSolange};
    if (t1 == u"#")
        return {Op::Comment};
    if (isKeyword(t1, "ZEIGE"_L1) && isKeyword(t[1], "WERT"_L1))
        return counterCommand(Op::ZeigeWert, t[2], arg);
    if (isKeyword(t1, "DELAY"_L1)) {
        if (startsWithLetter(t[1], u'Z'))
            return counterCommand(Op::DelayZ, t[1], arg);
        const Number n = number(t[1]);
        if (!n.ok)
            return raises(t[1], arg);
        if (n.value <= 0 || n.value >= 100000)
            return {Op::Unrecognised};
        return {Op::Delay, 0, 0, 0, n.value};
    }
    if (isKeyword(t1, "MOTOR"_L1)) {
        const uint8_t code = motorCode(t[2]);
        if (code == 255)
            return {Op::Unrecognised};
        const Number n = number(t[1]);
        if (!n.ok)
            return raises(t[1], arg);
        if (n.value < 1 || n.value > 4)
            return {Op::Unrecognised};
        return {Op::Motor, uint8_t(n.value), code};
    }
    if (isKeyword(t1, "INIT"_L1)) {
        if (!isPortName(t[1]))
            return {Op::Unrecognised};
        *arg = t[1];
        return {Op::Init};
    }
    if (text == u";")
        return {Op::Terminator};
    return {Op::Unrecognised};
}

}  // namespace kelvor::detail
