// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trace/recorder.h"

#include <QtWidgets/QWidget>

#include <optional>
#include <vector>

namespace kelvor {

// The drawing of a signal trace: E1–E8 as step lines, M1–M4 as step lines of three
// levels with each edge's program line ("Z. 5"), X and Y as curves, all on one time
// axis, with the markers of runs, pauses, errors, crashes and the lost box, and two
// cursors.
//
// It shows the span of trace time from start() to end(); while it follows, the span
// ends at the newest record. The wheel scrolls, Ctrl+wheel zooms around the mouse; a
// left click sets cursor A, a right click cursor B; a click on an edge's label asks
// for its program line (lineClicked).
class TraceView final : public QWidget {
    Q_OBJECT
public:
    // [recorder] must outlive the view.
    explicit TraceView(const trace::Recorder& recorder, QWidget* parent = nullptr);

    // Which signals have a row (E1 … Y; Signal::Line and Marker are ignored).
    void setShown(trace::Signal signal, bool shown);
    bool shown(trace::Signal signal) const;

    // The span shown, in trace time (ms).
    double start() const { return m_start; }
    double end() const { return m_start + m_span; }
    double span() const { return m_span; }
    void setSpan(double start, double span);
    // Follows the newest record: the span ends there at every refresh.
    void setFollowing(bool on) { m_following = on; }
    bool following() const { return m_following; }
    // The whole trace, following it from now on.
    void showAll();
    // Looks at the recorder again (a live refresh).
    void refresh();
    // Zooms by [factor] (> 1: in) around the time at pixel [x].
    void zoom(double factor, int x);
    // Scrolls by [fraction] of the span (> 0: later).
    void scroll(double fraction);

    std::optional<double> cursorA() const { return m_cursorA; }
    std::optional<double> cursorB() const { return m_cursorB; }
    void setCursors(std::optional<double> a, std::optional<double> b);

    // The trace time at pixel [x] and the pixel of time [ms].
    double timeAt(double x) const;
    double xAt(double ms) const;
    // The levels of every signal at trace time [ms].
    trace::Levels levelsAt(double ms) const;
    // Where the last drawing put each edge label, with its program line.
    struct Label {
        QRectF rect;
        int line;
    };
    const std::vector<Label>& labels() const { return m_labels; }

    // How long the last drawing took, in milliseconds.
    double lastPaintMs() const { return m_paintMs; }

    // Width of the names' column at the left.
    static constexpr int kNamesWidth = 56;

signals:
    // A click on an edge label: its program line.
    void lineClicked(int line);
    // The mouse is at trace time [ms] (nothing: it left the view).
    void hovered(std::optional<double> ms);
    // Cursors, span or following changed.
    void viewChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Row {
        trace::Signal signal;
        double top;
        double height;
    };
    void paint();
    std::vector<Row> rows() const;
    void drawAxis(QPainter& painter, double top);
    void drawMarkers(QPainter& painter, size_t first, size_t last, double top, double bottom);
    // The index of the first record at or after [ms].
    size_t firstAtOrAfter(double ms) const;

    const trace::Recorder& m_recorder;
    uint32_t m_shown = (1u << trace::kSignalCount) - 1;
    double m_start = 0;
    double m_span = 10'000;
    bool m_following = true;
    std::optional<double> m_cursorA;
    std::optional<double> m_cursorB;
    std::optional<double> m_hover;
    std::vector<Label> m_labels;
    double m_paintMs = 0;
    // Where levelsAt() replayed to last time.
    struct Replay {
        bool valid = false;
        uint64_t index = 0;     // records ever made before the next one to apply
        double ms = 0;
        uint64_t clears = 0;
        trace::Levels levels;
    };
    mutable Replay m_replay;
};

}  // namespace kelvor
