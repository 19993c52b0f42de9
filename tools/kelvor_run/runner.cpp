// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runner.h"

#include "event_lines.h"
#include "process_end.h"
#include "trace_run.h"

#include "files/file_error.h"
#include "files/program_file.h"
#include "file_source.h"
#include "device/interface_layer.h"
#include "driver/driver.h"
#include "simulation/simulated_box.h"
#include "interpreter/run_world.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <cmath>
#include <csignal>
#include <optional>
#include <thread>
#include <type_traits>

namespace kelvor::runner {

namespace {

void writeLine(std::FILE* file, const QString& line)
{
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, size_t(utf8.size()), file);
    std::fputc('\n', file);
    // Nobody reads any more (kelvor-run … | head): an end like SIGPIPE's, with the
    // motors off.
    if (std::fflush(file) != 0 && errno == EPIPE)
        endBySignal(SIGPIPE);
}

// Every protocol line at once on standard output; a terminal cannot take lines back,
// so emptying writes nothing.
class StreamProtocol final : public ProtocolSink {
public:
    explicit StreamProtocol(std::FILE* out)
        : m_out(out)
    {
    }
    void clear() override {}
    void append(const QString& line, int /*lineIndex*/) override { writeLine(m_out, line); }

private:
    std::FILE* m_out;
};

// A field of an event line as text: a text as it is, a number in decimal.
QString fieldText(const QString& text)
{
    return text;
}

template <typename Number>
    requires std::is_arithmetic_v<Number>
QString fieldText(Number number)
{
    return QString::number(number);
}

// The --events lines, formed by the table of event lines (event_lines.h). Silent
// unless enabled: a line's fields are turned into text only when it is written, so a
// run without --events builds no event text. It watches the device layer and the
// serial box only when enabled.
class EventLog final : public LayerObserver, public driver::SerialObserver {
public:
    EventLog(std::FILE* err, bool enabled)
        : m_err(err)
        , m_enabled(enabled)
    {
    }
    bool on() const { return m_enabled; }
    // With a scene every line ends with the model time that [modelTime] tells, as the
    // scene's own lines do, so that the lines can be laid on one time line.
    void stampWith(std::function<uint64_t()> modelTime) { m_modelTime = std::move(modelTime); }
    // Writes the line of [kind] with [values] (texts or numbers) in its fields.
    template <typename... Values>
    void write(EventKind kind, const Values&... values)
    {
        if (!m_enabled)
            return;
        QString line = eventText(kind, {fieldText(values)...});
        if (m_modelTime && kind != EventKind::Model)
            line += QStringLiteral(" @") + QString::number(m_modelTime());
        writeLine(m_err, line);
    }
    void interfaceOpened(const QString& port, bool ok) override
    {
        write(ok ? EventKind::OpenOk : EventKind::OpenFailed, port);
    }
    void interfaceClosed() override { write(EventKind::Close); }
    void motorsCleared() override { write(EventKind::Clear); }
    void motorSet(uint32_t motor, uint32_t code) override { write(EventKind::Motor, motor, code); }
    void waitStarted(uint32_t ms) override { write(EventKind::Wait, ms); }
    void interfaceLost(const QString&) override { write(EventKind::Lost); }
    void serialEvent(driver::SerialEvent event) override { write(serialEventKind(event)); }

private:
    std::FILE* m_err;
    bool m_enabled;
    std::function<uint64_t()> m_modelTime;
};

class EventSound final : public SoundOutput {
public:
    explicit EventSound(EventLog& log)
        : m_log(log)
    {
    }
    void setTone(uint16_t divisor) override
    {
        if (!m_log.on())
            return;
        if (divisor == 0)
            m_log.write(EventKind::ToneOff);
        else
            m_log.write(EventKind::Tone, std::lround(kToneClockHz / divisor));
    }
    void beep() override { m_log.write(EventKind::Beep); }

private:
    EventLog& m_log;
};

// Boxes need nobody to press OK: their text goes to the event log and the run goes on.
// So do pauses at breakpoints: each is logged, and the run goes on by itself.
class RunnerHost final : public InterpreterHost, public RunObserver {
public:
    RunnerHost(EventLog& log, std::FILE* err)
        : m_log(log)
        , m_err(err)
    {
    }
    // The world the host lives in; set once it is built.
    RunWorld* world = nullptr;

