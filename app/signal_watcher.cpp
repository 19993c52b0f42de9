// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "signal_watcher.h"

#include <QtCore/QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace kelvor {

namespace {

// Shared by every watcher in the process: [0] is the read end the event loop watches, [1] the
// write end the handler writes to; both stay -1 until the first watcher opens the pipe.
int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int signal)
{
    // errno is saved and put back because write() may change it, and the code that the signal
    // interrupted may still be about to read errno.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t ignored = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

}  // namespace

SignalWatcher::SignalWatcher(std::initializer_list<int> watched, QObject* parent)
    : QObject(parent)
    , m_signals(watched)
{
    // Later watchers reuse the open pipe; if the pipe cannot be made, no notifier is created and
    // no handler is installed, so the signals keep their previous handling.
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalWatcher::readPipe);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls that the handler interrupted resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : m_signals) {
        struct sigaction previous {};
        sigaction(signal, &action, &previous);
        m_previous.append(previous);
    }
}

SignalWatcher::~SignalWatcher()
{
    for (qsizetype i = 0; i < m_previous.size(); ++i)
        sigaction(m_signals[i], &m_previous[i], nullptr);
}

void SignalWatcher::readPipe()
{
    unsigned char numbers[16];
    ssize_t got = 0;
    // The read end is non-blocking, so this drains every number queued since the last wake-up and
    // stops once read() finds nothing left.
    while ((got = ::read(g_pipe[0], numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < got; ++i)
            emit arrived(numbers[i]);
    }
}

}  // namespace kelvor
