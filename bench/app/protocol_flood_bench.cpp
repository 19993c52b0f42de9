// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// How quickly the window reacts while a traced endless loop floods the protocol pane,
// on the offscreen platform. A second thread posts mouse clicks on "N&OT aus", "alle
// Motorn &aus" and the "Programm" menu in the menu bar as a user would, and at last on
// "Abbr&uch". The figure is the time from the posted click to the button's handler or
// to the menu's opening: median and maximum over the clicks, beside the same figures
// with nothing running. Also the peak memory of the process.
// Run: cmake --build <dir> --target bench_protocol_flood

#include "app/window/fischer_main.h"
#include "app/window/protocol_pane.h"
#include "driver/driver.h"
#include "simulation/simulated_box.h"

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

// Where a click on a widget goes, worked out in the main thread: a widget may only be
// asked from its own thread, and the clicker runs in another.
struct ClickTarget {
    QWidget* widget = nullptr;
    QPointF at;
    QPointF global;
};

ClickTarget clickTarget(QWidget* widget, QRect area = {})
{
    const QPoint centre = (area.isValid() ? area : widget->rect()).center();
    return {widget, QPointF(centre), QPointF(widget->mapToGlobal(centre))};
}

// Queues a click on [target] from any thread. The mouse events themselves are made in
// the main thread when the queued call is served, as the platform's input would be:
// made in another thread, they would change the mouse's state under the main thread.
void postClick(const ClickTarget& target)
{
    QMetaObject::invokeMethod(
        target.widget,
        [target] {
            QMouseEvent press(QEvent::MouseButtonPress, target.at, target.global, Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(target.widget, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, target.at, target.global, Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QCoreApplication::sendEvent(target.widget, &release);
        },
        Qt::QueuedConnection);
}

// Posts clicks from another thread every [periodMs]; the last one on [last].
class Clicker final : public QThread {
public:
    std::vector<ClickTarget> targets;
    ClickTarget last;
    int clicks = 40;
    int periodMs = 150;
    std::vector<Steady::time_point> posted;
    std::atomic<int> done{0};

protected:
    void run() override
    {
        for (int i = 0; i < clicks; ++i) {
            QThread::msleep(periodMs);
            posted.push_back(Steady::now());
            postClick(i + 1 == clicks && last.widget ? last : targets[size_t(i) % targets.size()]);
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
    simulation::SimulatedBox box;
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

    auto* menuBar = window.findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
    auto* programm = window.findChild<QMenu*>(QStringLiteral("Programm1"));

    std::vector<Steady::time_point> handled;
    Clicker* current = nullptr;
    const auto reached = [&] {
        handled.push_back(Steady::now());
        if (current)
            ++current->done;
    };
    for (QPushButton* button : {notAus, alleAus, abbruch})
        QObject::connect(button, &QPushButton::clicked, reached);
    QObject::connect(programm, &QMenu::aboutToShow, [&] {
        reached();
        QMetaObject::invokeMethod(programm, &QMenu::hide, Qt::QueuedConnection);
    });

    const auto measure = [&](bool flood) {
        handled.clear();
        Clicker clicker;
        current = &clicker;
        clicker.targets = {clickTarget(notAus), clickTarget(alleAus),
                           clickTarget(menuBar, menuBar->actionGeometry(programm->menuAction()))};
        if (flood)
            clicker.last = clickTarget(abbruch);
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

    std::printf("== Reaction of the buttons and the menu, posted click to handler ==\n");
    const Figures idle = measure(false);
    std::printf("nothing running:                  median %6.1f ms, max %6.1f ms\n", idle.median, idle.max);
    const Figures flood = measure(true);
    std::printf("traced endless loop (flooding):   median %6.1f ms, max %6.1f ms; protocol %d lines\n", flood.median,
                flood.max, window.protocol().lineCount());
    std::printf("peak memory of the process: %.0f MB\n", peakMb());
    return 0;
}
