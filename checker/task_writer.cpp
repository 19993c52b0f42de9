// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "task_file.h"

#include "checker/task_words.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <algorithm>

namespace kelvor::checker {

namespace {

// Builds the JSON object that check() reads back. The rule word is found by kind in kRuleWords.
// Optional keys are written only when they carry something: hidden only when true, and state,
// event, after and after_event only when not empty.
QJsonObject checkObject(const Check& check)
{
    QJsonObject o;
    const Rule& r = check.rule;
    o[QStringLiteral("text")] = check.text;
    const auto word = std::find_if(std::begin(kRuleWords), std::end(kRuleWords),
                                   [&](const RuleWord& w) { return w.kind == r.kind; });
    o[QStringLiteral("rule")] = QString::fromLatin1(word->word);
    o[QStringLiteral("points")] = check.points;
    if (check.hidden)
        o[QStringLiteral("hidden")] = true;
    if (!r.state.empty())
        o[QStringLiteral("state")] = r.state.text;
    if (!r.event.isEmpty())
        o[QStringLiteral("event")] = r.event;
    if (!r.after.empty())
        o[QStringLiteral("after")] = r.after.text;
    if (!r.afterEvent.isEmpty())
        o[QStringLiteral("after_event")] = r.afterEvent;
    // ms is written only for within and holds, since check() refuses ms on any other rule.
    if (r.kind == Rule::Kind::Within || r.kind == Rule::Kind::Holds)
        o[QStringLiteral("ms")] = qint64(r.ms);
    // min is always written for count. max is written only when it is not negative, which matches
    // the -1 the reader gives when max is absent.
    if (r.kind == Rule::Kind::Count) {
        o[QStringLiteral("min")] = r.min;
        if (r.max >= 0)
            o[QStringLiteral("max")] = r.max;
    }
    return o;
}

QJsonArray checkList(const std::vector<Check>& checks)
{
    QJsonArray list;
    for (const Check& c : checks)
        list.append(checkObject(c));
    return list;
}

}  // namespace

// Writes format 1 and every scalar field, with the uint fields passed as qint64 so that they stay
// JSON integers. Empty stimuli, vary and faults lists are left out, and the reader treats them as
// absent. checks is always written, because the reader requires it.
QByteArray writeTask(const Task& task)
{
    QJsonObject root;
    root[QStringLiteral("format")] = 1;
    root[QStringLiteral("title")] = task.title;
    root[QStringLiteral("text")] = task.text;
    root[QStringLiteral("scene")] = task.sceneName;
    root[QStringLiteral("seed")] = qint64(task.seed);
    root[QStringLiteral("variants")] = task.variants;
    root[QStringLiteral("max_ms")] = qint64(task.maxMs);
    root[QStringLiteral("no_progress_ms")] = qint64(task.noProgressMs);
    QJsonArray stimuli;
    for (const Stimulus& s : task.stimuli) {
        QJsonObject o;
        // The input goes back in the form input() accepts, such as E3.
        o[QStringLiteral("input")] = QStringLiteral("E%1").arg(s.input);
        o[QStringLiteral("hold_ms")] = qint64(s.holdMs);
        switch (s.when) {
        case Stimulus::When::At:
            // Only fromMs is written for a fixed press; the reader sets toMs equal to it again.
            o[QStringLiteral("at_ms")] = qint64(s.fromMs);
            break;
        case Stimulus::When::Between:
            o[QStringLiteral("from_ms")] = qint64(s.fromMs);
            o[QStringLiteral("to_ms")] = qint64(s.toMs);
            break;
        case Stimulus::When::AfterRead:
            o[QStringLiteral("after_read_ms")] = qint64(s.afterReadMs);
            break;
        }
        stimuli.append(o);
    }
    if (!stimuli.isEmpty())
        root[QStringLiteral("stimuli")] = stimuli;
    QJsonArray vary;
    for (const Variation& v : task.variations) {
        // Uses the same test as the reader, so an actuator that shares its name with an object
        // stream still maps back to an actuator word. "speed" comes back as "speed" on either
        // kind.
        const bool onActuator = task.scene.actuatorIndex(v.part) >= 0;
        const auto word = std::find_if(std::begin(kVariationWords), std::end(kVariationWords),
                                       [&](const VariationWord& w) { return w.field == v.field && w.onActuator == onActuator; });
        QJsonObject o;
        o[QStringLiteral("part")] = v.part;
        o[QStringLiteral("field")] = QString::fromLatin1(word->word);
        o[QStringLiteral("from")] = v.from;
        o[QStringLiteral("to")] = v.to;
        vary.append(o);
    }
    if (!vary.isEmpty())
        root[QStringLiteral("vary")] = vary;
    root[QStringLiteral("checks")] = checkList(task.checks);
    QJsonArray faults;
    for (const FaultRun& f : task.faults) {
        QJsonObject o;
        // The fault goes back as the text that ModelFault::parse reads.
        o[QStringLiteral("fault")] = f.fault.text();
        o[QStringLiteral("checks")] = checkList(f.checks);
        faults.append(o);
    }
    if (!faults.isEmpty())
        root[QStringLiteral("faults")] = faults;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace kelvor::checker
