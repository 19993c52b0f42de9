// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "variant_run.h"

#include "device/interface_layer.h"
#include "driver/driver.h"
#include "interpreter/line_decoder.h"
#include "interpreter/number.h"
#include "interpreter/run_world.h"
#include "simulation/scene_model.h"
#include "simulation/simulated_box.h"

#include <algorithm>
#include <array>
#include <deque>

namespace kelvor::checker {

namespace {

// Model time that each reading of the box takes, and the longest step inside a wait:
// as kelvor-run --virtual-time does with a scene.
constexpr uint32_t kReadMs = 1;
constexpr uint32_t kStepMs = 10;
// How many of the last events a finding shows.
constexpr size_t kEventsKept = 6;
// Waits at least this long are among those events.
constexpr uint32_t kNewsWaitMs = 100;
// Lines run without any model time passing before the run is given up: a loop that
// neither waits nor reads an input.
constexpr uint64_t kFrozenLines = 2'000'000;
// After the program's end the scene runs on until it has stood still this long (the
// box's watchdog stops the motors after 300 ms).
constexpr uint64_t kSettleMs = 1000;

class ListSource final : public ProgramSource {
public:
    explicit ListSource(const QStringList& lines)
        : m_lines(lines)
    {
    }
    int lineCount() override { return int(m_lines.size()); }
    QString line(int index) override { return m_lines.value(index); }

private:
    const QStringList& m_lines;
};

class NoProtocol final : public ProtocolSink {
public:
    void clear() override {}
    void append(const QString&, int) override {}
};

// A scene's event as people read it: "switch E7 on" is "E7 an".
QString eventWords(const QString& text)
{
    const QStringList w = text.split(u' ');
    if (w.size() == 3 && w[0] == u"switch")
        return w[1] + (w[2] == u"on" ? QStringLiteral(" an") : QStringLiteral(" aus"));
    if (w.size() == 3 && w[0] == u"lamp")
        return w[1] + (w[2] == u"on" ? QStringLiteral(" leuchtet") : QStringLiteral(" aus"));
    if (w[0] == u"crash")
        return QStringLiteral("Unfall: ") + text.mid(6);
    if (w.size() == 3 && w[0] == u"jam")
        return QStringLiteral("%1 blockiert (%2)").arg(w[2], w[1]);
    if (w.size() == 2 && w[0] == u"arrival")
        return w[1] + QStringLiteral(" kommt");
    return text;
}

// Everything around the program during one run: clock, event pump, host, observers.
class Run final : public Clock,
                  public EventPump,
                  public EscapeKey,
                  public SoundOutput,
                  public InterpreterHost,
                  public RunObserver,
                  public LayerObserver {
public:
    Run(const QStringList& lines, const RunSetup& setup)
        : m_setup(setup)
        , m_source(lines)
        , m_monitor(*setup.checks)
        , m_box([this] { return uint64_t(m_now); })
    {
        auto model = std::make_unique<simulation::SceneModel>(setup.scene);
        if (setup.fault)
            model->addFault(*setup.fault);
        for (const Stimulus& s : setup.stimuli) {
            if (s.when != Stimulus::When::AfterRead)
                press(*model, s.input, s.fromMs, s.holdMs);
            else
                ++m_readsAwaited;
        }
        model->setEventListener([this](uint64_t ms, const QString& text) {
            m_monitor.event(ms, text);
            remember(ms, eventWords(text));
            m_eventSeen = true;
        });
        m_box.setModel(std::move(model));
        m_model = m_box.model();
        m_driver = std::make_unique<driver::Driver>(m_box);
        driver::PortMap ports;
        ports.simulateAll();
        m_driver->ports() = ports;
        m_lastView = view();
    }

    RunOutcome run()
    {
        m_wallStart = std::chrono::steady_clock::now();
        RunWorld world(InterfaceBlock{m_driver.get()}, {this, this, this, this}, m_source, m_protocol, *this);
        m_world = &world;
        world.layer().setObserver(this);
        world.control().setObserver(this);
        world.control().requestPosition();
        try {
            world.interpret();
        } catch (const ConversionError& e) {
            m_outcome.note = QStringLiteral("Das Programm endete mit einem Fehler: ") + e.message();
        }
        if (!m_stopped)
            runOn();
        m_world = nullptr;
        m_outcome.breach = m_monitor.breach();
        if (m_outcome.breach && m_outcome.end != RunEnd::WallClock)
            m_outcome.end = RunEnd::Breach;
        m_outcome.lines = m_lines;
        return std::move(m_outcome);
    }

    // Clock
    uint32_t tickCount() override { return m_now; }
    // EventPump: virtual time passes with every reading and inside waits.
    void processEvents() override
    {
        noticeRead();
        advance(kReadMs);
    }
    void idle(uint32_t maxMs) override { advance(std::min(maxMs, kStepMs)); }
    bool escapePressed() override { return false; }
    void setTone(uint16_t) override {}
    void beep() override {}

    // InterpreterHost
    void init(const QString& port) override { m_world->layer().open(port); }
    void setMotorRefreshInterval(uint32_t) override {}
    void showMessage(const QString& text) override { remember(modelMs(), QStringLiteral("ZEIGE WERT ") + text); }

    // RunObserver: every line is reported, as the next line is asked for each time.
    void lineReached(RunPosition at) override
    {
        m_line = at.line;
        ++m_lines;
        if (at.line >= 0 && at.line < 256) {
            if (m_counts[size_t(at.line)]++ == 0)
                m_touched.push_back(at.line);
            else
                m_repeated = true;
        }
        if ((m_lines & 1023) == 0)
            checkWallClock();
        if (!m_stopped && m_lines - m_linesAtAdvance > kFrozenLines)
            stop(RunEnd::NoProgress,
                 QStringLiteral("Das Programm läuft in %1 im Kreis, ohne zu warten oder einen Eingang zu lesen: "
                                "die Modellzeit steht.")
                     .arg(linesText()));
        if (!m_stopped)
            m_world->control().requestPosition();
    }
    void holding(RunPosition, Hold what) override
    {
        if (what == Hold::Pause)
            m_world->control().resume();
    }

    // LayerObserver
    void interfaceOpened(const QString& port, bool ok) override
    {
        if (!ok)
            remember(modelMs(), QStringLiteral("INIT %1 schlug fehl").arg(port));
    }
    void interfaceClosed() override { remember(modelMs(), QStringLiteral("CLOSE")); }
    void motorsCleared() override {}
    void motorSet(uint32_t motor, uint32_t code) override
    {
        static const char* const words[] = {"AUS", "LINKS", "RECHTS"};
        remember(modelMs(), QStringLiteral("MOTOR %1 %2").arg(motor).arg(QLatin1String(words[code % 3])));
    }
    // Short waits are a program's polling rhythm, not news.
    void waitStarted(uint32_t ms) override
    {
        if (ms >= kNewsWaitMs)
            remember(modelMs(), QStringLiteral("DELAY %1").arg(ms));
    }

private:
    uint64_t modelMs() const { return m_model->time(); }

    SceneView view() const
    {
        SceneView v;
        v.inputs = m_box.reportedInputs();
        for (int m = 0; m < 4; ++m)
            v.motors[size_t(m)] = m_box.motorOutput(m + 1);
        v.model = m_model;
        return v;
    }

    static void press(simulation::SceneModel& model, int input, uint64_t from, uint64_t hold)
    {
        model.addPress(input, from, from + hold);
    }

    void remember(uint64_t ms, const QString& text)
    {
        m_events.push_back(QStringLiteral("%1: %2").arg(RuleMonitor::secondsText(ms), text));
        if (m_events.size() > kEventsKept)
            m_events.pop_front();
    }

    // A reading of the inputs just happened: the first reading of an input starts the
    // presses that are timed from it.
    void noticeRead()
    {
        if (m_line < 0 || m_line > 255 || m_readsAwaited == 0)
            return;
        // The input line [m_line] reads, decoded once: the text does not change during a run.
        int8_t& input = m_readsInput[size_t(m_line)];
        if (input < 0) {
            QString arg;
            const detail::Decoded code = detail::decodeLine(m_source.line(m_line), &arg);
            using detail::Op;
            const bool reads =
                code.op == Op::WennE || code.op == Op::WennNicht || code.op == Op::BisE || code.op == Op::BisNicht;
            input = reads ? int8_t(code.a) : int8_t(0);
        }
        if (input == 0)
            return;
        for (size_t i = 0; i < m_setup.stimuli.size(); ++i) {
            const Stimulus& s = m_setup.stimuli[i];
            if (s.when == Stimulus::When::AfterRead && s.input == input && !(m_readSeen >> i & 1u)) {
                m_readSeen |= 1ull << i;
                --m_readsAwaited;
                const uint64_t at = modelMs() + s.afterReadMs;
                press(*m_model, s.input, at, s.holdMs);
                m_pressStarts.push_back(at);
            }
        }
    }

    // Looks at the scene, then lets [ms] of virtual time pass. Every reading of the box
    // moves the scene on already; it is moved here only when nothing has read the box
    // for a step, so that a program that never reads still sees its scene move.
    void advance(uint32_t ms)
    {
        if (m_stopped)
            return;
        m_linesAtAdvance = m_lines;
        if (m_now - modelMs() >= kStepMs)
            m_box.stepModel();
        const uint64_t t = modelMs();
        if (t != m_lastSeen || m_eventSeen || !m_seenOnce) {
            m_seenOnce = true;
            m_lastSeen = t;
            const SceneView v = view();
            if (m_setup.onLook)
                m_setup.onLook(t, *m_model);
            m_monitor.observe(t, v);
            if (m_monitor.breach()) {
                stop(RunEnd::Breach, {});
                return;
            }
            trackProgress(t, v);
            if (!m_stopped && t >= m_setup.maxMs)
                stop(RunEnd::TimeLimit, QStringLiteral("Die Zeitgrenze von %1 Modellzeit ist erreicht.")
                                            .arg(RuleMonitor::secondsText(m_setup.maxMs)));
        }
        if (!m_stopped && (++m_advances & 255) == 0)
            checkWallClock();
        m_now += ms;
    }

    // Whether a press or an arrival is still to come after [t].
    bool somethingToCome(uint64_t t) const
    {
        if (std::any_of(m_pressStarts.begin(), m_pressStarts.end(), [t](uint64_t at) { return at > t; }))
            return true;
        for (const Stimulus& s : m_setup.stimuli) {
            if (s.when != Stimulus::When::AfterRead && s.fromMs > t)
                return true;
        }
        for (const simulation::ModelObjects& o : m_setup.scene.objects) {
            if (uint64_t(o.firstMs) > t)
                return true;
            if (o.intervalMs > 0) {
                const uint64_t k = (t - uint64_t(o.firstMs)) / uint64_t(o.intervalMs) + 1;
                if (o.count == 0 || k < uint64_t(o.count))
                    return true;
            }
        }
        return false;
    }

    // Where everything in the scene stands, in one number: it stays the same while
    // nothing moves. (SceneModel::moving() counts objects resting on a belt as moving.)
    double placeSum() const
    {
        double sum = double(m_model->objects().size());
        for (const auto& a : m_model->actuators())
            sum += a.position;
        for (const auto& o : m_model->objects())
            sum += o.x;
        return sum;
    }

    // Whether the scene or what the program drives changed since the last look.
    bool sceneChanged(const SceneView& v)
    {
        const double places = placeSum();
        const bool changed = v.inputs != m_lastView.inputs || v.motors != m_lastView.motors || places != m_lastPlaces
                             || m_eventSeen;
        m_lastView = v;
        m_lastPlaces = places;
        m_eventSeen = false;
        return changed;
    }

    void trackProgress(uint64_t t, const SceneView& v)
    {
        const bool changed = sceneChanged(v);
        if (changed || somethingToCome(t)) {
            m_lastChange = t;
            for (int line : m_touched)
                m_counts[size_t(line)] = 0;
            m_touched.clear();
            m_repeated = false;
            return;
        }
        if (m_repeated && t - m_lastChange >= m_setup.noProgressMs)
            stop(RunEnd::NoProgress, QStringLiteral("Seit %1 Modellzeit %2, und im Modell bewegt sich nichts.")
                                         .arg(RuleMonitor::secondsText(t - m_lastChange), linesText()));
    }

    // "läuft nur Zeile 7 (BIS E 3)" or "laufen nur die Zeilen 6, 7 und 8".
    QString linesText()
    {
        std::vector<int> lines = m_touched;
        std::sort(lines.begin(), lines.end());
        if (lines.size() == 1)
            return QStringLiteral("läuft nur Zeile %1 (%2)").arg(lines[0]).arg(m_source.line(lines[0]).trimmed());
        if (lines.empty())
            return QStringLiteral("läuft das Programm");
        QStringList numbers;
        for (size_t i = 0; i < lines.size() && i < 6; ++i)
            numbers << QString::number(lines[i]);
        if (lines.size() > 6)
            numbers << QStringLiteral("…");
        const QString last = numbers.takeLast();
        return QStringLiteral("laufen nur die Zeilen %1 und %2").arg(numbers.join(QStringLiteral(", ")), last);
    }

    void checkWallClock()
    {
        if (m_stopped || std::chrono::steady_clock::now() - m_wallStart < m_setup.wallLimit)
            return;
        stop(RunEnd::WallClock, QStringLiteral("Der Lauf brauchte mehr als %1 s echte Zeit und wurde abgebrochen.")
                                    .arg(m_setup.wallLimit.count() / 1000.0));
    }

    // Ends the run early because of [end]; the rules about the end are decided first,
    // on the scene as it is, before the end of the run switches the motors off.
    void stop(RunEnd end, const QString& note)
    {
        m_stopped = true;
        m_outcome.end = end;
        if (!note.isEmpty())
            m_outcome.note = note;
        if (end == RunEnd::TimeLimit || end == RunEnd::NoProgress)
            m_monitor.finish(modelMs(), view());
        seal();
        m_world->control().end(EndReason::Limit);
    }

    // What the outcome shows of the moment it ended.
    void seal()
    {
        m_outcome.endMs = modelMs();
        m_outcome.line = m_line;
        m_outcome.lineText = m_line >= 0 ? m_source.line(m_line).trimmed() : QString();
        m_outcome.lastEvents = QStringList(m_events.begin(), m_events.end());
    }

    // The program has ended by itself: the end state is judged, then the scene runs on
    // (its motors stop with the box's watchdog) while presses or arrivals are to come,
    // it moves, or a trigger waits, so that a program that just ends misses nothing.
    void runOn()
    {
        m_box.stepModel();
        m_monitor.endProgram(modelMs(), view());
        const int line = m_line;
        uint64_t lastChange = modelMs();
        while (!m_monitor.breach() && modelMs() < m_setup.maxMs
               && (somethingToCome(modelMs()) || modelMs() - lastChange < kSettleMs || m_monitor.waiting())) {
            m_now += kStepMs;
            m_box.stepModel();
            const SceneView v = view();
            if (sceneChanged(v))
                lastChange = modelMs();
            if (m_setup.onLook)
                m_setup.onLook(modelMs(), *m_model);
            m_monitor.observe(modelMs(), v);
        }
        m_monitor.finish(modelMs(), view());
        m_line = line;
        seal();
    }

    const RunSetup& m_setup;
    ListSource m_source;
    NoProtocol m_protocol;
    RuleMonitor m_monitor;
    uint32_t m_now = 0;
    simulation::SimulatedBox m_box;
    simulation::SceneModel* m_model = nullptr;
    std::unique_ptr<driver::Driver> m_driver;
    RunWorld* m_world = nullptr;
    RunOutcome m_outcome;
    bool m_stopped = false;
    std::chrono::steady_clock::time_point m_wallStart;
    int m_line = -1;
    uint64_t m_lines = 0;
    uint64_t m_linesAtAdvance = 0;
    uint64_t m_advances = 0;
    uint64_t m_lastSeen = 0;  // the model time last looked at
    bool m_seenOnce = false;
    std::array<uint32_t, 256> m_counts{};
    std::vector<int> m_touched;
    bool m_repeated = false;
    uint64_t m_lastChange = 0;
    SceneView m_lastView;
    double m_lastPlaces = 0;
    bool m_eventSeen = false;
    uint64_t m_readSeen = 0;  // bit i: stimulus i has seen its reading
    int m_readsAwaited = 0;   // stimuli still waiting for their reading
    std::array<int8_t, 256> m_readsInput = [] {
        std::array<int8_t, 256> unknown;
        unknown.fill(-1);
        return unknown;
    }();
    std::vector<uint64_t> m_pressStarts;
    std::deque<QString> m_events;
};

}  // namespace

RunOutcome runVariant(const QStringList& lines, const RunSetup& setup)
{
    Run run(lines, setup);
    return run.run();
}

}  // namespace kelvor::checker
