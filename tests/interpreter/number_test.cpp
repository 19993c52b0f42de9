// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "interpreter/number.h"

#include "tests/support/fake_platform.h"

#include <gtest/gtest.h>

#include <optional>

namespace kelvor {
namespace {

// One input text and its expected value; an empty value means the text must be rejected.
struct NumberRow {
    const char* text;
    std::optional<int32_t> value;  // nullopt: conversion error
};

TEST(NumberConversion, AcceptsExactlyTheDecimalAndHexadecimalForms)
{
    // Decimal takes an optional sign, leading blanks and any number of leading zeros; hexadecimal
    // takes "$", "x" or "0x" with no sign and at most eight digits, read as 32 bits, so
    // "$80000000" is the smallest int32 and "$FFFFFFFF" is -1; trailing blanks, tabs and non-ASCII
    // digits fail; the smallest int32 is written as a difference because 2147483648 does not fit
    // an int.
    const NumberRow rows[] = {
        {"0", 0},
        {"42", 42},
        {"+42", 42},
        {"-42", -42},
        {"-0", 0},
        {"007", 7},
        {"   12", 12},
        {" -12", -12},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"00000000000000000000002147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"$FF", 255},
        {"$ff", 255},
        {"xFF", 255},
        {"XfF", 255},
        {"0x10", 16},
        {"0X10", 16},
        {" $10", 16},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"0xFFFFFFFF", -1},
        {"$00000001", 1},
        {"$000000001", std::nullopt},  // nine digits
        {"$123456789", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"x", std::nullopt},
        {"-$FF", std::nullopt},
        {"+0x1", std::nullopt},
        {"$FG", std::nullopt},
        {"00x1", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"12 ", std::nullopt},
        {"12a", std::nullopt},
        {"1.5", std::nullopt},
        {"1,5", std::nullopt},
        {"\t1", std::nullopt},
        {"1e3", std::nullopt},
        {"--1", std::nullopt},
        {"- 1", std::nullopt},
        {"\xd9\xa3", std::nullopt},  // an Arabic-Indic digit three
        {"\xef\xbc\x91", std::nullopt},  // a full-width one
    };
    for (const NumberRow& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        SCOPED_TRACE(testing::Message() << '"' << row.text << '"');
        // Preset to a value no row expects, so a success that leaves the value unwritten is
        // caught.
        int32_t value = 12345;
        // The return value must match the row, and toInt must agree with tryToInt on every row.
        EXPECT_EQ(tryToInt(text, &value), row.value.has_value());
        if (row.value) {
            EXPECT_EQ(value, *row.value);
            EXPECT_EQ(toInt(text), *row.value);
        } else {
            try {
                toInt(text);
                ADD_FAILURE() << "no conversion error";
            } catch (const ConversionError& e) {
                // The error keeps the input exactly as given, blanks included, and its message
                // puts that text in single quotes.
                EXPECT_EQ(e.text(), text);
                EXPECT_EQ(e.message(), u'\'' + text + QStringLiteral("' ist kein gültiger Integerwert"));
            }
        }
    }
}

TEST(NumberConversion, ErrorBoxAppendsAFullStopAfterCodesAboveIt)
{
    // A full stop is added only when the last character's code is above that of '.' (46): "Ende."
    // and "a-" stay as they are, "a/" gains one, and an empty text stays empty.
    EXPECT_EQ(errorBoxText(ConversionError(QStringLiteral("12a")).message()),
              QStringLiteral("'12a' ist kein gültiger Integerwert."));
    EXPECT_EQ(errorBoxText(QStringLiteral("Datei nicht gefunden")), QStringLiteral("Datei nicht gefunden."));
    EXPECT_EQ(errorBoxText(QStringLiteral("Ende.")), QStringLiteral("Ende."));
    EXPECT_EQ(errorBoxText(QStringLiteral("a-")), QStringLiteral("a-"));  // '-' is 45
    EXPECT_EQ(errorBoxText(QStringLiteral("a/")), QStringLiteral("a/."));  // '/' is 47
    EXPECT_EQ(errorBoxText(QString()), QString());
    // what() carries the same message as a narrow string whose bytes match the UTF-8 literal,
    // umlaut included.
    EXPECT_STREQ(ConversionError(QStringLiteral("ä")).what(), "'ä' ist kein gültiger Integerwert");
}

}  // namespace
}  // namespace kelvor
