// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "checker.h"

#include "files/program_codec.h"

#include <cmath>
#include <random>

namespace kelvor::checker {

namespace {

// A value from [from, to], drawn by [random]; whole milliseconds, tenths otherwise.
double draw(std::mt19937& random, double from, double to, bool milliseconds)
{
    // random() yields 0 to 4294967295, so the fraction covers [0, 1] with both ends reachable.
    // From 100 to 200 with a draw at half gives 150, and in tenths 1.234 becomes 1.2.
    const double value = from + (to - from) * (double(random()) / 4294967295.0);
    return milliseconds ? std::round(value) : std::round(value * 10.0) / 10.0;
}

// Looks [v.part] up as an actuator first. For an actuator, Start writes its start and every other
// field its speed, and streams are left untouched.
void vary(simulation::ModelDescription& scene, const Variation& v, double value)
{
    if (const int a = scene.actuatorIndex(v.part); a >= 0) {
        simulation::ModelActuator& actuator = scene.actuators[size_t(a)];
        (v.field == Variation::Field::Start ? actuator.start : actuator.speed) = value;
        return;
    }
    // A part that is no actuator is taken as an object stream.
    simulation::ModelObjects& o = scene.objects[size_t(scene.objectsIndex(v.part))];
    switch (v.field) {
    case Variation::Field::Speed:
        o.speed = value;
        break;
    case Variation::Field::FirstMs:
        // The value is already whole here, since FirstMs and IntervalMs are drawn in milliseconds.
        o.firstMs = int(value);
        break;
    case Variation::Field::IntervalMs:
        o.intervalMs = int(value);
        break;
    case Variation::Field::Start:
        break;
    }
}

}  // namespace

std::vector<PlannedRun> planRuns(const Task& task)
{
    std::vector<PlannedRun> runs;
    for (int variant = 1; variant <= task.variants; ++variant) {
        // Each variant has a generator of its own, so variant 3 is the same whatever
        // the number of variants.
        std::mt19937 random(task.seed * 7919u + uint32_t(variant));
        PlannedRun run;
        run.variant = variant;
        RunSetup& s = run.setup;
        s.scene = task.scene;
        // The order of draws is fixed: every variation in task order, then every Between stimulus.
        // Reordering them changes every variant's values for the same seed.
        for (const Variation& v : task.variations)
            vary(s.scene, v, draw(random, v.from, v.to, v.field == Variation::Field::FirstMs
                                                            || v.field == Variation::Field::IntervalMs));
        // The stimulus is taken by value, so the task's own keeps When::Between for later
        // variants.
        for (Stimulus stimulus : task.stimuli) {
            if (stimulus.when == Stimulus::When::Between) {
                // With fromMs 2000 and toMs 4000, a draw of 3127 makes the run see a fixed press
                // at 3127 ms.
                stimulus.fromMs = uint64_t(draw(random, double(stimulus.fromMs), double(stimulus.toMs), true));
                stimulus.when = Stimulus::When::At;
            }
            s.stimuli.push_back(stimulus);
        }
        // The setup points into [task], so the planned runs must not outlive it.
        s.checks = &task.checks;
        s.maxMs = task.maxMs;
        s.noProgressMs = task.noProgressMs;
        runs.push_back(std::move(run));
    }
    // Each fault run copies variant 1's setup, with its drawn scene and stimulus times, then swaps
    // in the fault and the fault's own checks.
    for (size_t f = 0; f < task.faults.size(); ++f) {
        PlannedRun run = runs.front();
        run.faultIndex = int(f);
        run.setup.fault = task.faults[f].fault;
        run.setup.checks = &task.faults[f].checks;
        runs.push_back(std::move(run));
    }
    return runs;
}

bool Verdict::passed() const
{
    // With no checks at all, 0 equals 0 and the verdict counts as passed.
    return passedCount() == int(checks.size());
}

int Verdict::passedCount() const
{
    return int(std::count_if(checks.begin(), checks.end(),
                             [](const CheckVerdict& c) { return c.state == CheckVerdict::State::Passed; }));
}

Verdict checkProgram(const Task& task, const QStringList& lines, const CheckOptions& options)
{
    Verdict verdict;
    // Where each run's checks stand in the verdict.
    std::vector<size_t> firstOf(task.faults.size() + 1);
    // Appends a check in the Passed state with no runs. The task's checks come first, then each
    // fault's in order, which is the layout firstOf indexes.
    const auto add = [&verdict](const Check& check, const QString& fault) {
        CheckVerdict c;
        c.check = check;
        c.fault = fault;
        verdict.checks.push_back(std::move(c));
    };
    for (const Check& c : task.checks)
        add(c, {});
    for (size_t f = 0; f < task.faults.size(); ++f) {
        // With 3 task checks and fault 0 holding 2, firstOf becomes {0, 3, 5}; firstOf[0] stays 0
        // for the variant runs.
        firstOf[f + 1] = verdict.checks.size();
        for (const Check& c : task.faults[f].checks)
            add(c, task.faults[f].fault.text());
    }
    for (PlannedRun& run : planRuns(task)) {
        run.setup.wallLimit = options.wallLimit;
        const RunOutcome outcome = runVariant(lines, run.setup);
        ++verdict.runs;
        // A variant run has faultIndex −1 and so reads firstOf[0]. A breach index counts within
        // the run's own checks and is shifted by [first].
        const size_t first = firstOf[size_t(run.faultIndex + 1)];
        const size_t count = run.setup.checks->size();
        Finding finding;
        finding.variant = run.variant;
        finding.fault = run.faultIndex >= 0 ? task.faults[size_t(run.faultIndex)].fault.text() : QString();
        finding.ms = outcome.breach ? outcome.breach->ms : outcome.endMs;
        finding.line = outcome.line;
        finding.lineText = outcome.lineText;
        finding.note = outcome.note;
        finding.lastEvents = outcome.lastEvents;
        for (size_t i = 0; i < count; ++i) {
            CheckVerdict& c = verdict.checks[first + i];
            CheckVerdict::InRun inRun{run.variant, CheckVerdict::State::Passed, {}};
            if (outcome.breach && outcome.breach->check == int(i)) {
                inRun.state = CheckVerdict::State::Failed;
                inRun.reason = outcome.breach->reason;
            } else if (outcome.breach || outcome.end == RunEnd::WallClock) {
                // The run ended before this check was decided in it.
                inRun.state = CheckVerdict::State::Undecided;
                // Another check's breach gives a fixed sentence; a run cut off by the wall clock
                // passes on the run's own note as the reason.
                inRun.reason = outcome.breach ? QStringLiteral("Nicht zu Ende geprüft: der Lauf endete vorher an "
                                                               "einer anderen Prüfung.")
                                              : outcome.note;
            }
            c.runs.push_back(inRun);
            // A failure outweighs an undecided run, which outweighs a pass.
            if (inRun.state == CheckVerdict::State::Passed || c.state == CheckVerdict::State::Failed
                || (c.state == CheckVerdict::State::Undecided && inRun.state == CheckVerdict::State::Undecided))
                continue;
            // Reached only when the run makes the state worse, so the finding comes from the first
            // run with the worst state. If variant 2 is undecided and variant 5 fails, variant 5's
            // finding is kept.
            c.state = inRun.state;
            c.finding = finding;
            c.finding->reason = inRun.reason;
        }
    }
    // Points are summed over every check, hidden ones included; an undecided check earns nothing.
    for (const CheckVerdict& c : verdict.checks) {
        verdict.maxPoints += c.check.points;
        if (c.state == CheckVerdict::State::Passed)
            verdict.points += c.check.points;
    }
    return verdict;
}

QStringList programLines(const QByteArray& bytes)
{
    // A program has at most 255 lines; one more shows that a file is too long.
    constexpr qsizetype kLinesLooked = 256;
    QStringList lines;
    // Each span is decoded from its own offset and size in [bytes].
    for (const LineSpan& span : programLineSpans(bytes, kLinesLooked))
        lines << decodeProgramLine(bytes.constData() + span.begin, span.size);
    return lines;
}

}  // namespace kelvor::checker
