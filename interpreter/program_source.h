// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QString>

#include <cstdint>

namespace kelvor {

// The program text as the interpreter reads it: a list of lines, read afresh at every
// use so that edits during a run take effect at once.
//
// Deriving something from a line (its tokens, its decoded command) is allowed as long
// as it is dropped when revision() moves: a source bumps the revision whenever any
// line, or the number of lines, may have changed.
class ProgramSource {
public:
    virtual ~ProgramSource() = default;

    // The number of program lines now.
    virtual int lineCount() = 0;
    // The text of line [index] (0-based) now; an index at or beyond lineCount() reads
    // as an empty line.
    virtual QString line(int index) = 0;

    uint64_t revision() const { return m_revision; }

protected:
    // Call whenever the text may have changed.
    void markChanged() { ++m_revision; }

private:
    uint64_t m_revision = 0;
};

}  // namespace kelvor
