// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Checking a program before it runs: which lines the run would report, and with what
// protocol text, worked out from the same decoded form the run loop executes.

#include "interpreter/line_decoder.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace kelvor {

struct LineFinding {
    enum class Severity : uint8_t {
        Error,    // the run reports the line (or ends with a conversion error there)
        Warning,  // the run goes on, but the program is not what it seems
    };

    int line = 0;
    Severity severity = Severity::Error;
    // What the run writes for the line, in its words; several lines joined by '\n'.
    QString text;
    // What is wrong, in plain German (hint_texts.h); empty when there is nothing to add.
    QString hint;
};

// Checks the first kCheckedLines lines of a program. The decoded form of each line is
// kept, and a later check decodes only the lines whose text changed, so checking after
// a keystroke costs little more than comparing the lines.
//
// Errors: a line that no command accepts, a value out of range, an input number
// above 8, counter digit 0, a text whose conversion to a number fails. Warnings, from
// the program's text order: a "BIS" with no open "WIEDERHOLE" before it, a
// "WIEDERHOLE" that no "BIS" closes, a "WENN" with no ";" after it, a "WIEDERHOLE"
// that would be the tenth open loop (the run keeps at most nine open), and line 255,
// the 256th line, which makes the program too long to run.
class ProgramCheck {
public:
    static constexpr int kCheckedLines = 256;

    // Checks [lines] (entries past kCheckedLines are ignored); the findings are
    // ordered by line.
    const std::vector<LineFinding>& check(const QStringList& lines);

    const std::vector<LineFinding>& findings() const { return m_findings; }
    // How many lines the last check decoded (those whose text had changed).
    int decodedLastTime() const { return m_decoded; }

private:
    struct Entry {
        bool valid = false;
        QString text;
        detail::Decoded code;
        QString arg;
    };
    std::vector<Entry> m_entries;
    std::vector<LineFinding> m_findings;
    int m_decoded = 0;
};

}  // namespace kelvor
