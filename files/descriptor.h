// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An open file descriptor of the system calls that reading and saving use, and the
// retry after a signal that every such call needs.

#include <cerrno>

namespace kelvor {

// Calls [call] again as long as it fails with EINTR (a signal came before it got
// anywhere) and returns its last result.
template <typename Call>
auto retryOnSignal(Call call)
{
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

// Owns the file descriptor [fd] (-1 for none) and closes it on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor();
    int get() const { return m_fd; }
    // Closes now and throws FileError when the close itself fails (a delayed write
    // error). EINTR counts as closed: Linux has released the descriptor by then.
    void close();

private:
    int m_fd;
};

}  // namespace kelvor
