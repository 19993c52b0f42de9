// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints figures, asserts nothing: the "Verlauf" view drawing an hour of a busy scene
// (the recorder's bound of a million records): the whole hour, the live view of its
// last ten seconds at 30 frames a second, and a zoom step.

#include "app/trace/trace_view.h"
#include "app/trace/trace_window.h"
#include "trace/recorder.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>

using namespace kelvor;

namespace {

// Milliseconds that drawing [view] once takes, best of [rounds].
double drawMs(TraceView& view, int rounds)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    double best = 1e9;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        view.render(&image);
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    uint64_t now = 0;
    trace::Recorder recorder([&now] { return now; }, trace::TimeBase::Model);
    // A change every 3.6 ms for an hour: motors by program lines, sensors, analog values.
    for (int i = 0; i < 1'000'000; ++i) {
        now = uint64_t(i) * 36 / 10;
        switch (i % 4) {
        case 0:
            recorder.motorSent(1 + i % 4, uint8_t((i / 4) % 3), {trace::Cause::Line, i % 30, QString()});
            break;
        case 1:
            recorder.inputsRead(uint32_t(i / 4) & 0xFFu);
            break;
        default:
            recorder.analogRead(i % 2, (i / 2) % 1024);
            break;
        }
    }
    TraceView view(recorder);
    view.resize(1000, 560);
    std::printf("\"Verlauf\" view, 1000 x 560 pixels, the bound's %zu records over %.0f min:\n", recorder.size(),
                double(recorder.lastMs() - recorder.baseMs()) / 60'000);

    view.showAll();
    const double all = drawMs(view, 5);
    std::printf("  all of it (\"Alles zeigen\")       %7.2f ms a frame; live, drawn every %.0f ms (%.1f frames a second,"
                " %.0f %% of a core)\n",
                all, std::max(33.0, all / TraceWindow::kMaxLiveShare), 1000.0 / std::max(33.0, all / TraceWindow::kMaxLiveShare),
                100.0 * all / std::max(33.0, all / TraceWindow::kMaxLiveShare));

    view.setSpan(double(recorder.lastMs()) - 10'000, 10'000);
    view.setFollowing(true);
    const double live = drawMs(view, 20);
    std::printf("  live, the last 10 s               %7.2f ms a frame = %.1f %% of a core at 30 frames a second"
                " (target <= 5 %%; the window draws less often beyond it)\n",
                live, live * 30 / 10);

    view.setSpan(double(recorder.baseMs()) + 1'000'000, 600'000);
    QElapsedTimer timer;
    timer.start();
    view.zoom(1.25, 500);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
    std::printf("  a zoom step in the middle of the hour, drawn   %7.2f ms (target <= 50 ms)\n",
                timer.nsecsElapsed() / 1e6);
    timer.restart();
    view.scroll(0.1);
    view.render(&image);
    std::printf("  a scroll step, drawn                           %7.2f ms (target <= 50 ms)\n",
                timer.nsecsElapsed() / 1e6);
    return 0;
}
