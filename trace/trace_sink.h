// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trace/trace_types.h"

#include <cstdint>

namespace kelvor::trace {

// What the places where signals change tell a trace: the device layer what the box
// was told (with the cause that the interpreter, the run control or the window gave
// it) and what it reported, the simulation why its inputs changed, the run control
// when runs start, pause and end. Each of them holds a pointer to a sink that is
// null while nobody records, so that a run without a trace pays one test of a
// pointer at each of these places. Every call comes on the thread that runs the
// program.
class TraceSink {
public:
    virtual ~TraceSink() = default;

    // Motor [motor] (1–4) was told [code] (0 off, 1 left, 2 right) at the box because
    // of [cause] (kind None: not known).
    virtual void motorSent(int motor, uint8_t code, const TraceCause& cause) = 0;
    // The next change of input [input] (1–8) happens because of [cause]: it waits for
    // that change and explains only that one.
    virtual void inputCause(int input, const TraceCause& cause) = 0;
    // A reading of the inputs returned [word] (bits 0–7: E1–E8).
    virtual void inputsRead(uint32_t word) = 0;
    // A reading of analog channel [channel] (0: X, 1: Y) returned [value].
    virtual void analogRead(int channel, int32_t value) = 0;
    // [marker] happened; [line] is the program line it belongs to (-1: none) and
    // [text] says more (an error line, a crash, why the box was lost).
    virtual void mark(Marker marker, int line = -1, const QString& text = QString()) = 0;
};

}  // namespace kelvor::trace
