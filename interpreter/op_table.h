// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The kinds of decoded line (Op) and one row of facts for each, read by the run loop
// and by the program check alike. A new kind of line is its Op, its row, its decoding
// (line_decoder.cpp) and its execution in the part of the run that its row names.

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelvor::detail {

// An Op that stands for a form of a command or condition is named after the keywords
// that select the form (WiederholeSolange, BisAbbruch; WennE, WennZ where the letter E
// or Z selects it); the other Ops, lines that are no command and what decoding found
// wrong or unusual about a line, have English names.
enum class Op : uint8_t {
    Unrecognised,              // no command accepts the line
    ConversionFails,           // the first step of the line is a conversion that fails
    Interval,                  // v: period in ms
    Infos,
    Close,
    Sound,                     // a: counter 1–9
    Soundaus,
    CounterZero,               // counter digit 0: "Nur max. 9 Zähler !! …", recognised
    Setze,                     // a: counter 1–9, v: value
    Inc,                       // a: counter 1–9, v: value
    Dec,                       // a: counter 1–9, v: value
    Empty,
    Beep,
    WiederholeSolange,
    Comment,                   // "#": echo of the line text outside loops
    ZeigeWert,                 // a: counter 1–9
    DelayZ,                    // a: counter 1–9
    Delay,                     // v: 1–99999 ms
    Motor,                     // a: motor 1–4, b: code 0–2
    Init,                      // decodeLine() gives the port text as its arg
    Terminator,                // ";"
    WennE,                     // a: input 1–8; the block runs when it is set
    WennNicht,                 // a: input 1–8; the block runs when it is not set
    WennZ,                     // a: counter 1–9, b: '<', '=' or '>', v: 0–10000
    ConditionWithoutOperator,  // "WENN Z…" without operator: recognised, the block runs
    InputOutOfRange,           // input condition outside 1–8: message, stays unrecognised
    // The loop ends stand last: the run loop tells them by one comparison (pollsEvents()).
    UnacceptedLoopEnd,         // token 1 is BIS but no end condition form accepts the line
    BisE,                      // a: input 1–8
    BisNicht,                  // a: input 1–8
    BisAbbruch,
    BisEsc,
    BisZ,                      // b: operator or 0, a: counter digit, v: value; flags tell bad texts
};

// What a line reports by itself, whatever the lines around it, besides being reported
// as unrecognised.
enum class Report : uint8_t {
    None,
    Conversion,   // the conversion error of the line's arg, which ends the run
    CounterZero,  // "Nur max. 9 Zähler !! …"
    InputRange,   // the input range message, written before the unrecognised line
    // A loop end on a counter reads its counter only when it has an operator and a
    // loop is open; then a bad digit, digit 0 and a bad value report in that order.
    CounterRead,
};

// What a line does to the blocks and loops of the program's text.
enum class Nesting : uint8_t {
    None,
    OpensBlock,   // a condition whose block may be skipped up to the next Terminator
    ClosesBlock,  // the Terminator
    OpensLoop,
    ClosesLoop,   // an accepted loop end
};

// The part of the run that executes a line. Command, Condition and LoopEnd may serve
// events (a wait, a box, an input reading), so the run looks for a request to end it
// after them; the others serve none.
enum class Exec : uint8_t {
    // No command accepts the line: the run writes the line's report, then reports the
    // line as unrecognised ("Fehler in Zeile").
    Unrecognised,
    RunLoop,    // the run loop's own per-line switch (the counter arithmetic)
    Nothing,    // a recognised line that does nothing
    EmptyLine,  // the empty line's trace line
    LoopStart,  // Interpreter::Impl::loopStart()
    Command,    // Interpreter::Impl::command()
    Condition,  // Interpreter::Impl::condition()
    LoopEnd,    // Interpreter::Impl::loopEnd()
};

struct OpRow {
    Op op = Op::Unrecognised;
    Report report = Report::None;
    Nesting nesting = Nesting::None;
    // Every loop end, accepted or not: the run serves pending events after the line
    // (throttled by the clock). These Ops stand last in the enum (see pollsEvents()).
    bool pollsEvents = false;
    Exec exec = Exec::Command;
};

// One row per Op, in the order of the enum; a new Op gets its row here. Not inline:
// each file that reads the table has its own copy and reads it directly, where a
// shared one would be reached through the global offset table of the
// position-independent build, one load more on every line that slowLine() runs.
constexpr OpRow kOpRows[] = {
    {.op = Op::Unrecognised, .exec = Exec::Unrecognised},
    {.op = Op::ConversionFails, .report = Report::Conversion},
    {.op = Op::Interval},
    {.op = Op::Infos},
    {.op = Op::Close},
    {.op = Op::Sound},
    {.op = Op::Soundaus},
    {.op = Op::CounterZero, .report = Report::CounterZero},
    {.op = Op::Setze, .exec = Exec::RunLoop},
    {.op = Op::Inc, .exec = Exec::RunLoop},
    {.op = Op::Dec, .exec = Exec::RunLoop},
    {.op = Op::Empty, .exec = Exec::EmptyLine},
    {.op = Op::Beep},
    {.op = Op::WiederholeSolange, .nesting = Nesting::OpensLoop, .exec = Exec::LoopStart},
    {.op = Op::Comment},
    {.op = Op::ZeigeWert},
    {.op = Op::DelayZ},
    {.op = Op::Delay},
    {.op = Op::Motor},
    {.op = Op::Init},
    {.op = Op::Terminator, .nesting = Nesting::ClosesBlock, .exec = Exec::Nothing},
    {.op = Op::WennE, .nesting = Nesting::OpensBlock, .exec = Exec::Condition},
    {.op = Op::WennNicht, .nesting = Nesting::OpensBlock, .exec = Exec::Condition},
    {.op = Op::WennZ, .nesting = Nesting::OpensBlock, .exec = Exec::Condition},
    {.op = Op::ConditionWithoutOperator, .exec = Exec::Nothing},
    {.op = Op::InputOutOfRange, .report = Report::InputRange, .exec = Exec::Unrecognised},
    {.op = Op::UnacceptedLoopEnd, .pollsEvents = true, .exec = Exec::Unrecognised},
    {.op = Op::BisE, .nesting = Nesting::ClosesLoop, .pollsEvents = true, .exec = Exec::LoopEnd},
    {.op = Op::BisNicht, .nesting = Nesting::ClosesLoop, .pollsEvents = true, .exec = Exec::LoopEnd},
    {.op = Op::BisAbbruch, .nesting = Nesting::ClosesLoop, .pollsEvents = true, .exec = Exec::LoopEnd},
    {.op = Op::BisEsc, .nesting = Nesting::ClosesLoop, .pollsEvents = true, .exec = Exec::LoopEnd},
    {.op = Op::BisZ,
     .report = Report::CounterRead,
     .nesting = Nesting::ClosesLoop,
     .pollsEvents = true,
     .exec = Exec::LoopEnd},
};

constexpr size_t kOpCount = std::size(kOpRows);

static_assert(
    [] {
        for (size_t i = 0; i < kOpCount; ++i) {
            if (size_t(kOpRows[i].op) != i)
                return false;
        }
        return true;
    }(),
    "kOpRows holds one row per Op, in the order of the enum");

// The row of [op].
constexpr const OpRow& opRow(Op op)
{
    return kOpRows[size_t(op)];
}

// The exec column alone, one byte per Op: slowLine() dispatches on it with one load.
constexpr auto kExecColumn = [] {
    std::array<Exec, kOpCount> column{};
    for (size_t i = 0; i < kOpCount; ++i)
        column[i] = kOpRows[i].exec;
    return column;
}();

// How the run executes a line of [op] (opRow(op).exec).
constexpr Exec execOf(Op op)
{
    return kExecColumn[size_t(op)];
}

// Whether the run reports a line of [op] as one that no command accepted.
constexpr bool isRecognised(Op op)
{
    return execOf(op) != Exec::Unrecognised;
}

// The first Op whose row sets pollsEvents: the run loop tests the column with one
// comparison, as cheap as a test can be on every line.
constexpr Op kFirstPollingOp = Op::UnacceptedLoopEnd;
static_assert(
    [] {
        for (const OpRow& row : kOpRows) {
            if (row.pollsEvents != (row.op >= kFirstPollingOp))
                return false;
        }
        return true;
    }(),
    "the Ops whose rows set pollsEvents stand last in the enum, from kFirstPollingOp on");

// Whether the run serves pending events after a line of [op] (opRow(op).pollsEvents).
constexpr bool pollsEvents(Op op)
{
    return op >= kFirstPollingOp;
}

}  // namespace kelvor::detail
