// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the companion window "Werkbank":
//   - start-up of the real program (--simulate) to its first painted window, without a
//     saved layout and with one, beside another build given on the command line
//     (e.g. the one before the companion came);
//   - the counter loop's rate while panes are shown, hidden, moved and floated every
//     50 ms, against the same loop with the companion left alone.
// Run: cmake --build <dir> --target bench_workbench
//   or <dir>/bench/app/workbench_bench [startup] [loop] [--before=OTHER_KELVOR]

#include "app/companion.h"
#include "app/window/fischer_main.h"
#include "app/workbench/workbench.h"
#include "app/workbench/workbench_memory.h"
#include "driver/driver.h"
#include "simulation/simulated_box.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace kelvor;
using Clock = std::chrono::steady_clock;

// Times the real program started with --simulate, giving each start its own XDG_CONFIG_HOME so
// that an empty configuration, one holding a saved workbench layout and another build's
// configuration never share settings. LoopBench runs the counter loop in the main window while a
// 50 ms timer cycles the companion's panes through show, move, float and hide, and compares that
// with the rate when the panes are left alone. Both parts use the same median and wall-clock
// helpers; main picks the parts to run from its arguments and takes the comparison build from
// --before=.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// By value, upper middle for an even count, 0 when empty.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Time from starting [binary] --simulate to its first painted window, with its
// settings in [config].
double startOnce(const QString& binary, const QString& config)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KELVOR_REPORT_SHOWN"), QStringLiteral("1"));
    // Points the child's settings at [config] so that runs do not share a layout.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    const Clock::time_point start = Clock::now();
    process.start(binary, {QStringLiteral("--simulate")});
    // Waits for the child's first line, or gives up after 5 s without output.
    while (!process.canReadLine() && process.waitForReadyRead(5000)) {
    }
    const double ms = msSince(start);
    process.kill();
    process.waitForFinished();
    return ms;
}

// Writes a saved layout (all panes shown, one floating) into the settings under [config].
void writeSavedLayout(const QString& config)
{
    // The file sits under [config] where the started program will look because of XDG_CONFIG_HOME;
    // QSettings writes it out when it is destroyed at the end of this function.
    QSettings settings(config + QStringLiteral("/Kelvor/Programmierumgebung Kelvor.conf"), QSettings::IniFormat);
    Workbench bench;
    for (const char* name : {"SimuliertesInterfaceFenster", "AblaufFenster", "VerlaufFenster"})
        bench.addPane(QLatin1String(name), QLatin1String(name), Qt::BottomDockWidgetArea);
    bench.setGeometry(600, 80, 700, 560);
    WorkbenchMemory memory(settings);
    memory.saveLayout(bench);
    settings.setValue(QStringLiteral("Werkbank/Sichtbar"), true);
}

void startUps(const QString& binary, const QString& before)
{
    std::printf("\n== Start-up with --simulate to the first painted window (median of 11, platform %s) ==\n",
                qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qPrintable(qEnvironmentVariable("QT_QPA_PLATFORM"))
                                                            : "offscreen");
    // fresh stays empty, saved gets the layout, and other keeps the comparison build's settings
    // apart.
    QTemporaryDir fresh, saved, other;
    writeSavedLayout(saved.path());
    const bool compare = !before.isEmpty() && QFile::exists(before);
    // The three in turn, so that a busy moment of the machine falls on all alike.
    std::vector<double> none, layout, then;
    // An unrecorded first start, so that cold caches do not land in the first sample.
    startOnce(binary, fresh.path());
    for (int i = 0; i < 11; ++i) {
        none.push_back(startOnce(binary, fresh.path()));
        layout.push_back(startOnce(binary, saved.path()));
        if (compare)
            then.push_back(startOnce(before, other.path()));
    }
    std::printf("with the companion, no saved layout:   %.0f ms\n", median(none));
    std::printf("with the companion, a saved layout:    %.0f ms\n", median(layout));
    if (compare)
        std::printf("before (%s): %.0f ms; now/before = %.2f and %.2f (target <= 1.10)\n", qPrintable(before),
                    median(then), median(none) / median(then), median(layout) / median(then));
}

