// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace_run.h"

#include "options.h"

#include "files/file_error.h"
#include "files/safe_save.h"
#include "driver/box.h"
#include "simulation/scene_model.h"
#include "simulation/simulated_box.h"
#include "interpreter/run_world.h"
#include "trace/trace_export.h"

#include <QtCore/QFileInfo>

namespace kelvor::runner {

using namespace Qt::StringLiterals;

namespace {

// Whether one of the program's usual ports leads to a real box.
bool realBox(const driver::PortMap& ports)
{
    // Only COM1 to COM4 are looked at; a port resolving to no target, or to anything but a device,
    // does not count.
    for (int n = 1; n <= 4; ++n) {
        const auto target = ports.resolve(u"COM"_s + QString::number(n));
        if (target && target->kind == driver::PortTarget::Kind::Device)
            return true;
    }
    return false;
}

}  // namespace

// Runs before the run so that a bad --trace path stops it early; an empty result means nothing was
// found wrong.
QString traceTargetProblem(const QString& path)
{
    const QFileInfo file(path);
    if (file.isDir())
        return u"„"_s + path + u"“ ist ein Ordner."_s;
    // The folder of the absolute path, so a bare file name is checked against the current folder.
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return u"den Ordner „"_s + folder.filePath() + u"“ gibt es nicht."_s;
    if (!folder.isWritable())
        return u"in den Ordner „"_s + folder.filePath() + u"“ darf nicht geschrieben werden."_s;
    return QString();
}

TraceRun::TraceRun(const Options& options, simulation::SimulatedBox& box, Clock& clock)
{
    // A scene's model time comes first, then virtual time, and otherwise real monotonic time.
    if (!options.model.model.isEmpty()) {
        // Until a scene is installed in the box, box.model() is null and the time reads 0.
        m_recorder.setClock([&box] { return box.model() ? box.model()->time() : uint64_t(0); }, trace::TimeBase::Model);
    } else if (options.virtualTime) {
        const uint32_t start = clock.tickCount();
        // Subtracting in uint32_t keeps the elapsed time right across a wrap of the tick count:
        // start 0xFFFFFFF0 and tick 0x10 give 0x20.
        m_recorder.setClock([&clock, start] { return uint64_t(uint32_t(clock.tickCount() - start)); },
                            trace::TimeBase::Virtual);
    } else {
        const uint64_t start = driver::steadyMilliseconds();
        m_recorder.setClock([start] { return driver::steadyMilliseconds() - start; }, trace::TimeBase::Monotonic);
    }
    if (realBox(options.ports))
        m_recorder.setDefaultInputCause(trace::Cause::Box);
}

void TraceRun::attach(RunWorld& world, simulation::SimulatedBox& box, ProgramSource& source)
{
    // Line texts are fetched from [source] on demand, so it must be alive whenever the recorder
    // asks.
    m_recorder.setLineTexts([&source](int line) { return source.line(line); });
    world.layer().setTrace(&m_recorder);
    box.setTrace(&m_recorder);
}

QString TraceRun::save(const QString& path) const
{
    // A path with no known format is saved as CSV.
    const std::optional<trace::Format> format = trace::formatForPath(path);
    try {
        saveFileSafely(path, trace::exportTrace(m_recorder, format.value_or(trace::Format::Csv)));
    } catch (const FileError& e) {
        // The error comes back as text rather than an exception, so run() can report it and pick
        // its exit status.
        return u"„"_s + path + u"“: "_s + e.message();
    }
    return QString();
}

}  // namespace kelvor::runner
