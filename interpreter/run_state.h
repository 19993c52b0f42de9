// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/io_tables.h"

#include <array>
#include <cstdint>

namespace kelvor {

// The state that the interpreter, the window's handlers and its timers share: the
// nine counters, the loop slots, three flags, the motor commands and the help page.
// One instance lives as long as the window (or the runner); tables are numbered from
// 1 like the program language numbers them, entry 0 is unused.
struct RunState {
    static constexpr int32_t kFreeSlot = 9999;

    std::array<int32_t, 10> Zaehler{};   // counters Z1–Z9
    std::array<int32_t, 11> Schleife{};  // loop slots 1–10: line index of a loop start, or kFreeSlot
    bool inSchleife = false;             // a loop end has run and the outermost loop is open
    bool AbbruchFlag = false;            // the user's abort request (button "Abbr&uch")
    bool InfosFlag = false;              // trace lines on
    MotorTable MotorZustand{};           // last command of motors 1–4: 0 off, 1 left, 2 right
    uint8_t HilfeSeite = 0;              // help page shown next: 1, 2 or 3

    // What the start of every run resets: all loop slots free, counters 0, not in a
    // loop, tracing on. AbbruchFlag, MotorZustand and HilfeSeite stay.
    void resetForRun()
    {
        Schleife.fill(kFreeSlot);
        Zaehler.fill(0);
        inSchleife = false;
        InfosFlag = true;
    }
};

}  // namespace kelvor
