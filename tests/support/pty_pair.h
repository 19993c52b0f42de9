// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace kelvor::test {

// A new pseudo-terminal whose master side this object holds until it is destroyed:
// its slave side is a device that a test may give to the driver, or make the
// controlling terminal of a child.
class PtyPair {
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // True when the pseudo-terminal was made; error() says why not otherwise.
    bool ok() const { return m_master >= 0; }
    std::string error() const { return m_error; }
    // The slave side's path, e.g. /dev/pts/3.
    const char* slavePath() const { return m_slave.c_str(); }
    int master() const { return m_master; }

private:
    int m_master = -1;
    std::string m_slave;
    std::string m_error;
};

}  // namespace kelvor::test
