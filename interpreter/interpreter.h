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

// Why runs end before their program does.
enum class EndReason : uint8_t {
    None,
    // The window closes: every run ends silently, and no new run begins until the
    // request is withdrawn (Interpreter::requestStop(false)).
    Close,
    // The user's "Stopp": every run writes "# Programm gestoppt in Zeile n", then
    // "# Interpret Stopp".
    Stop,
    // The interface box was lost: every run writes "# Verbindung zum Interface verloren
    // in Zeile n", then "# Interpret Stopp".
    Lost,
    // A bound given on the command line was reached: ends like Stop.
    Limit,
};

// Runs the program of a ProgramSource line by line and writes the run protocol.
//
// interpret() is synchronous and re-entrant: a second run started from inside a wait
// of the first (by the window's start button, served by the event pump) has its own
// line index and its own copy of the decoded line it works on, and shares the run
// state. Most users build it through RunWorld and steer it through RunControl.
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

    // The nesting depth of the innermost run in progress; 0 when none runs.
    int depth() const;

    // Ends every running run, nested ones included: before its next line, or after the
    // line it is in now (which finishes first; waits end early only when
    // InterfaceLayer::cancelWaits is set, boxes when the host closes them). "n" in the
    // lines of Stop, Lost and Limit is the line the run was in, or the line it was
    // about to run when the request came before it. Each run writes its own pair of
    // lines, the innermost first. A request made while no run is in progress is
    // dropped, except Close; Stop, Lost and Limit are withdrawn when the outermost run
    // has ended, and no run begins while one is in force. A Close overrides the
    // others; otherwise the first request stands.
    void endRuns(EndReason reason);
    EndReason endRequested() const;
    // endRuns(Close), or its withdrawal with [stop] false.
    void requestStop(bool stop = true);
    bool stopRequested() const;

    // The lines before which the host's beforeLine is called: every line while [all] is
    // set, and each line marked by watchLine (for breakpoints). With nothing watched
    // the run loop pays one test of one flag per line.
    void watchAllLines(bool all);
    void watchLine(uint8_t index, bool watched);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace kelvor
