// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/pty_pair.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace kelvor::test {

// Opens a new pseudo-terminal master, grants and unlocks it, and records the slave's path. If any
// step fails, m_master stays -1 and m_error holds errno's message, so ok() is false. The
// destructor closes only a master that was kept.
PtyPair::PtyPair()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        m_error = std::string("posix_openpt: ") + std::strerror(errno);
        return;
    }
    char name[64];
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
        m_error = std::string("pseudo-terminal set-up: ") + std::strerror(errno);
        ::close(master);
        return;
    }
    m_master = master;
    m_slave = name;
}

PtyPair::~PtyPair()
{
    if (m_master >= 0)
        ::close(m_master);
}

}  // namespace kelvor::test
