// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QString>

namespace kelvor {

// The run protocol: where the interpreter writes its reports, one line each.
class ProtocolSink {
public:
    // The line index of a report that no program line wrote: the protocol's title,
    // "# Interpret Start", "# Interpret Stopp", "# kein Programm geladen" and the
    // refusal of a program that is too long.
    static constexpr int kNoLine = -1;

    virtual ~ProtocolSink() = default;
    // Empties the protocol.
    virtual void clear() = 0;
    // Appends [line] as the new last line. [lineIndex] is the index (0–255) of the
    // program line whose execution wrote it (error lines, trace lines, comment echoes,
    // "Leerzeile" lines alike), or kNoLine.
    virtual void append(const QString& line, int lineIndex) = 0;
};

}  // namespace kelvor
