// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The words of a signal trace: which signal changed, why, and what else happened.

#include <QtCore/QString>

#include <cstdint>

namespace kelvor::trace {

// The signals of a trace, in the order of the export's columns.
enum class Signal : uint8_t {
    E1, E2, E3, E4, E5, E6, E7, E8,
    M1, M2, M3, M4,
    X, Y,
    // The program line that caused the latest change (-1: none yet).
    Line,
    // No signal: a marker (Marker in the record's value).
    Marker,
};
inline constexpr int kSignalCount = int(Signal::Marker);

inline Signal inputSignal(int input) { return Signal(int(Signal::E1) + input - 1); }
inline Signal motorSignal(int motor) { return Signal(int(Signal::M1) + motor - 1); }
inline bool isInput(Signal s) { return s <= Signal::E8; }
inline bool isMotor(Signal s) { return s >= Signal::M1 && s <= Signal::M4; }

// Why a signal changed.
enum class Cause : uint8_t {
    None,        // not known
    Line,        // a program line (its index and text)
    Button,      // a manual motor button of the window
    AllOff,      // "alle Motorn aus"
    EmergencyOff,// "NOT aus"
    RunEnd,      // the end of a run (stopped, limit, lost)
    BoxLost,     // the interface box was lost
    Sensor,      // a sensor of the scene (its name)
    Fault,       // an injected fault (its text)
    Click,       // a click in the simulated interface window
    Press,       // a press given for a run without a window (--press)
    Box,         // the real box reported it
    Simulation,  // the simulated box's own inputs (--inputs, set by a test)
};

// Things that happen at a moment rather than signal levels.
enum class Marker : uint8_t {
    RunStart,
    RunEnd,
    Pause,
    Resume,
    Error,  // a protocol error line (its line and text)
    Crash,  // the scene crashed (its text)
    Jam,    // a motor of the scene is jammed
    Lost,   // the interface box was lost (the reason)
};

// Which clock the times of a trace come from.
enum class TimeBase : uint8_t {
    Model,      // the scene's model time
    Virtual,    // the virtual time of a run that takes no real time
    Monotonic,  // a monotonic clock, from the start of the run (a real box)
};

// A cause as its source states it; [text] is the line's text, the sensor's name or
// the fault, and may be empty.
struct TraceCause {
    Cause kind = Cause::None;
    int line = -1;
    QString text;
};

// German names for people: "Zeile", "Handbetrieb", "alle Motorn aus", …
QString causeLabel(Cause cause);
QString markerLabel(Marker marker);
QString timeBaseLabel(TimeBase base);
// "E1" … "M4", "X", "Y", "Zeile".
QString signalName(Signal signal);
// A motor's level for people: "aus", "links", "rechts".
QString motorLevelLabel(int32_t code);

}  // namespace kelvor::trace
