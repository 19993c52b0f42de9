// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints figures, asserts nothing:
// - the richer loop (nested loops, MOTOR, WENN E, WENN Z) in-process, with nobody
//   listening and with a recorder attached;
// - the same loop through kelvor-run: a baseline build (the first argument, e.g. the
//   main checkout's), this build, and this build with --trace;
// - the export of an hour of a busy scene's records as CSV and VCD, saved safely.

#include "driver/driver.h"
#include "files/safe_save.h"
#include "interpreter/run_world.h"
#include "simulation/simulated_box.h"
#include "trace/recorder.h"
#include "trace/trace_export.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace kelvor;

namespace {

// The richer loop of the interpreter's benchmark: 64 executed lines per outer pass.
QStringList richProgram(int passes)
{
    return {"INIT COM1", "INFOS", "WIEDERHOLE SOLANGE", "SETZE Z2 = 0", "WIEDERHOLE SOLANGE", "INC Z2 1",
            "MOTOR 1 LINKS", "WENN E 1 DANN", "MOTOR 1 AUS", ";", "WENN Z2> 5 DANN", "INC Z3 1", ";",
            "BIS Z2> 9", "INC Z1 1", QStringLiteral("BIS Z1> %1").arg(passes - 1)};
}
constexpr int kLinesPerPass = 64;

class ListSource final : public ProgramSource {
public:
    explicit ListSource(QStringList lines)
        : m_lines(std::move(lines))
    {
        markChanged();
    }
    int lineCount() override { return int(m_lines.size()); }
    QString line(int index) override { return index < m_lines.size() ? m_lines[index] : QString(); }

private:
    QStringList m_lines;
};

class NoProtocol final : public ProtocolSink {
public:
    void clear() override {}
    void append(const QString&, int) override {}
};

class Host final : public InterpreterHost {
public:
    InterfaceLayer* layer = nullptr;
    void init(const QString& port) override { layer->IfOpen(port); }
    void setMotorRefreshInterval(uint32_t) override {}
    void showMessage(const QString&) override {}
    void beep() override {}
};

class VirtualClock final : public Clock {
public:
    uint32_t now = 0;
    uint32_t tickCount() override { return now; }
};
class NoEscape final : public EscapeKey {
public:
    bool escapePressed() override { return false; }
};
class Pump final : public EventPump {
public:
    explicit Pump(VirtualClock& clock)
        : m_clock(clock)
    {
    }
    void processEvents() override {}
    void idle(uint32_t maxMs) override { m_clock.now += maxMs; }

private:
    VirtualClock& m_clock;
};
class Silence final : public SoundOutput {
public:
    void setTone(uint16_t) override {}
    void beep() override {}
};

// Nanoseconds per executed line of the richer loop, in-process; with [record] a
// recorder listens.
double richLoopNs(int passes, bool record)
{
    VirtualClock clock;
    NoEscape escape;
    Pump pump(clock);
    Silence sound;
    simulation::SimulatedBox box([&clock] { return uint64_t(clock.now); });
    driver::Driver drv(box);
    drv.ports().simulateAll();
    ListSource source(richProgram(passes));
    NoProtocol protocol;
    Host host;
    RunWorld world(InterfaceBlock{&drv}, {&clock, &escape, &pump, &sound}, source, protocol, host);
    host.layer = &world.layer();
    trace::Recorder recorder([&clock] { return uint64_t(clock.now); }, trace::TimeBase::Virtual);
    if (record) {
        recorder.setLineTexts([&source](int line) { return source.line(line); });
        world.layer().setTrace(&recorder);
        box.setTrace(&recorder);
    }
    QElapsedTimer timer;
    timer.start();
    world.interpret();
    return double(timer.nsecsElapsed()) / (double(passes) * kLinesPerPass);
}

// Seconds that [runner] takes for the richer loop of [passes] passes, best of three.
double runnerSeconds(const QString& runner, const QString& program, const QStringList& extra)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(runner, QStringList{"--virtual-time"} + extra + QStringList{program});
        process.waitForFinished(-1);
        best = std::min(best, timer.nsecsElapsed() / 1e9);
        if (process.exitCode() != 0)
            std::printf("  %s failed: %s\n", qPrintable(runner), process.readAllStandardError().constData());
    }
    return best;
}

