// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checker/rule_monitor.h"
#include "checker/task.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kelvor::simulation {
class SceneModel;
}

namespace kelvor::checker {

// One run of a program in a scene, as the checker sets it up: the scene with its
// variant's values, the presses at their times, an optional fault and the checks
// that hold in it.
struct RunSetup {
    simulation::ModelDescription scene;
    std::vector<Stimulus> stimuli;  // At (fromMs) and AfterRead; Between already drawn
    std::optional<simulation::ModelFault> fault;
    const std::vector<Check>* checks = nullptr;
    uint64_t maxMs = 60000;
    uint64_t noProgressMs = 10000;
    std::chrono::milliseconds wallLimit{5000};
    // Called with the scene each time the run looks at it, at model time [ms]: what a
    // replay of the run draws. May be empty.
    std::function<void(uint64_t ms, const simulation::SceneModel& scene)> onLook;
};

// How a run ended besides the program's own end.
enum class RunEnd {
    Program,     // the program ended (or stopped with an error)
    TimeLimit,   // the model-time limit was reached
    NoProgress,  // nothing happened for a long time while the program went round
    Breach,      // a rule broke
    WallClock,   // the run took too long in real time
};

struct RunOutcome {
    RunEnd end = RunEnd::Program;
    uint64_t endMs = 0;
    std::optional<Breach> breach;
    int line = -1;          // the program line running at the breach (or the end)
    QString lineText;
    QString note;           // why the run ended early, for people ("Seit 10 s Modellzeit …")
    QStringList lastEvents; // the last few things that happened, "2,5 s: M1 rechts"
    uint64_t lines = 0;     // program lines executed
};

// Runs [lines] as a program in [setup], in virtual time, on the same run world as
// the window and kelvor-run. The program text is only read.
RunOutcome runVariant(const QStringList& lines, const RunSetup& setup);

}  // namespace kelvor::checker
