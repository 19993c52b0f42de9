// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "number.h"

namespace kelvor {

namespace {

int hexValue(char16_t c)
{
    // Returns -1 for any character that is not a hexadecimal digit, which parseHex() treats as a
    // failure.
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// One to eight hexadecimal digits and nothing after them, as 32-bit two's complement.
bool parseHex(QStringView digits, int32_t* value)
{
    // Eight digits fill 32 bits: "FFFFFFFF" gives 0xFFFFFFFF, which the cast turns into -1.
    if (digits.isEmpty() || digits.size() > 8)
        return false;
    uint32_t v = 0;
    for (QChar c : digits) {
        const int h = hexValue(c.unicode());
        if (h < 0)
            return false;
        v = (v << 4) | uint32_t(h);
    }
    *value = int32_t(v);
    return true;
}

// An optional sign and at least one decimal digit, within -2^31 to 2^31-1.
bool parseDecimal(QStringView text, int32_t* value)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    if (text.isEmpty())
        return false;
    // The negative limit is one larger, so "-2147483648" is accepted and "2147483648" is not.
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t v = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9')
            return false;
        v = v * 10 + (u - u'0');
        if (v > limit)  // stops early, so any number of digits is safe
            return false;
    }
    *value = negative ? int32_t(-int64_t(v)) : int32_t(v);
    return true;
}

}  // namespace

// The UTF-8 copy lives in the exception, so the pointer that what() returns stays valid as long as
// the exception does.
ConversionError::ConversionError(QString text)
    : m_text(std::move(text))
    , m_message(u'\'' + m_text + QStringLiteral("' ist kein gültiger Integerwert"))
    , m_utf8(m_message.toUtf8())
{
}

bool tryToInt(const QString& text, int32_t* value)
{
    QStringView rest(text);
    // Only leading blanks are skipped; a trailing blank reaches the digit loop and makes the
    // conversion fail.
    while (!rest.isEmpty() && rest.front() == u' ')
        rest = rest.mid(1);
    if (rest.isEmpty())
        return false;
    const char16_t first = rest.front().unicode();
    // No sign may come before a hexadecimal prefix: "-$10" goes to parseDecimal() and fails at the
    // "$".
    if (first == u'$' || first == u'x' || first == u'X')
        return parseHex(rest.mid(1), value);
    // "0" alone, or "0" followed by digits, is read as a decimal number.
    if (first == u'0' && rest.size() >= 2 && (rest[1] == u'x' || rest[1] == u'X'))
        return parseHex(rest.mid(2), value);
    return parseDecimal(rest, value);
}

int32_t toInt(const QString& text)
{
    int32_t value = 0;
    if (!tryToInt(text, &value))
        throw ConversionError(text);
    return value;
}

QString errorBoxText(const QString& message)
{
    // The conversion message ends in "t", above '.', so it gets a full stop; a message ending in
    // '!' is left as it is.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

}  // namespace kelvor