    void init(const QString& port) override
    {
        const InterfaceLayer::OpenResult opened = world->layer().open(port);
        if (opened.ok())
            return;
        m_log.write(EventKind::Box, kInterfaceProblemText);
        // Why, as the window's box says it; for a missing permission also how to
        // get it.
        if (!opened.reason.isEmpty())
            writeLine(m_err, QStringLiteral("kelvor-run: ") + opened.reason);
    }
    void setMotorRefreshInterval(uint32_t ms) override
    {
        m_log.write(EventKind::Interval, ms);
    }
    void showMessage(const QString& text) override { m_log.write(EventKind::Message, text); }
    void beep() override { m_log.write(EventKind::Beep); }

    void holding(RunPosition at, Hold what) override
    {
        if (what != Hold::Pause)
            return;
        m_log.write(EventKind::Pause, at.line);
        world->control().resume();
    }

private:
    EventLog& m_log;
    std::FILE* m_err;
};

class SteadyClock final : public Clock {
public:
    uint32_t tickCount() override { return uint32_t(driver::steadyMilliseconds()); }
};

class VirtualClock final : public Clock {
public:
    uint32_t now = 0;
    uint32_t tickCount() override { return now; }
};

// There are no window events. A real wait sleeps in steps of at most 10 ms, so the
// inputs are polled about that often; virtual time just moves the clock on. With a
// scene, virtual time also passes with every reading and inside waits in short steps
// (model_run.h); with --max-ms the pump ends the run at the bound.
class RunnerPump final : public EventPump {
public:
    RunnerPump(VirtualClock* virtualClock, Clock& clock, bool scene, std::optional<uint32_t> maxMs)
        : m_virtual(virtualClock)
        , m_clock(clock)
        , m_scene(scene)
        , m_maxMs(maxMs)
        , m_start(clock.tickCount())
    {
    }
    void processEvents() override
    {
        if (m_virtual && m_scene)
            advance(kVirtualReadMs);
        checkLimit();
    }
    void idle(uint32_t maxMs) override
    {
        if (m_virtual) {
            advance(m_scene ? std::min(maxMs, kVirtualStepMs) : maxMs);
            checkLimit();
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(maxMs, 10)));
        checkLimit();
    }

private:
    void advance(uint32_t ms)
    {
        // Virtual time stops at the bound, so the run ends at exactly that time.
        if (m_maxMs)
            ms = std::min(ms, *m_maxMs - std::min(*m_maxMs, m_virtual->now - m_start));
        m_virtual->now += ms;
    }
    void checkLimit()
    {
        if (m_maxMs && !m_limitReached && m_clock.tickCount() - m_start >= *m_maxMs) {
            m_limitReached = true;
            if (onLimit)
                onLimit(*m_maxMs);
        }
    }

    VirtualClock* m_virtual;
    Clock& m_clock;
    bool m_scene;
    std::optional<uint32_t> m_maxMs;
    uint32_t m_start;
    bool m_limitReached = false;

public:
    // Called once when the --max-ms bound is reached; it ends the runs like "Stopp".
    std::function<void(uint32_t ms)> onLimit;
};

class NoEscape final : public EscapeKey {
public:
    bool escapePressed() override { return false; }
};

}  // namespace

