// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trace/trace_types.h"

#include <cstdint>

namespace kelvor::trace {

// What the places where signals change tell a trace: the device layer what the box
// was told and what it reported, the interpreter and whoever else sets a motor why,
// the simulation why its inputs changed, the run control when runs start, pause and
// end. Each of them holds a pointer to a sink that is null while nobody records, so
// that a run without a trace pays one test of a pointer at each of these places.
//
// A cause comes before the change it explains: it waits for the next change of its
// signal and explains only that one. Every call comes on the thread that runs the
// program.
class TraceSink {
public:
    virtual ~TraceSink() = default;

    // The next change of motor [motor] (1–4) happens because of [cause].
    virtual void motorCause(int motor, const TraceCause& cause) = 0;
    // Motor [motor] (1–4) was told [code] (0 off, 1 left, 2 right) at the box.
    virtual void motorSent(int motor, uint8_t code) = 0;
    // The next change of input [input] (1–8) happens because of [cause].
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
