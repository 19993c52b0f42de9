// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "interpreter/interpreter_host.h"
#include "interpreter/number.h"
#include "interpreter/program_source.h"
#include "interpreter/protocol_sink.h"
#include "interpreter/run_state.h"

#include <memory>

namespace kelvor {

class InterfaceLayer;

// Runs the program of a ProgramSource line by line and writes the run protocol.
//
// interpret() is synchronous and re-entrant: a second run started from inside a wait
// of the first (by the window's start button, served by the event pump) has its own
// line index and its own copy of the decoded line it works on, and shares the run
// state.
class Interpreter {
public:
    Interpreter(RunState& state, InterfaceLayer& layer, ProgramSource& source, ProtocolSink& protocol,
                InterpreterHost& host);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    // Runs the program once from its first line. Throws ConversionError when a text
    // that must be a number is none; the run then ends at once, nothing is reset and
    // no closing line is written.
    void interpret();

    // Closes the innermost open loop and writes its trace line.
    void schleifen_ende();

    // Ends every running program before its next line, without a closing line; until
    // cleared, new runs end at once too. A wait in progress is not cut short by it
    // (InterfaceLayer::cancelWaits does that). The window uses both when it closes.
    void requestStop(bool stop = true);
    bool stopRequested() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kelvor
