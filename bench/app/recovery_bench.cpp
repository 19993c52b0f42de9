// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the recovery file costs the editor, on the offscreen platform:
//   - a keystroke in a program of 255 lines (key press handled, events served), without
//     and with the recovery keeper watching the text (target: under 1 ms);
//   - one write of the recovery file for that program (every 30 s at most while typing).
// Run: cmake --build <dir> --target bench_recovery

#include "app/window/editor_source.h"
#include "app/window/file_commands.h"
#include "app/window/fischer_main.h"
#include "app/window/program_editor.h"
#include "app/window/recovery_keeper.h"
#include "driver/driver.h"
#include "simulation/simulated_box.h"

#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QTextBlock>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using namespace kelvor;
using Steady = std::chrono::steady_clock;

double msSince(Steady::time_point start)
{
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

struct Spread {
    double median, max;
};

Spread spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.back()};
}

// The time of [keys] keystrokes in the middle of the editor's text, each handled and
// its events served.
Spread keystrokes(ProgramEditor& editor, int keys)
{
    editor.setFocus();
    QTextCursor c(editor.document()->findBlockByNumber(128));
    editor.setTextCursor(c);
    QApplication::processEvents();
    std::vector<double> times;
    for (int k = 0; k < keys; ++k) {
        const Steady::time_point start = Steady::now();
        QTest::keyClick(&editor, k % 2 == 0 ? Qt::Key_A : Qt::Key_Backspace);
        QApplication::processEvents();
        times.push_back(msSince(start));
    }
    return spread(times);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    QCoreApplication::setOrganizationName(QStringLiteral("KelvorBench"));
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.path());

    simulation::SimulatedBox box;
    driver::Driver driver(box);
    driver.ports().simulateAll();
    TFischerMain window(driver);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::printf("the window was not shown\n");

    QStringList lines;
    for (int i = 0; i < 255; ++i)
        lines.append(QStringLiteral("MOTOR %1 LINKS").arg(i % 4 + 1));
    window.program().setLines(lines);
    ProgramEditor& editor = window.editor();

    std::printf("== A keystroke in a program of 255 lines ==\n");
    const Spread without = keystrokes(editor, 400);
    std::printf("without the recovery keeper: median %.3f ms, max %.3f ms\n", without.median, without.max);
    {
        RecoveryKeeper keeper(editor, window.files(), scratch.filePath(QStringLiteral("recovery")));
        const Spread with = keystrokes(editor, 400);
        std::printf("with the recovery keeper:    median %.3f ms, max %.3f ms (target < 1 ms)\n", with.median,
                    with.max);

        std::vector<double> writes;
        for (int r = 0; r < 20; ++r) {
            QTest::keyClick(&editor, Qt::Key_B);
            const Steady::time_point start = Steady::now();
            keeper.writeNow();
            writes.push_back(msSince(start));
        }
        const Spread write = spread(writes);
        std::printf("one write of the recovery file (255 lines, made durable): median %.2f ms, max %.2f ms, "
                    "at most once every %lld s\n",
                    write.median, write.max, static_cast<long long>(RecoveryKeeper::kInterval.count() / 1000));
    }
    return 0;
}
