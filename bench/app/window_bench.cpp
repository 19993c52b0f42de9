// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the window program, measured on the offscreen platform:
//   - the counter loop typed into the editor and started with the button
//     (iterations per second), beside kelvor-run --virtual-time on the same program;
//   - the same loop with tracing on, where every iteration writes protocol lines;
//   - processor use during a 10-second DELAY and how exactly a DELAY of n ms ends;
//   - the motor refresh period during waits and during a loop that never waits;
//   - start-up of the real program to its first painted window, and its idle memory;
//   - a text of several megabytes in the editor.
// Run: cmake --build <dir> --target bench_window

#include "app/window/editor_source.h"
#include "app/window/fischer_main.h"
#include "app/window/protocol_pane.h"
#include "driver/driver.h"
#include "simulation/simulated_box.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace kelvor;
using Clock = std::chrono::steady_clock;

// Drives the real main window on a simulated box, typing or pasting interpreter programs into its
// editor and clicking its start button, and times each run on the steady clock. A separate
// kelvor-run process, CPU time from getrusage, a LayerObserver that records motor refreshes, and
// /proc memory readings supply the comparison figures. Start-up is timed by launching the built
// binary with KELVOR_REPORT_SHOWN set and waiting for its first output line. The parts run in a
// fixed order: the counter loop must come before the refresh part, because refresh sizes its loop
// from the rate the counter loop stored, and the traced loop comes last.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double cpuSeconds()
{
    // Zero-initialised, then filled with this process's user and system time across all of its
    // threads.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Whole seconds and microseconds are summed separately, e.g. 1 s 500000 µs of user time plus 0
    // s 250000 µs of system time gives 1.75.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Takes the vector by value so that sorting leaves the caller's data alone; for an even count it
// returns the upper middle value ({1,2,3,4} gives 3), and 0 when empty.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The untraced program starts with an INFOS line and the traced one has none; the bound is
// iterations - 1 with a > test, so 3 iterations give "BIS Z1> 2".
QString counterProgram(long iterations, bool traced)
{
    return QStringLiteral("%1WIEDERHOLE SOLANGE\nINC Z1 1\nBIS Z1> %2\n")
        .arg(traced ? QString() : QStringLiteral("INFOS\n"))
        .arg(iterations - 1);
}

// Notes the time of every motor refresh (the call for motor 1 opens each tick).
class RefreshTimes final : public LayerObserver {
public:
    // Milliseconds since origin, one entry per refresh.
    std::vector<double> ticks;
    Clock::time_point origin = Clock::now();
    void interfaceOpened(const QString&, bool) override {}
    void interfaceClosed() override {}
    void motorsCleared() override {}
    // Only motor 1 is recorded, so each refresh tick adds exactly one entry however many motors it
    // sets.
    void motorSet(uint32_t motor, uint32_t) override
    {
        if (motor == 1)
            ticks.push_back(msSince(origin));
    }
    void waitStarted(uint32_t) override {}
};

class Bench {
public:
    // The editor and start button are looked up by object name; run() and bigFile() depend on
    // those names being found.
    Bench()
        : m_driver(m_box)
    {
        m_driver.ports().simulateAll();
        m_window = std::make_unique<TFischerMain>(m_driver);
        m_window->show();
        if (!QTest::qWaitForWindowExposed(m_window.get()))
            std::printf("the window was not shown\n");
        m_editor = m_window->findChild<QPlainTextEdit*>(QStringLiteral("MemoEingabe"));
        m_start = m_window->findChild<QPushButton*>(QStringLiteral("BStart"));
    }

    // Types [program] into the editor and clicks "&Start"; the run's wall time in ms.
    double run(const QString& program, bool typed = false)
    {
        // Cleared first so that neither typing nor setPlainText leaves text from the previous run.
        m_editor->clear();
        if (typed) {
            m_editor->setFocus();
            const QStringList lines = program.split(u'\n');
            // Each line is typed with Return only between lines; a trailing newline yields an
            // empty last item, so "A\nB\n" becomes A, Return, B, Return.
            for (qsizetype i = 0; i < lines.size(); ++i) {
                QTest::keyClicks(m_editor, lines[i]);
                if (i + 1 < lines.size())
                    QTest::keyClick(m_editor, Qt::Key_Return);
            }
        } else {
            m_editor->setPlainText(program);
        }
        // The clock starts after the text is in place, so typing time is excluded and only the
        // time the click takes to return is counted as the run.
        const Clock::time_point start = Clock::now();
        QTest::mouseClick(m_start, Qt::LeftButton);
        return msSince(start);
    }

    void counterLoop(const QString& runner)
    {
        std::printf("\n== Counter loop (INFOS, WIEDERHOLE SOLANGE, INC Z1 1, BIS Z1> n-1) ==\n");
        const long n = 10000000;
        const double ms = run(counterProgram(n, false), true);
        // Stored for refresh(); e.g. 10000000 iterations in 2000 ms give 5 M iterations/s.
        m_windowRate = double(n) / ms * 1000.0;
        std::printf("window, typed and started with the button: %ld iterations in %.0f ms = %.2f M iterations/s\n",
                    n, ms, m_windowRate / 1e6);
        const double runnerRate = runnerIterationsPerSecond(runner, n, false);
        if (runnerRate > 0)
            std::printf("kelvor-run --virtual-time, same program:  %.2f M iterations/s; window/runner = %.2f "
                        "(target >= 0.5)\n",
                        runnerRate / 1e6, m_windowRate / runnerRate);
    }

    void tracedLoop(const QString& runner)
    {
        std::printf("\n== The same loop traced (every iteration writes protocol lines) ==\n");
        const long traced = 100000;
        const double tracedMs = run(counterProgram(traced, true));
        // Counts the whole protocol, including anything left from earlier runs; dividing by
        // milliseconds gives thousands per second.
        const int lines = m_window->protocol().lineCount();
        std::printf("window: %ld iterations in %.0f ms = %.0f k iterations/s, protocol now %d lines "
                    "(%.0f k lines/s)\n",
                    traced, tracedMs, double(traced) / tracedMs, lines, double(lines) / tracedMs);
        const double tracedRunner = runnerIterationsPerSecond(runner, traced, true);
        if (tracedRunner > 0)
            std::printf("kelvor-run --virtual-time, output to /dev/null: %.0f k iterations/s; window/runner = %.2f\n",
                        tracedRunner / 1e3, double(traced) / tracedMs * 1000.0 / tracedRunner);
    }

    // kelvor-run's rate on the counter loop, or 0 when it is not there.
    double runnerIterationsPerSecond(const QString& runner, long n, bool traced)
    {
        // A missing or unnamed runner yields 0, which the callers take as "no comparison".
        if (runner.isEmpty() || !QFile::exists(runner)) {
            std::printf("kelvor-run not found; no comparison\n");
            return 0;
        }
        // The directory and its file are removed when this method returns, which happens after the
        // process has finished.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("zaehler.ffl"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return 0;
        // The program is written with CRLF line ends in Latin-1.
        out.write(counterProgram(n, traced).replace(u'\n', QStringLiteral("\r\n")).toLatin1());
        out.close();
        QProcess process;
        // Output is discarded so that the traced comparison does not pay for a terminal.
        process.setStandardOutputFile(QProcess::nullDevice());
        const Clock::time_point start = Clock::now();
        process.start(runner, {QStringLiteral("--virtual-time"), file});
        // No timeout; the measured time includes the runner's own start-up.
        process.waitForFinished(-1);
        const double ms = msSince(start);
        return double(n) / ms * 1000.0;
    }

    void delays()
    {
        std::printf("\n== DELAY ==\n");
        // Process-wide CPU time; for example, 0.1 s over 10000 ms of wall time prints 1 %.
        const double cpuBefore = cpuSeconds();
        const double wallMs = run(QStringLiteral("DELAY 10000"));
        const double cpu = cpuSeconds() - cpuBefore;
        std::printf("DELAY 10000: %.0f ms wall, %.3f s processor = %.2f %% of one core (target < 2 %%)\n", wallMs,
                    cpu, cpu * 1000.0 / wallMs * 100.0);

        for (uint32_t n : {1u, 20u, 100u}) {
            std::vector<double> late;
            for (int i = 0; i < 50; ++i) {
                const Clock::time_point start = Clock::now();
                // Calls the layer's wait directly rather than running a DELAY program, and records
                // how far each wait overran n.
                m_window->layer().IfWait(n);
                late.push_back(msSince(start) - n);
            }
            const auto [lo, hi] = std::minmax_element(late.begin(), late.end());
            std::printf("DELAY %3u: ends after n + %.2f ms (median of 50; min +%.2f, max +%.2f; target n..n+2)\n", n,
                        median(late), *lo, *hi);
        }
    }

    void refresh()
    {
        std::printf("\n== Motor refresh period (100 ms) ==\n");
        RefreshTimes times;
        // The observer is local, so it must be removed again before this method returns.
        m_window->layer().setObserver(&times);
        run(QStringLiteral("DELAY 3000"));
        report("during a DELAY 3000", times.ticks);
        times.ticks.clear();
        // Aims at about 3 s of looping at the window's measured rate, but never fewer than a
        // million iterations, which is also the count used when counterLoop has not set the rate.
        const long n = std::max(1000000L, long(m_windowRate * 3.0));
        run(counterProgram(n, false));
        report("during a loop that never waits", times.ticks);
        m_window->layer().setObserver(nullptr);
    }

    // A program file of several megabytes: how long the editor takes it, and how long
    // "&Start" then takes to find it too long to run.
    void bigFile()
    {
        std::printf("\n== A text of 300000 lines (about 9 MB) ==\n");
        QStringList lines;
        for (int i = 0; i < 300000; ++i)
            lines << QStringLiteral("MOTOR 1 LINKS  # und weiter %1").arg(i);
        Clock::time_point start = Clock::now();
        // Loaded through the program's setLines rather than the editor widget.
        m_window->program().setLines(lines);
        std::printf("into the editor: %.0f ms\n", msSince(start));
        start = Clock::now();
        QTest::mouseClick(m_start, Qt::LeftButton);
        std::printf("\"&Start\" until it is refused as too long: %.0f ms\n", msSince(start));
        start = Clock::now();
        // Times fetching every line back from the program, as saving would.
        const qsizetype all = m_window->program().lines().size();
        std::printf("all %lld displayed lines, as for saving: %.0f ms\n", static_cast<long long>(all), msSince(start));
        m_editor->clear();
    }

    static void report(const char* what, const std::vector<double>& ticks)
    {
        // One period per pair of neighbouring ticks; fewer than two ticks means there is nothing
        // to report.
        std::vector<double> periods;
        for (size_t i = 1; i < ticks.size(); ++i)
            periods.push_back(ticks[i] - ticks[i - 1]);
        if (periods.empty()) {
            std::printf("%s: no ticks\n", what);
            return;
        }
        const auto [lo, hi] = std::minmax_element(periods.begin(), periods.end());
        // The deviation is taken from 100 ms on either side, e.g. a minimum of 95 and a maximum of
        // 112 give 12.
        std::printf("%s: %zu periods, median %.1f ms, min %.1f, max %.1f, worst deviation %.1f ms (target +-10)\n",
                    what, periods.size(), median(periods), *lo, *hi, std::max(100.0 - *lo, *hi - 100.0));
    }

private:
    simulation::SimulatedBox m_box;
    driver::Driver m_driver;
    std::unique_ptr<TFischerMain> m_window;
    QPlainTextEdit* m_editor = nullptr;
    QPushButton* m_start = nullptr;
    double m_windowRate = 0;
};

// Reads the VmRSS line, e.g. "VmRSS:   12345 kB" gives 12345; returns -1 when the file or the line
// is missing.
long rssKb(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

void startUp(const QString& binary)
{
    std::printf("\n== Start-up of %s (platform %s) ==\n", qPrintable(binary),
                qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM"))
                                                            : "offscreen");
    if (!QFile::exists(binary)) {
        std::printf("not built\n");
        return;
    }
    // Measured once without arguments and once with --simulate.
    for (const QStringList& arguments : {QStringList{}, QStringList{QStringLiteral("--simulate")}}) {
        std::vector<double> shown;
        long rss = -1;
        for (int i = 0; i < 7; ++i) {
            QProcess process;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The child prints a line once its window is first painted, and that line ends the
            // timing.
            env.insert(QStringLiteral("KELVOR_REPORT_SHOWN"), QStringLiteral("1"));
            // Defaults to offscreen but keeps any platform the caller chose.
            if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
                env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            process.setProcessEnvironment(env);
            const Clock::time_point start = Clock::now();
            process.start(binary, arguments);
            // Also stops after 5 s without any output, so a child that never reports shows up as a
            // time of at least about 5000 ms.
            while (!process.canReadLine() && process.waitForReadyRead(5000)) {
            }
            shown.push_back(msSince(start));
            // Memory is read only on the first start, after 1.5 s of settling.
            if (i == 0) {
                QTest::qWait(1500);
                rss = rssKb(process.processId());
            }
            process.kill();
            process.waitForFinished();
        }
        std::printf("kelvor %s: start to first painted window %.0f ms (median of 7; target < 300), idle RSS "
                    "%.1f MB (target < 80)\n",
                    qPrintable(arguments.join(u' ')), median(shown), double(rss) / 1024.0);
    }
}

}  // namespace

// Arguments name the parts to run (startup, loop, traced, delay, refresh, bigfile); none: all.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString kelvor = QStringLiteral(KELVOR_BINARY);
    const QString runner = QStringLiteral(KELVOR_RUN_BINARY);
    QStringList parts = QCoreApplication::arguments().mid(1);
    if (parts.isEmpty())
        parts = {"startup", "loop", "traced", "delay", "refresh", "bigfile"};
    if (parts.contains("startup"))
        startUp(kelvor);
    // Built only after the start-up runs, so those child processes do not compete with this
    // window.
    Bench bench;
    // The loop also runs when refresh is asked for, because refresh needs the rate it stores.
    if (parts.contains("loop") || parts.contains("refresh"))
        bench.counterLoop(runner);
    if (parts.contains("delay"))
        bench.delays();
    if (parts.contains("refresh"))
        bench.refresh();
    if (parts.contains("bigfile"))
        bench.bigFile();
    // Last: the long protocol it leaves costs time to empty at the next start.
    if (parts.contains("traced"))
        bench.tracedLoop(runner);
    return 0;
}
