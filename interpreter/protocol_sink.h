// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QString>

namespace kelvor {

// The run protocol: where the interpreter writes its reports, one line each.
class ProtocolSink {
public:
    virtual ~ProtocolSink() = default;
    // Empties the protocol.
    virtual void clear() = 0;
    // Appends [line] as the new last line.
    virtual void append(const QString& line) = 0;
};

}  // namespace kelvor
