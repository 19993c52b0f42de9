// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a program line means, worked out once from its text and kept until the program
// text changes. The run loop executes the decoded form; it behaves exactly like
// splitting the line and offering it to every keyword test, including which
// conversion error a line raises and at which step.

#include <QtCore/QString>

#include <cstdint>

namespace kelvor::detail {

enum class Op : uint8_t {
    Unrecognised,       // no command accepts the line
    Throw,              // the first step of the line is a conversion that fails
    Interval,           // v: period in ms
    Infos,
    Close,
    Sound,              // a: counter 1–9
    SoundAus,
    CounterZero,        // counter digit 0: "Nur max. 9 Zähler !! …", recognised
    Setze,              // a: counter 1–9, v: value
    Inc,                // a: counter 1–9, v: value
    Dec,                // a: counter 1–9, v: value
    Empty,
    Beep,
    LoopStart,          // WIEDERHOLE SOLANGE
    Comment,            // "#": echo of the line text outside loops
    ShowValue,          // ZEIGE WERT, a: counter 1–9
    DelayCounter,       // a: counter 1–9
    Delay,              // v: 1–99999 ms
    Motor,              // a: motor 1–4, b: code 0–2
    Init,               // decodeLine() gives the port text as its arg
    Terminator,         // ";"
    WennInput,          // a: input 1–8; the block runs when it is set
    WennNicht,          // a: input 1–8; the block runs when it is not set
    WennCounter,        // a: counter 1–9, b: '<', '=' or '>', v: 0–10000
    WennNoEffect,       // counter condition without operator: recognised, the block runs
    InputRangeMessage,  // input condition outside 1–8: message, stays unrecognised
    // Loop ends. They are kept together: every one of them lets pending events be served.
    BisUnaccepted,      // token 1 is BIS but no end condition form accepts the line
    BisInput,           // a: input 1–8
    BisNicht,           // a: input 1–8
    BisAbbruch,
    BisEsc,
    BisCounter,         // b: operator or 0, a: counter digit, v: value; flags tell bad texts
};

inline bool isLoopEnd(Op op)
{
    return op >= Op::BisUnaccepted;
}

// Small and trivially copyable: the run loop copies it before acting, so that a run
// started from inside a wait may decode the same line again meanwhile.
struct Decoded {
    static constexpr uint8_t kDigitBad = 1;  // BisCounter: the counter digit is no number
    static constexpr uint8_t kValueBad = 2;  // BisCounter: the value is no number

    Op op = Op::Unrecognised;
    uint8_t a = 0;
    uint8_t b = 0;
    uint8_t flags = 0;
    int32_t v = 0;
};

// Decodes [text]. [arg] receives the port text for Init and, for lines that can raise a
// conversion error, the text whose conversion fails first.
Decoded decodeLine(const QString& text, QString* arg);

}  // namespace kelvor::detail
