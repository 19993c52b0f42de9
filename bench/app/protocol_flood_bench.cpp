// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How quickly the window reacts while a traced endless loop floods the protocol pane,
// on the offscreen platform. A second thread posts mouse clicks on "N&OT aus", "alle
// Motorn &aus" and "Abbr&uch" (and opens the "Programm" menu) as a user would, and the
// figure is the time from the posted click to the button's handler: median and
// maximum over the clicks, beside the same figures with nothing running. Also the
// peak memory of the process.
// Run: cmake --build <dir> --target bench_protocol_flood

#include "app/window/fischer_main.h"
#include "app/window/protocol_pane.h"
#include "driver/driver.h"
#include "driver/simulated_box.h"

#include <QtCore/QThread>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using namespace kelvor;
using Steady = std::chrono::steady_clock;

double msBetween(Steady::time_point from, Steady::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void postClick(QWidget* target)
{
    const QPointF at = QPointF(target->rect().center());
    const QPointF global = QPointF(target->mapToGlobal(target->rect().center()));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
}

// Posts clicks from another thread every [periodMs]; the last one on [last].
class Clicker final : public QThread {
public:
    std::vector<QWidget*> targets;
    QWidget* last = nullptr;
    int clicks = 20;
    int periodMs = 150;
    std::vector<Steady::time_point> posted;
    std::atomic<int> done{0};

protected:
    void run() override
    {
        for (int i = 0; i < clicks; ++i) {
            QThread::msleep(periodMs);
            posted.push_back(Steady::now());
            postClick(i + 1 == clicks && last ? last : targets[size_t(i) % targets.size()]);
            while (done.load() <= i)
                QThread::msleep(1);
        }
    }
};

struct Figures {
    double median = 0;
    double max = 0;
};

Figures summarise(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    driver::SimulatedBox box;
    driver::Driver driver(box);
    driver.ports().simulateAll();
    TFischerMain window(driver);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::printf("the window was not shown\n");

    auto* notAus = window.findChild<QPushButton*>(QStringLiteral("BMotoraus"));
    auto* alleAus = window.findChild<QPushButton*>(QStringLiteral("BalleMaus"));
    auto* abbruch = window.findChild<QPushButton*>(QStringLiteral("BBreak"));
    auto* start = window.findChild<QPushButton*>(QStringLiteral("BStart"));

    std::vector<Steady::time_point> handled;
    Clicker* current = nullptr;
    for (QPushButton* button : {notAus, alleAus, abbruch}) {
        QObject::connect(button, &QPushButton::clicked, [&] {
            handled.push_back(Steady::now());
            if (current)
                ++current->done;
        });
    }

    const auto measure = [&](bool flood) {
        handled.clear();
        Clicker clicker;
        current = &clicker;
        clicker.targets = {notAus, alleAus};
        clicker.last = flood ? abbruch : nullptr;
        clicker.start();
        if (flood) {
            // Traced (no INFOS line): every round writes protocol lines, until "Abbr&uch".
            window.findChild<QPlainTextEdit*>(QStringLiteral("MemoEingabe"))
                ->setPlainText(QStringLiteral("WIEDERHOLE SOLANGE\nINC Z1 1\nBIS ABBRUCH\n"));
            window.state().AbbruchFlag = false;
            QTest::mouseClick(start, Qt::LeftButton);
        }
        while (!clicker.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        clicker.wait();
        current = nullptr;
        std::vector<double> delays;
        for (size_t i = 0; i < handled.size() && i < clicker.posted.size(); ++i)
            delays.push_back(msBetween(clicker.posted[i], handled[i]));
        return summarise(delays);
    };

    std::printf("== Reaction of the buttons, posted click to handler ==\n");
    const Figures idle = measure(false);
    std::printf("nothing running:                  median %6.1f ms, max %6.1f ms\n", idle.median, idle.max);
    const Figures flood = measure(true);
    std::printf("traced endless loop (flooding):   median %6.1f ms, max %6.1f ms; protocol %d lines\n", flood.median,
                flood.max, window.protocol().lineCount());
    std::printf("peak memory of the process: %.0f MB\n", peakMb());
    return 0;
}
