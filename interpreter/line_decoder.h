// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a program line means, worked out once from its text and kept until the program
// text changes. The run loop executes the decoded form; it behaves exactly like
// splitting the line and offering it to every keyword test, including which
// conversion error a line raises and at which step.

#include "interpreter/op_table.h"

#include <QtCore/QString>

#include <cstdint>

namespace kelvor::detail {

// Small and trivially copyable: the run loop copies it before acting, so that a run
// started from inside a wait may decode the same line again meanwhile.
struct Decoded {
    static constexpr uint8_t kDigitBad = 1;  // BisZ: the counter digit is no number
    static constexpr uint8_t kValueBad = 2;  // BisZ: the value is no number

    Op op = Op::Unrecognised;
    uint8_t a = 0;
    uint8_t b = 0;
    uint8_t flags = 0;
    int32_t v = 0;
};

// Decodes [text]. [arg] receives the port text for Op::Init and, for lines that can raise a
// conversion error, the text whose conversion fails first.
Decoded decodeLine(const QString& text, QString* arg);

}  // namespace kelvor::detail
