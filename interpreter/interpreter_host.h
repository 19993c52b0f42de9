// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QString>

#include <cstdint>

namespace kelvor {

// What holds a run for a while: a wait ("DELAY"), a box ("ZEIGE WERT") or a pause.
enum class Hold : uint8_t { Wait, Box, Pause };

// What a running program needs of the window around it. The window implements it;
// tests and the command-line runner supply their own.
//
// The second group of calls is how the interpreter tells a debugger (RunControl) where
// the runs are; their defaults do nothing, and a host that debugs nothing ignores them.
class InterpreterHost {
public:
    virtual ~InterpreterHost() = default;

    // Opens the interface on [port] exactly as the program wrote it; on failure shows
    // the interface problem box and returns when it was closed ("INIT").
    virtual void init(const QString& port) = 0;
    // Sets the period of the motor refresh; 0 stops it ("INTERVAL").
    virtual void setMotorRefreshInterval(uint32_t ms) = 0;
    // Shows [text] in a box with one OK button and returns when it was closed, serving
    // events meanwhile ("ZEIGE WERT").
    virtual void showMessage(const QString& text) = 0;
    // Closes the boxes that showMessage (and init) show right now, as if OK had been
    // pressed, so that a program can be stopped while it shows one. Called from inside
    // the box's own event processing.
    virtual void closeMessage() {}
    // The desktop's standard bell ("BEEP").
    virtual void beep() = 0;

    // A run begins (after nothing: no line of it has been written yet) or has ended (also
    // by a conversion error). [depth] is its nesting depth: 1 for a run started from
    // idle, 2 for one started inside a wait of the first, and so on.
    virtual void runStarted(int /*depth*/) {}
    virtual void runEnded(int /*depth*/) {}
    // Before line [index] of the run at [depth] is executed, for the lines the
    // interpreter was asked to watch (Interpreter::watchAllLines, watchLine). May serve
    // events (a pause) and may end runs (Interpreter::endRuns): the line then does not run.
    virtual void beforeLine(uint8_t /*index*/, int /*depth*/) {}
    // Line [index] of the run at [depth] is about to wait ("DELAY") or show its box
    // ("ZEIGE WERT").
    virtual void holding(uint8_t /*index*/, int /*depth*/, Hold /*what*/) {}
};

}  // namespace kelvor
