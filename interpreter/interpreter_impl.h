// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The inside of Interpreter, shared by the run loop (interpreter.cpp), the commands
// (commands.cpp) and the conditions and loops (control_flow.cpp).

#include "interpreter.h"
#include "line_decoder.h"
#include "protocol_texts.h"

#include "device/interface_layer.h"

#include <array>

namespace kelvor {

namespace detail {
// Whether [counter] stands in [comparison] ('<', '>', otherwise '=') to [value].
inline bool comparisonHolds(int32_t counter, uint8_t comparison, int32_t value)
{
    switch (comparison) {
    case '<':
        return counter < value;
    case '>':
        return counter > value;
    default:
        return counter == value;
    }
}
}  // namespace detail

// A decoded line, valid while the program source's revision is the one it was decoded
// at. The line's texts are not kept: the few commands that need one (a comment's echo,
// a port, the text of a failed conversion) take it from the source again before any
// event is served, so at the revision the slot was decoded at. 255 lines of 64 kB would
// otherwise be held twice, the second time in UTF-16.
struct LineSlot {
    uint64_t stamp = 0;  // revision + 1 at decoding; 0: never decoded
    detail::Decoded code;
};

// Everything that every run, nested ones included, shares. What belongs to one run
// (its line index and the decoded line it works on) lives in run().
struct Interpreter::Impl {
    Impl(RunState& runState, InterfaceLayer& interfaceLayer, ProgramSource& programSource,
         ProtocolSink& protocolSink, InterpreterHost& interpreterHost)
        : state(runState)
        , layer(interfaceLayer)
        , source(programSource)
        , protocol(protocolSink)
        , host(interpreterHost)
    {
    }

    RunState& state;
    InterfaceLayer& layer;
    ProgramSource& source;
    ProtocolSink& protocol;
    InterpreterHost& host;

    // The nesting depth of the innermost run in progress.
    int depth = 0;
    EndReason ending = EndReason::None;
    // What the run loop must look at before a line, all in one byte so that a run
    // that nobody watches or ends pays one test per line.
    static constexpr uint8_t kEnd = 1;       // ending is not None
    static constexpr uint8_t kWatchAll = 2;  // the host sees every line
    static constexpr uint8_t kWatchSome = 4; // the host sees the lines marked in watched
    uint8_t attention = 0;
    std::array<bool, 256> watched{};
    int watchedCount = 0;

    void setAttention(uint8_t bit, bool on) { attention = on ? uint8_t(attention | bit) : uint8_t(attention & ~bit); }

    // One slot per value of the 8-bit line index, so a line's decoded form is found
    // without any search, whatever the length of the program.
    std::array<LineSlot, 256> lines;

    // Throttle for serving events at loop ends: the clock is read only every
    // pollInterval loop ends, and the interval adapts so that reads come every few
    // milliseconds of run time.
    uint32_t pollCountdown = 1;
    uint32_t pollInterval = 1;
    uint32_t lastClockRead = 0;
    uint32_t lastPump = 0;

    // --- interpreter.cpp ---
    void run();
    // The host's look at line [index] and an end request; true when the run must end
    // before the line.
    bool beforeLine(uint8_t index);
    // Executes line [index], decoded as [code], of every kind that the run loop does
    // not handle inline, by its row in kOpRows; true when the run must end after it.
    bool slowLine(const detail::Decoded& code, uint8_t& index);
    // Writes how the run ended early in line [line] (nothing for Close).
    void writeEnd(uint8_t line);
    // The slot of line [index], decoded for the source's current revision.
    const LineSlot& slot(uint8_t index)
    {
        LineSlot& s = lines[index];
        const uint64_t stamp = source.revision() + 1;
        if (s.stamp != stamp)
            decode(s, index, stamp);
        return s;
    }
    void decode(LineSlot& s, uint8_t index, uint64_t stamp);
    // The port text or the text of the failed conversion of line [index], decoded anew
    // (see decodeLine()); only while its slot is current.
    QString argOf(uint8_t index);
    // The line count now; a negative count reads as 0.
    int lineCount();
    void pollEvents();
    // Reports line [index] as one that no command accepted.
    void reportUnrecognised(uint8_t index);
    // [line] is the index of the program line that writes the report, or
    // ProtocolSink::kNoLine.
    void append(const QString& text, int line) { protocol.append(text, line); }
    // An error line [text] written by program line [line]: a marker in the trace too.
    void error(const QString& text, int line)
    {
        protocol.append(text, line);
        if (trace::TraceSink* sink = layer.trace())
            sink->mark(trace::Marker::Error, line, text);
    }
    // A trace line: written only while InfosFlag is set. Trace lines that are built
    // from numbers test the flag before building them.
    void trace(const QString& text, int line)
    {
        if (state.InfosFlag)
            protocol.append(text, line);
    }
    // Raises the conversion error of line [index]. Called only before anything in the
    // line could have served events, so the slot still holds the line that was split.
    [[noreturn]] void raise(uint8_t index);
    // Reports counter digit 0 in line [index].
    void reportCounterZero(uint8_t index);

    // --- commands.cpp ---
    // The commands that are neither conditions nor loops, except the counter
    // arithmetic which the run loop does itself.
    void command(const detail::Decoded& code, uint8_t index);

    // --- control_flow.cpp ---
    // Line [index] is a condition ([code]); when it does not hold, [index] moves on to
    // the block's end (block_ueberspringen).
    void condition(const detail::Decoded& code, uint8_t& index);
    // Moves [index] from a condition to the Terminator after it, or reports that
    // there is none.
    void block_ueberspringen(uint8_t& index);
    // Line [index] starts a loop: it takes the first free loop slot.
    void loopStart(uint8_t index);
    // Line [index] ends a loop on the end condition [code]: closes the loop when the
    // condition is met, otherwise moves [index] back (zurueckspringen).
    void loopEnd(const detail::Decoded& code, uint8_t& index);
    // The end condition of line [index] is met: closes the loop and traces it;
    // [longTrace] for the end conditions whose trace is the long one.
    void endConditionMet(uint8_t index, bool longTrace);
    // The end condition of line [index] is not met: [index] becomes the start line of
    // the innermost open loop; [longTrace] as for endConditionMet().
    void zurueckspringen(uint8_t& index, bool longTrace);
    // Closes the innermost open loop; [line]: the program line that closes it, or
    // ProtocolSink::kNoLine.
    void schleifen_ende(int line);
    // "Keine offene Schleife" for line [index].
    void reportNoOpenLoop(uint8_t index);

    // The first free loop slot, searching upward from slot 1; 11 when none is free.
    int firstFreeSlot() const
    {
        for (int k = 1; k <= 10; ++k) {
            if (state.Schleife[k] == RunState::kFreeSlot)
                return k;
        }
        return 11;
    }
    bool loopOpen() const { return state.Schleife[1] != RunState::kFreeSlot; }
};

}  // namespace kelvor