void writeProgram(const QString& path, const QStringList& lines)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("Signal trace benchmark (figures only)\n\n");

    // "on" or "off" [PASSES]: that run alone, for a profiler (valgrind --tool=callgrind
    // counts the instructions, which a busy machine does not blur).
    constexpr int kPasses = 200'000;
    if (argc >= 2 && (qstrcmp(argv[1], "on") == 0 || qstrcmp(argv[1], "off") == 0)) {
        const bool on = qstrcmp(argv[1], "on") == 0;
        const int passes = argc > 2 ? std::max(1, atoi(argv[2])) : kPasses * 5;
        std::printf("%s: %.2f ns per line\n", argv[1], richLoopNs(passes, on));
        return 0;
    }

    // In-process: alternate the two kinds of run, keep the best of each.
    double off = 1e9;
    double on = 1e9;
    for (int round = 0; round < 5; ++round) {
        off = std::min(off, richLoopNs(kPasses, false));
        on = std::min(on, richLoopNs(kPasses, true));
    }
    std::printf("richer loop in-process, %d passes of %d lines, best of 5:\n", kPasses, kLinesPerPass);
    std::printf("  nobody listening  %6.2f ns per line\n", off);
    std::printf("  recording         %6.2f ns per line  (rate %.1f %% of nobody listening; target >= 95 %%)\n", on,
                100.0 * off / on);

    // Through kelvor-run, start-up included: baseline build, this build, this build with --trace.
    const QString runner = QStringLiteral(KELVOR_RUN_BINARY);
    if (!runner.isEmpty()) {
        QTemporaryDir dir;
        const QString program = dir.filePath(QStringLiteral("rich.ffl"));
        constexpr int kRunnerPasses = 100'000;
        writeProgram(program, richProgram(kRunnerPasses));
        const double lines = double(kRunnerPasses) * kLinesPerPass;
        std::printf("\nricher loop through kelvor-run --virtual-time, %d passes, best of 3:\n", kRunnerPasses);
        double base = 0;
        if (argc > 1) {
            base = runnerSeconds(QString::fromLocal8Bit(argv[1]), program, {});
            std::printf("  baseline (%s)  %6.2f ns per line\n", argv[1], base * 1e9 / lines);
        }
        const double quiet = runnerSeconds(runner, program, {});
        const double traced = runnerSeconds(runner, program, {"--trace", dir.filePath(QStringLiteral("t.csv"))});
        std::printf("  this build, no --trace   %6.2f ns per line", quiet * 1e9 / lines);
        if (base > 0)
            std::printf("  (rate %.1f %% of baseline; target 100 %%)", 100.0 * base / quiet);
        std::printf("\n  this build, --trace      %6.2f ns per line  (rate %.1f %% of no --trace; target >= 95 %%)\n",
                    traced * 1e9 / lines, 100.0 * quiet / traced);
    }

    // An hour of a busy scene: a change every 3.6 ms on average, the bound's million
    // records, with line causes, sensor names and analog readings mixed in.
    uint64_t now = 0;
    trace::Recorder recorder([&now] { return now; }, trace::TimeBase::Model);
    const QStringList lines = richProgram(10);
    for (int i = 0; i < 1'000'000; ++i) {
        now = uint64_t(i) * 36 / 10;
        switch (i % 4) {
        case 0:
            recorder.motorSent(1 + i % 3, uint8_t((i / 4) % 3), {trace::Cause::Line, i % 16, lines[i % 16]});
            break;
        case 1:
            recorder.inputCause(1 + i % 8, {trace::Cause::Sensor, -1, QStringLiteral("Lichtschranke %1").arg(i % 8)});
            recorder.inputsRead(uint32_t(i / 4) & 0xFFu);
            break;
        default:
            recorder.analogRead(i % 2, i % 1024);
            break;
        }
    }
    QTemporaryDir dir;
    std::printf("\nexport of an hour of records (%zu records, %llu dropped):\n", recorder.size(),
                static_cast<unsigned long long>(recorder.dropped()));
    for (const trace::Format format : {trace::Format::Csv, trace::Format::Vcd}) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray bytes = trace::exportTrace(recorder, format);
        const double made = timer.nsecsElapsed() / 1e6;
        saveFileSafely(dir.filePath(format == trace::Format::Csv ? "h.csv" : "h.vcd"), bytes);
        const double total = timer.nsecsElapsed() / 1e6;
        std::printf("  %s  %7.1f ms to make, %7.1f ms with the safe save, %.1f MB  (target < 1000 ms)\n",
                    format == trace::Format::Csv ? "CSV" : "VCD", made, total, bytes.size() / 1e6);
    }
    return 0;
}
