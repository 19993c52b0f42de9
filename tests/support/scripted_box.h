// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "tests/support/scripted_line.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

namespace kelvor::test {

// The interface box on the far side of a ScriptedLine: it takes every write as one
// frame (the serial box writes whole frames) and answers it as the box does, after
// [delay] of virtual time, unless a fault is due.
class ScriptedBox {
public:
    // What can go wrong with one answer; the box emulator knows the same faults.
    enum class Fault {
        NoAnswer,     // the frame takes effect, no answer comes
        ShortAnswer,  // the answer lacks its last byte
        GarbageByte,  // a stray byte comes before the answer
        HangUp,       // the device goes instead of answering
    };

    static constexpr uint8_t kGarbage = 0xE7;

    // Answers the frames written to [line] from now on.
    explicit ScriptedBox(ScriptedLine& line);

    // The next [frames] frames get [fault].
    void injectFault(Fault fault, int frames = 1);

    uint8_t inputs = 0;           // E1–E8
    uint8_t extensionInputs = 0;  // E9–E16, for the extension commands
    std::array<uint16_t, 2> analog{};
    bool answering = true;  // false: a box without power, which ignores every frame
    ScriptedLine::duration delay{};

private:
    void take(const std::vector<uint8_t>& frame);

    ScriptedLine& m_line;
    std::deque<Fault> m_faults;
};

}  // namespace kelvor::test
