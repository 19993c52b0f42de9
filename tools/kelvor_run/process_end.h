// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// However kelvor-run's process ends, an interface box it has open gets every motor
// off as the last frame: a normal end closes the box; exit() seals it (the driver's
// exit handler); SIGINT, SIGTERM and SIGHUP, and a reader of standard output that
// went away (SIGPIPE, EPIPE), seal it through endBySignal().

namespace kelvor::runner {

// Blocks SIGINT, SIGTERM and SIGHUP and takes them in a thread of its own with
// sigwaitinfo() (nothing runs in a signal handler); each one ends the process through
// endBySignal(). SIGPIPE is ignored, so that writing to a closed pipe fails with
// EPIPE instead. Call once, before any other thread starts.
void watchProcessEnd();

// Seals every open serial line (every motor off, terminal settings back, nothing
// more goes out), then ends the process by [signal] as if it had not been caught,
// so that the parent sees what ended it.
[[noreturn]] void endBySignal(int signal);

}  // namespace kelvor::runner
