// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// kelvor-run's --trace: the recorder of a run and the file it becomes.

#include "trace/recorder.h"

#include <QtCore/QString>

namespace kelvor {
class Clock;
class ProgramSource;
class RunWorld;
}  // namespace kelvor
namespace kelvor::simulation {
class SimulatedBox;
}

namespace kelvor::runner {

struct Options;

// What is wrong with [path] as the target of a trace before the run begins (its
// folder is missing or may not be written, it is a folder); "" when nothing is.
QString traceTargetProblem(const QString& path);

// The recorder of one run, on the box's clock: the scene's model time with --model,
// the virtual time with --virtual-time, otherwise the time since it was made.
class TraceRun {
public:
    TraceRun(const Options& options, simulation::SimulatedBox& box, Clock& clock);

    // The device layer, the run control, the interpreter and the box feed it from now
    // on; the texts of the lines come from [source].
    void attach(RunWorld& world, simulation::SimulatedBox& box, ProgramSource& source);
    // Writes the trace to [path] all or nothing; "" when it is written, otherwise why not.
    QString save(const QString& path) const;

    trace::Recorder& recorder() { return m_recorder; }

private:
    trace::Recorder m_recorder;
};

}  // namespace kelvor::runner
