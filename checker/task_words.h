// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The words of task files for rules and varied fields, one table each, which the reader
// and the writer both use.

#include "checker/task.h"

#include <span>

namespace kelvor::checker {

struct RuleWord {
    const char* word;
    Rule::Kind kind;
};

inline constexpr RuleWord kRuleWords[] = {{"never", Rule::Kind::Never}, {"within", Rule::Kind::Within},
                                          {"holds", Rule::Kind::Holds}, {"at_end", Rule::Kind::AtEnd},
                                          {"count", Rule::Kind::Count}, {"motors_off", Rule::Kind::MotorsOff}};

// A field that a variant may vary, on an actuator or on an object stream.
struct VariationWord {
    const char* word;
    Variation::Field field;
    bool onActuator;
};

inline constexpr VariationWord kVariationWords[] = {{"start", Variation::Field::Start, true},
                                                    {"speed", Variation::Field::Speed, true},
                                                    {"speed", Variation::Field::Speed, false},
                                                    {"first_ms", Variation::Field::FirstMs, false},
                                                    {"interval_ms", Variation::Field::IntervalMs, false}};

}  // namespace kelvor::checker
