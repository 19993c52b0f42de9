// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "process_end.h"

#include "driver/serial_line.h"

#include <csignal>
#include <thread>

#include <pthread.h>
#include <unistd.h>

namespace kelvor::runner {

namespace {

sigset_t endingSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

}  // namespace

void watchProcessEnd()
{
    std::signal(SIGPIPE, SIG_IGN);
    const sigset_t set = endingSignals();
    // Every thread started from here on inherits the mask, so only the watcher
    // takes these signals.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        for (;;) {
            const int signal = sigwaitinfo(&set, nullptr);
            if (signal > 0)
                endBySignal(signal);
        }
    }).detach();
}

void endBySignal(int signal)
{
    driver::sealOpenLines();
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    // A process-wide kill: another thread blocking the signal does not keep it alive.
    kill(getpid(), signal);
    // Should the signal be blocked or ignored after all: the status a shell shows.
    _exit(128 + signal);
}

}  // namespace kelvor::runner