int run(const Options& options, std::FILE* out, std::FILE* err)
{
    QByteArray bytes;
    try {
        bytes = readProgramBytes(options.programPath);
    } catch (const FileError& e) {
        writeLine(err, errorBoxText(e.message()));
        return kExitUsageOrFile;
    }
    // A trace that could not be saved is found out before the run, where it can be.
    if (!options.tracePath.isEmpty()) {
        const QString problem = traceTargetProblem(options.tracePath);
        if (!problem.isEmpty()) {
            writeLine(err, QStringLiteral("kelvor-run: --trace: ") + problem);
            return kExitUsageOrFile;
        }
    }

    VirtualClock virtualClock;
    SteadyClock steadyClock;
    Clock& clock = options.virtualTime ? static_cast<Clock&>(virtualClock) : steadyClock;
    RunnerPump pump(options.virtualTime ? &virtualClock : nullptr, clock, !options.model.model.isEmpty(),
                    options.model.maxMs);
    NoEscape escape;
    EventLog log(err, options.events);
    EventSound sound(log);

    // The box and its scene run on the run's clock: virtual time under --virtual-time.
    const simulation::SimulatedBox::Clock boxClock =
        options.virtualTime ? simulation::SimulatedBox::Clock([&clock] { return uint64_t(clock.tickCount()); })
                            : simulation::SimulatedBox::Clock(driver::steadyMilliseconds);
    simulation::SimulatedBox box(boxClock);
    QString modelError;
    // A crash or a jam during the run decides the exit status.
    bool sceneBroke = false;
    const auto modelEvent = [&log, &sceneBroke](uint64_t ms, const QString& text) {
        if (isSceneFailure(text))
            sceneBroke = true;
        log.write(EventKind::Model, text, ms);
    };
    if (!installModel(options.model, box, modelEvent, &modelError)) {
        writeLine(err, QStringLiteral("kelvor-run: ") + modelError);
        return kExitUsageOrFile;
    }
    if (box.model()) {
        // The scene starts now (SimulatedBox::setModel).
        const uint64_t sceneStart = boxClock();
        log.stampWith([boxClock, sceneStart] { return boxClock() - sceneStart; });
    }
    driver::Driver drv(box);
    if (options.events)
        drv.setSerialObserver(&log);
    drv.ports() = options.ports;
    if (!options.inputs.empty())
        box.setInputSequence(options.inputs);

    std::optional<TraceRun> trace;
    if (!options.tracePath.isEmpty())
        trace.emplace(options, box, clock);

    FileSource source(std::move(bytes));
    StreamProtocol protocol(out);
    RunnerHost host(log, err);
    RunWorld world(InterfaceBlock{&drv}, {&clock, &escape, &pump, &sound}, source, protocol, host);
    host.world = &world;
    if (trace)
        trace->attach(world, box, source);
    if (log.on())
        world.layer().setObserver(&log);
    bool lost = false;
    world.layer().addLossListener([&] {
        lost = true;
        writeLine(err, QStringLiteral("kelvor-run: Verbindung zum Interface verloren: ") + world.layer().lossReason());
    });
    RunControl& control = world.control();
    control.setObserver(&host);
    // No motor refresh runs here: a stop sends the motors' off commands itself.
    control.sendMotorsOnEnd(true);
    for (int line : options.breakpoints)
        control.setBreakpoint(line, true);
    control.setLineLimit(options.maxLines);
    pump.onLimit = [&log, &control](uint32_t ms) {
        log.write(EventKind::Limit, ms);
        control.end(EndReason::Limit);
    };
    int status = kExitOk;
    try {
        world.interpret();
    } catch (const ConversionError& e) {
        writeLine(err, QStringLiteral("error: ") + errorBoxText(e.message()));
        status = kExitConversionError;
    }
    if (status == kExitOk && lost)
        status = kExitLost;
    if (status == kExitOk && sceneBroke)
        status = kExitScene;
    if (status == kExitOk && control.lastEnd() == EndReason::Limit)
        status = kExitLimit;
    if (trace) {
        // The trace of a run that failed is the one most worth reading: it is written
        // whatever the run's end.
        const QString problem = trace->save(options.tracePath);
        if (!problem.isEmpty()) {
            writeLine(err, QStringLiteral("kelvor-run: Verlauf nicht gespeichert: ") + problem);
            if (status == kExitOk)
                status = kExitTrace;
        }
    }
    return status;
}

int runMain(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    Options options;
    QString error;
    switch (parseArguments(args, &options, &error)) {
    case Parsed::Help:
        writeLine(stdout, helpText());
        return kExitOk;
    case Parsed::Version:
        writeLine(stdout, versionText());
        return kExitOk;
    case Parsed::Error:
        writeLine(stderr, QStringLiteral("kelvor-run: ") + error);
        writeLine(stderr, usageText());
        return kExitUsageOrFile;
    case Parsed::Run:
        break;
    }
    watchProcessEnd();
    return run(options, stdout, stderr);
}

}  // namespace kelvor::runner
