// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A task: a scene, what the pupil reads, who presses which button when, how the scene
// differs between runs, which faults are tried, and the checks a program must pass.
// Task files (tasks/README.md) are read into this; nothing in a task is ever run.

#include "checker/state_term.h"
#include "simulation/model_description.h"
#include "simulation/model_fault.h"

#include <QtCore/QString>

#include <cstdint>
#include <vector>

namespace kelvor::checker {

// Somebody presses input E[input] for [holdMs]: at [fromMs] (or at a time drawn from
// [fromMs, toMs] for each variant), or [afterReadMs] after the program first reads
// the input, so that a program is not failed for reading late.
struct Stimulus {
    enum class When { At, Between, AfterRead };
    When when = When::At;
    int input = 0;
    uint64_t fromMs = 0;
    uint64_t toMs = 0;
    uint64_t afterReadMs = 0;
    uint64_t holdMs = 300;
    bool operator==(const Stimulus&) const = default;
};

// How the scene differs between variants: [field] of the part called [part] takes a
// value drawn from [from, to].
struct Variation {
    enum class Field { Start, Speed, FirstMs, IntervalMs };
    QString part;
    Field field = Field::Start;
    double from = 0;
    double to = 0;
    bool operator==(const Variation&) const = default;
};

// One rule of the vocabulary.
struct Rule {
    enum class Kind {
        Never,      // [state] never holds, or [event] never comes
        Within,     // after each trigger, [state] holds within [ms]
        Holds,      // each time [state] begins to hold, it holds for at least [ms]
        AtEnd,      // [state] holds when the run ends
        Count,      // [event] comes from [min] to [max] times
        MotorsOff,  // every motor is off when the run ends
    };
    Kind kind = Kind::Never;
    StateExpression state;
    QString event;         // a scene event, matched at its start ("crash", "part sorted")
    StateExpression after; // Within: the trigger is that this begins to hold …
    QString afterEvent;    // … or that this event comes
    uint64_t ms = 0;
    int min = 0;
    int max = -1;          // -1: no upper bound
    bool operator==(const Rule&) const = default;
};

struct Check {
    QString text;  // the sentence the pupil reads
    Rule rule;
    int points = 1;
    bool hidden = false;
    bool operator==(const Check&) const = default;
};

// A run with a fault built into the scene (variant 1 otherwise), with the checks that
// then hold instead of the task's own.
struct FaultRun {
    simulation::ModelFault fault;
    std::vector<Check> checks;
    bool operator==(const FaultRun&) const = default;
};

struct Task {
    QString file;   // where it was read from, for messages
    QString title;
    QString text;
    QString sceneName;  // as the file names it: a built-in scene or a model file
    simulation::ModelDescription scene;
    std::vector<Stimulus> stimuli;
    std::vector<Variation> variations;
    int variants = 8;
    uint32_t seed = 1;
    uint64_t maxMs = 60000;         // model-time limit of each run
    uint64_t noProgressMs = 10000;  // how long nothing may happen before a run is given up
    std::vector<Check> checks;
    std::vector<FaultRun> faults;
    bool operator==(const Task&) const = default;
};

}  // namespace kelvor::checker
