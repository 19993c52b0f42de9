// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interpreter/program_source.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>

namespace kelvor {
struct LineSpan;
}

namespace kelvor::runner {

// A program file's bytes as the program. Only the lines a run can reach are found, and
// each is decoded when the interpreter asks for it, so a large file costs its bytes
// and no more: no list of every line, no second copy in UTF-16.
class FileSource final : public ProgramSource {
public:
    // A program has at most 255 lines; one more shows that a file is too long.
    static constexpr int kLinesLooked = 256;

    explicit FileSource(QByteArray bytes);
    ~FileSource() override;

    // The number of lines, or kLinesLooked for any file with more.
    int lineCount() override;
    QString line(int index) override;

private:
    QByteArray m_bytes;
    QList<LineSpan> m_spans;
};

}  // namespace kelvor::runner
