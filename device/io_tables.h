// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The two tables of the interface's inputs and motors, numbered from 1 like the
// program language numbers them (entry 0 is unused).

#include <array>
#include <cstdint>

namespace kelvor {

// EingangMaske[k] is the mask of input k (1–16): 1 shifted left by k-1.
inline constexpr std::array<uint32_t, 17> EingangMaske = [] {
    std::array<uint32_t, 17> masks{};
    for (int k = 1; k <= 16; ++k)
        masks[k] = 1u << (k - 1);
    return masks;
}();

// The last command given to motors 1–4 (entries 1–4): 0 off, 1 left, 2 right.
using MotorTable = std::array<uint8_t, 5>;

}  // namespace kelvor
