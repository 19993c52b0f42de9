// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Figures of the program editor's tools, measured on the offscreen platform:
//   - checking a program of 255 lines: every line decoded, and again after one line
//     changed (only that one decoded), alone and with the marks put into the editor;
//   - typing into a text of 300,000 lines: the time from a key press until the window
//     has handled it and painted, near the start and near the end of the text, and
//     the check that follows the edit;
//   - the counter loop with no debugger attached, with the current line highlighted,
//     and with the run window "Ablauf" open too; a 10-second DELAY with both.
// Run: cmake --build <dir> --target bench_editor (or editor_bench [runs] [check] [typing])

#include "app/window/debug_controller.h"
#include "app/window/editor_source.h"
#include "app/window/fischer_main.h"
#include "app/window/line_checker.h"
#include "app/window/program_editor.h"
#include "app/window/run_display.h"
#include "app/window/run_window.h"
#include "driver/driver.h"
#include "simulation/simulated_box.h"
#include "interpreter/line_check.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QTextBlock>
#include <QtTest/QTest>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QApplication>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace kelvor;
using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Spread {
    double median, max;
};

Spread spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

// 255 lines of every kind, a few of them faulty.
QStringList program255()
{
    const QStringList kinds{"WIEDERHOLE SOLANGE", "MOTOR 1 LINKS", "DELAY 500", "WENN E 1 DANN", "INC Z1 1", ";",
                            "ZEIGE WERT Z1", "# Kommentar", "SETZE Z2 = 7", "WENN Z1> 3 DANN", "BEEP", ";",
                            "MOTOR 5 LINKS", "BIS Z1> 10", "hallo welt", "BIS E 2", "INC Z0 1"};
    QStringList lines;
    for (int i = 0; lines.size() < 255; ++i)
        lines.append(kinds[i % kinds.size()]);
    return lines;
}

void checking(TFischerMain& window)
{
    std::printf("\n== Checking a program of 255 lines ==\n");
    const QStringList lines = program255();
    std::vector<double> cold, warm;
    for (int r = 0; r < 50; ++r) {
        ProgramCheck check;
        Clock::time_point start = Clock::now();
        check.check(lines);
        cold.push_back(msSince(start));
        QStringList changed = lines;
        changed[100] = "MOTOR 2 RECHTS";
        start = Clock::now();
        check.check(changed);
        warm.push_back(msSince(start));
    }
    std::printf("ProgramCheck, every line decoded: median %.3f ms, max %.3f ms (target < 5 ms)\n", spread(cold).median,
                spread(cold).max);
    std::printf("ProgramCheck, one line changed:   median %.3f ms, max %.3f ms\n", spread(warm).median,
                spread(warm).max);

    // In the window: the lines read from the editor, checked and marked.
    auto* editor = window.findChild<ProgramEditor*>(QStringLiteral("MemoEingabe"));
    window.program().setLines(lines);
    LineChecker& checker = window.debug().checker();
    std::vector<double> inWindow;
    for (int r = 0; r < 30; ++r) {
        QTextCursor c(editor->document()->findBlockByNumber(r % 200));
        c.insertText(QStringLiteral(" "));
        const Clock::time_point start = Clock::now();
        checker.checkNow();
        inWindow.push_back(msSince(start));
    }
    std::printf("in the window after an edit (read lines, check, mark %zu lines): median %.2f ms, max %.2f ms\n",
                editor->marks().size(), spread(inWindow).median, spread(inWindow).max);
}

void typing(TFischerMain& window)
{
    std::printf("\n== Typing into a text of 300000 lines ==\n");
    auto* editor = window.findChild<ProgramEditor*>(QStringLiteral("MemoEingabe"));
    QStringList lines;
    for (int i = 0; i < 300000; ++i)
        lines.append(QStringLiteral("MOTOR %1 LINKS").arg(i % 4 + 1));
    Clock::time_point start = Clock::now();
    window.program().setLines(lines);
    QApplication::processEvents();
    std::printf("into the editor: %.0f ms\n", msSince(start));

    for (int at : {100, 150000, 299990}) {
        QTextCursor c(editor->document()->findBlockByNumber(at));
        editor->setFocus();
        editor->setTextCursor(c);
        editor->centerCursor();
        QApplication::processEvents();
        std::vector<double> keys;
        for (int k = 0; k < 40; ++k) {
            start = Clock::now();
            QTest::keyClick(editor, k % 2 == 0 ? Qt::Key_A : Qt::Key_Backspace);
            editor->viewport()->repaint();
            QApplication::processEvents();
            keys.push_back(msSince(start));
        }
        start = Clock::now();
        window.debug().checker().checkNow();
        const double check = msSince(start);
        std::printf("keys at line %6d: median %.2f ms, max %.2f ms per key with painting; the check after it %.2f ms\n",
                    at, spread(keys).median, spread(keys).max, check);
    }
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs [program] from the start button; the wall time in ms.
double run(TFischerMain& window, const QString& program)
{
    window.program().setLines(program.split(u'\n'));
    auto* start = window.findChild<QPushButton*>(QStringLiteral("BStart"));
    const Clock::time_point begin = Clock::now();
    QTest::mouseClick(start, Qt::LeftButton);
    return msSince(begin);
}

void watchedRuns(TFischerMain& window)
{
    std::printf("\n== Runs watched by the window (counter loop: INFOS, WIEDERHOLE SOLANGE, INC Z1 1, BIS Z1> n-1) ==\n");
    const long n = 3000000;
    const QString loop = QStringLiteral("INFOS\nWIEDERHOLE SOLANGE\nINC Z1 1\nBIS Z1> %1").arg(n - 1);
    RunDisplay& runs = window.debug().runs();
    double rate[3] = {0, 0, 0};
    const char* what[3] = {"no debugger attached", "current line highlighted", "highlight and \"Ablauf\" open"};
    for (int repeat = 0; repeat < 3; ++repeat) {
        for (int mode = 0; mode < 3; ++mode) {
            runs.setWatching(mode > 0);
            if (mode == 2)
                runs.showRunWindow();
            else if (runs.runWindow())
                runs.runWindow()->hide();
            QApplication::processEvents();
            rate[mode] = std::max(rate[mode], double(n) / run(window, loop) / 1000.0);
        }
    }
    for (int mode = 0; mode < 3; ++mode)
        std::printf("%-32s %.2f M iterations/s (best of 3) = %.1f %% of the first\n", what[mode], rate[mode],
                    100.0 * rate[mode] / rate[0]);

    runs.setWatching(true);
    runs.showRunWindow();
    const double cpu = cpuSeconds();
    const double wall = run(window, QStringLiteral("DELAY 10000"));
    const double used = cpuSeconds() - cpu;
    std::printf("DELAY 10000 with highlight and \"Ablauf\" open: %.0f ms wall, %.3f s processor = %.2f %% of one "
                "core (target <= 2 %%)\n",
                wall, used, 100.0 * used / (wall / 1000.0));
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir settings;
    QCoreApplication::setOrganizationName(QStringLiteral("KelvorBench"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

    simulation::SimulatedBox box;
    driver::Driver driver(box);
    driver.ports().simulateAll();
    TFischerMain window(driver);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::printf("the window was not shown\n");
    const QStringList only = app.arguments().mid(1);
    if (only.isEmpty() || only.contains(QStringLiteral("runs")))
        watchedRuns(window);
    if (only.isEmpty() || only.contains(QStringLiteral("check")))
        checking(window);
    if (only.isEmpty() || only.contains(QStringLiteral("typing")))
        typing(window);
    return 0;
}