class LoopBench {
public:
    LoopBench()
        : m_driver(m_box)
    {
        m_driver.ports().simulateAll();
        m_window = std::make_unique<TFischerMain>(m_driver);
        m_window->show();
        // Settings live in the temporary directory, so the bench never reads or writes the user's
        // own configuration.
        m_settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("k.ini")), QSettings::IniFormat);
        m_companion = std::make_unique<Companion>(*m_window, m_box, true, *m_settings);
        m_companion->start(true);
        if (!QTest::qWaitForWindowExposed(&m_companion->bench()))
            std::printf("the companion was not shown\n");
        m_editor = m_window->findChild<QPlainTextEdit*>(QStringLiteral("MemoEingabe"));
        m_start = m_window->findChild<QPushButton*>(QStringLiteral("BStart"));
    }

    // Iterations per second of the counter loop; [busy]: the panes change every 50 ms.
    double rate(long n, bool busy)
    {
        m_editor->setPlainText(QStringLiteral("INFOS\nWIEDERHOLE SOLANGE\nINC Z1 1\nBIS Z1> %1\n").arg(n - 1));
        Workbench& bench = m_companion->bench();
        int step = 0;
        QTimer changes;
        changes.setInterval(50);
        // Captures by reference, so step and m_changes survive between timeouts; six steps make
        // one cycle.
        QObject::connect(&changes, &QTimer::timeout, [&] {
            QDockWidget* run = bench.pane(QStringLiteral("AblaufFenster"));
            QDockWidget* trace = bench.pane(QStringLiteral("VerlaufFenster"));
            switch (step++ % 6) {
            case 0: run->show(); break;
            case 1: trace->show(); break;
            case 2: bench.move(bench.pos() + QPoint(step % 2 ? 10 : -10, 0)); break;
            case 3: run->setFloating(!run->isFloating()); break;
            case 4: trace->hide(); break;
            case 5: run->hide(); break;
            }
            // Counts across every busy round, so the printed total covers all five.
            ++m_changes;
        });
        if (busy)
            changes.start();
        const Clock::time_point start = Clock::now();
        QTest::mouseClick(m_start, Qt::LeftButton);
        // Stopped as soon as the click returns, so no pane changes fall outside the timed run.
        changes.stop();
        return double(n) / msSince(start) * 1000.0;
    }

    void run()
    {
        std::printf("\n== Counter loop while panes are shown, hidden, moved and floated every 50 ms ==\n");
        const long n = 30000000;
        // A tenth-length run whose rate is discarded.
        rate(n / 10, false);  // warm-up
        std::vector<double> quiet, busy;
        // Quiet and busy rounds alternate so that load on the machine affects both alike.
        for (int i = 0; i < 5; ++i) {
            quiet.push_back(rate(n, false));
            busy.push_back(rate(n, true));
        }
        const double q = median(quiet), b = median(busy);
        std::printf("companion left alone:  %.2f M iterations/s\n", q / 1e6);
        std::printf("panes changing:        %.2f M iterations/s (%d changes); busy/alone = %.1f %% (target >= 90 %%)\n",
                    b / 1e6, m_changes, 100.0 * b / q);
    }

private:
    simulation::SimulatedBox m_box;
    driver::Driver m_driver;
    QTemporaryDir m_dir;
    std::unique_ptr<TFischerMain> m_window;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<Companion> m_companion;
    QPlainTextEdit* m_editor = nullptr;
    QPushButton* m_start = nullptr;
    int m_changes = 0;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStringList parts;
    QString before;
    // "--before=" is 9 characters, so "--before=/opt/k" gives "/opt/k"; every other argument names
    // a part.
    for (const QString& argument : QCoreApplication::arguments().mid(1)) {
        if (argument.startsWith(QStringLiteral("--before=")))
            before = argument.mid(9);
        else
            parts.append(argument);
    }
    if (parts.isEmpty())
        parts = {QStringLiteral("startup"), QStringLiteral("loop")};
    if (parts.contains(QStringLiteral("startup")))
        startUps(QStringLiteral(KELVOR_BINARY), before);
    if (parts.contains(QStringLiteral("loop"))) {
        LoopBench bench;
        bench.run();
    }
    return 0;
}
