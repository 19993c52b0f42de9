// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/interface_layer.h"
#include "interpreter/interpreter.h"
#include "interpreter/run_control.h"
#include "interpreter/run_state.h"

namespace kelvor {

// Everything a program runs in, built in one place for the window, kelvor-run and the
// tests: the run state, the device layer over the driver's control block, the
// interpreter and the run control that steers it.
//
// [block] names the driver; [platform] is the clock, Escape key, event pump and sound
// of the outside world; the program comes from [source], the protocol goes to
// [protocol], and [host] is the window (or what stands in for it). All of them must
// outlive the world. The interpreter's host is the run control, which passes the
// calls on to [host].
class RunWorld {
public:
    RunWorld(InterfaceBlock block, const InterfaceLayer::Platform& platform, ProgramSource& source,
             ProtocolSink& protocol, InterpreterHost& host);
    RunWorld(const RunWorld&) = delete;
    RunWorld& operator=(const RunWorld&) = delete;

    RunState& state() { return m_state; }
    InterfaceBlock& block() { return m_block; }
    InterfaceLayer& layer() { return m_layer; }
    Interpreter& interpreter() { return m_interpreter; }
    RunControl& control() { return m_control; }

    // Runs the program once (Interpreter::interpret()).
    void interpret() { m_interpreter.interpret(); }

private:
    RunState m_state;
    InterfaceBlock m_block;
    InterfaceLayer m_layer;
    // The interpreter talks to the control as its host; the control only keeps a
    // reference to the interpreter until a run starts.
    RunControl m_control;
    Interpreter m_interpreter;
};

}  // namespace kelvor
