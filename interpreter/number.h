// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <exception>

namespace kelvor {

// Raised when a text that must be a number is none. It ends a run at once; whoever
// started the run shows message() in the error box (see errorBoxText()).
class ConversionError : public std::exception {
public:
    explicit ConversionError(QString text);
    // The text that was converted.
    const QString& text() const { return m_text; }
    // "'<text>' ist kein gültiger Integerwert"
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QString m_message;
    QByteArray m_utf8;
};

// Converts [text] to a signed 32-bit integer: optional leading blanks, then either an
// optional sign and decimal digits in the 32-bit range, or a hexadecimal number
// introduced by "$", "x", "X", "0x" or "0X" with one to eight digits, read as 32-bit
// two's complement. Nothing may follow. Throws ConversionError otherwise.
int32_t toInt(const QString& text);

// Like toInt() but returns false instead of throwing.
bool tryToInt(const QString& text, int32_t* value);

// The text of the error box for [message]: a full stop is appended when the last
// character's code is above that of the full stop.
QString errorBoxText(const QString& message);

}  // namespace kelvor
