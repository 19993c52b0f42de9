// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "rule_monitor.h"

#include <QtCore/QStringList>

#include <algorithm>

namespace kelvor::checker {

// startsWith makes [text] at least as long as [wanted], so text[wanted.size()] is read only when
// there is more. "crash" does not name "crashed".
bool eventMatches(const QString& text, const QString& wanted)
{
    return text.startsWith(wanted) && (text.size() == wanted.size() || text[wanted.size()] == u' ');
}

// 3500 ms gives "3.500". Trailing zeros are chopped to "3.5" and the point becomes a comma, giving
// "3,5 s". The chop never reaches the point, because a non-zero digit follows it.
QString RuleMonitor::secondsText(uint64_t ms)
{
    if (ms % 1000 == 0)
        return QStringLiteral("%1 s").arg(ms / 1000);
    QString text = QString::number(double(ms) / 1000.0, 'f', 3);
    while (text.endsWith(u'0'))
        text.chop(1);
    return text.replace(u'.', u',') + QStringLiteral(" s");
}

// m_checks is a reference, so the checks vector must outlive the monitor; m_watches holds one
// Watch per check, at the same index.
RuleMonitor::RuleMonitor(const std::vector<Check>& checks)
    : m_checks(checks)
    , m_watches(checks.size())
{
}

void RuleMonitor::breakRule(int check, uint64_t ms, const QString& reason)
{
    // Later breaches are dropped, so the one kept is the first in time, or the lowest index within
    // one call.
    if (!m_breach)
        m_breach = Breach{check, ms, reason};
}

QString RuleMonitor::triggerText(const Rule& rule, uint64_t at) const
{
    // Names the event trigger if the rule has one, else the trigger state's text, as in „E1“ (bei
    // 2 s).
    const QString what = rule.afterEvent.isEmpty() ? rule.after.text : rule.afterEvent;
    return QStringLiteral("„%1“ (bei %2)").arg(what, secondsText(at));
}

void RuleMonitor::observe(uint64_t ms, const SceneView& view)
{
    for (size_t i = 0; i < m_checks.size() && !m_breach; ++i) {
        const Rule& rule = m_checks[i].rule;
        Watch& w = m_watches[i];
        const int index = int(i);
        switch (rule.kind) {
        case Rule::Kind::Never:
            // A Never rule about an event alone has an empty state, which would always hold, so it
            // is skipped here.
            if (!rule.state.empty() && rule.state.holds(view))
                breakRule(index, ms, QStringLiteral("Bei %1 galt „%2“.").arg(secondsText(ms), rule.state.text));
            break;
        case Rule::Kind::Within: {
            const bool state = rule.state.holds(view);
            if (!rule.after.empty()) {
                const bool after = rule.after.holds(view);
                // A trigger is the after state beginning to hold, or holding at the first
                // observation, and a waiting deadline is never restarted. With rule.ms 2000 and a
                // start at 1000, the state is due by 3000.
                if (after && (!w.afterBefore || !m_seen) && !w.deadline) {
                    w.deadline = ms + rule.ms;
                    w.triggeredAt = ms;
                }
                w.afterBefore = after;
            }
            // This runs in the same call that set the deadline, so a state already holding at the
            // trigger clears it at once.
            if (w.deadline && state && ms <= *w.deadline)
                w.deadline.reset();
            // With the deadline at 3000, an observation at 3001 without the state breaks the rule.
            if (w.deadline && ms > *w.deadline)
                breakRule(index, ms,
                          QStringLiteral("„%1“ galt nicht innerhalb von %2 nach %3.")
                              .arg(rule.state.text, secondsText(rule.ms), triggerText(rule, w.triggeredAt)));
            break;
        }
        case Rule::Kind::Holds: {
            // A state that holds from the start has not begun: only beginnings during
            // the run are timed.
            const bool state = rule.state.holds(view);
            if (state && !w.stateBefore && m_seen) {
                w.holdStart = ms;
                w.timing = true;
            }
            // With holdStart 1000 and rule.ms 500, a fall at 1300 breaks the rule ("0,3 s"). A
            // fall at 1500 does not, since 500 is not below 500.
            if (!state && w.timing && ms - w.holdStart < rule.ms)
                breakRule(index, ms,
                          QStringLiteral("„%1“ galt nur %2 lang (ab %3), verlangt sind mindestens %4.")
                              .arg(rule.state.text, secondsText(ms - w.holdStart), secondsText(w.holdStart),
                                   secondsText(rule.ms)));
            if (!state)
                w.timing = false;
            w.stateBefore = state;
            break;
        }
        // These kinds are decided in event(), endProgram() or finish().
        case Rule::Kind::AtEnd:
        case Rule::Kind::Count:
        case Rule::Kind::MotorsOff:
            break;
        }
    }
    // Set after the loop, so the whole first call still sees m_seen false.
    m_seen = true;
}

void RuleMonitor::event(uint64_t ms, const QString& text)
{
    for (size_t i = 0; i < m_checks.size() && !m_breach; ++i) {
        const Rule& rule = m_checks[i].rule;
        Watch& w = m_watches[i];
        const int index = int(i);
        if (rule.kind == Rule::Kind::Never && !rule.event.isEmpty() && eventMatches(text, rule.event))
            breakRule(index, ms, QStringLiteral("Bei %1: %2.").arg(secondsText(ms), text));
        // An event trigger, like a state trigger, does not restart a waiting deadline.
        if (rule.kind == Rule::Kind::Within && !rule.afterEvent.isEmpty() && eventMatches(text, rule.afterEvent)
            && !w.deadline) {
            w.deadline = ms + rule.ms;
            w.triggeredAt = ms;
        }
        if (rule.kind == Rule::Kind::Count && eventMatches(text, rule.event)) {
            ++w.count;
            // A max of −1 never breaks. With max 2, the third matching event breaks the rule.
            if (rule.max >= 0 && w.count > rule.max)
                breakRule(index, ms,
                          QStringLiteral("„%1“ kam bei %2 zum %3. Mal, höchstens %4-mal ist erlaubt.")
                              .arg(rule.event, secondsText(ms))
                              .arg(w.count)
                              .arg(rule.max));
        }
    }
}

bool RuleMonitor::waiting() const
{
    return std::any_of(m_watches.begin(), m_watches.end(), [](const Watch& w) { return w.deadline.has_value(); });
}

void RuleMonitor::endProgram(uint64_t ms, const SceneView& view)
{
    // The end rules are decided once, whether reached directly or through finish().
    if (m_programEnded)
        return;
    m_programEnded = true;
    // Observing first lets the end state count for Never, Within and Holds before the end rules
    // are decided.
    observe(ms, view);
    static const QString motorWords[] = {QStringLiteral("aus"), QStringLiteral("links"), QStringLiteral("rechts")};
    for (size_t i = 0; i < m_checks.size() && !m_breach; ++i) {
        const Rule& rule = m_checks[i].rule;
        const int index = int(i);
        if (rule.kind == Rule::Kind::AtEnd && !rule.state.holds(view))
            breakRule(index, ms,
                      QStringLiteral("Am Ende des Programms (bei %1) galt „%2“ nicht.").arg(secondsText(ms), rule.state.text));
        if (rule.kind == Rule::Kind::MotorsOff) {
            QStringList running;
            for (int m = 0; m < 4; ++m) {
                // Motor code 1 reads "links" and 2 "rechts"; motors that are off are not listed.
                if (view.motors[size_t(m)] != 0)
                    running << QStringLiteral("M%1 %2").arg(m + 1).arg(motorWords[view.motors[size_t(m)] % 3]);
            }
            if (!running.isEmpty())
                breakRule(index, ms,
                          QStringLiteral("Am Ende des Programms (bei %1) liefen noch: %2.")
                              .arg(secondsText(ms), running.join(QStringLiteral(", "))));
        }
    }
}

void RuleMonitor::finish(uint64_t ms, const SceneView& view)
{
    endProgram(ms, view);
    // A final observation lets the last state clear or break waiting deadlines before they are
    // judged.
    observe(ms, view);
    for (size_t i = 0; i < m_checks.size() && !m_breach; ++i) {
        const Rule& rule = m_checks[i].rule;
        const Watch& w = m_watches[i];
        const int index = int(i);
        // A deadline still waiting when the run ends fails, even if its time has not yet passed.
        if (rule.kind == Rule::Kind::Within && w.deadline)
            breakRule(index, ms,
                      QStringLiteral("Der Lauf endete bei %1, und „%2“ galt noch nicht, %3 nach %4.")
                          .arg(secondsText(ms), rule.state.text, secondsText(ms - w.triggeredAt),
                               triggerText(rule, w.triggeredAt)));
        // Only the lower bound is left for the end; going over max already broke the rule as
        // events came.
        if (rule.kind == Rule::Kind::Count && w.count < rule.min)
            breakRule(index, ms,
                      QStringLiteral("„%1“ kam bis zum Ende (bei %2) %3-mal, verlangt sind mindestens %4.")
                          .arg(rule.event, secondsText(ms))
                          .arg(w.count)
                          .arg(rule.min));
    }
}

}  // namespace kelvor::checker
