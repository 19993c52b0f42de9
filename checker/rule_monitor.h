// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checker/task.h"

#include <QtCore/QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kelvor::checker {

// A rule found broken: which check, at which model time and why, in German.
struct Breach {
    int check = 0;  // index into the checks the monitor watches
    uint64_t ms = 0;
    QString reason;
};

// Watches the checks of one run: it is shown the scene at successive model times and
// told of the scene's events, and reports the first broken rule. Times never go back.
class RuleMonitor {
public:
    explicit RuleMonitor(const std::vector<Check>& checks);

    // The scene as it is at model time [ms].
    void observe(uint64_t ms, const SceneView& view);
    // The scene's event [text] came at model time [ms].
    void event(uint64_t ms, const QString& text);
    // The program ended at [ms], leaving the scene [view]: the rules about the end
    // state are decided (the scene may run on for a while).
    void endProgram(uint64_t ms, const SceneView& view);
    // The run ended at [ms] with the scene [view]: the counts are decided, a trigger
    // still waiting for its state fails, and endProgram() happens if it has not.
    void finish(uint64_t ms, const SceneView& view);
    // Whether a trigger waits for its state: the run should go on until it is decided.
    bool waiting() const;

    // The first broken rule, once there is one; later breaches are not looked for.
    const std::optional<Breach>& breach() const { return m_breach; }

    // "3,5 s", "15 s": a model time for people.
    static QString secondsText(uint64_t ms);

private:
    struct Watch {
        bool stateBefore = false;
        bool afterBefore = false;
        std::optional<uint64_t> deadline;  // Within: the state is due by then
        uint64_t triggeredAt = 0;
        uint64_t holdStart = 0;            // Holds: since when the state holds …
        bool timing = false;               // … having begun during the run
        int count = 0;
    };

    void breakRule(int check, uint64_t ms, const QString& reason);
    QString triggerText(const Rule& rule, uint64_t at) const;

    const std::vector<Check>& m_checks;
    std::vector<Watch> m_watches;
    std::optional<Breach> m_breach;
    bool m_seen = false;  // observe() was called at least once
    bool m_programEnded = false;
};

// Whether the scene's event [text] is the event [wanted] names: the same, or [wanted]
// followed by more words ("crash" names "crash Aufzug: …").
bool eventMatches(const QString& text, const QString& wanted);

}  // namespace kelvor::checker
