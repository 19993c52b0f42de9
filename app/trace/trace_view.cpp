// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace_view.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLocale>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>

namespace kelvor {

using trace::Levels;
using trace::Marker;
using trace::Record;
using trace::Signal;

namespace {

// Rows start below a 22-pixel band for the time axis, and every row is followed by a 4-pixel gap.
constexpr int kAxisHeight = 22;
constexpr int kGap = 4;
// setSpan() and zoom() clamp the visible span to between 10 ms and 24 hours.
constexpr double kMinSpanMs = 10;
constexpr double kMaxSpanMs = 24.0 * 3'600'000;

double rowHeight(Signal s)
{
    // Inputs need two levels, motors three (matching yOf in paint()), and all other signals get a
    // taller row for their 0 to 1024 scale.
    return trace::isInput(s) ? 18 : trace::isMotor(s) ? 28 : 56;
}

QColor markerColour(Marker m)
{
    // The four fault markers leave the switch and fall through to red, as does any value the
    // switch does not name.
    switch (m) {
    case Marker::RunStart:
        return QColor(0, 150, 0);
    case Marker::RunEnd:
        return QColor(90, 90, 90);
    case Marker::Pause:
    case Marker::Resume:
        return QColor(200, 140, 0);
    case Marker::Error:
    case Marker::Crash:
    case Marker::Jam:
    case Marker::Lost:
        break;
    }
    return QColor(210, 0, 0);
}

// A time for the axis: "1,5 s", "250 ms", "2 min".
QString timeText(double ms, double step)
{
    // The unit follows the tick step, not the time itself. With a step of 60 s or more, 90000 ms
    // reads "1,5 min"; below 10 s a non-whole second gets one decimal with a German comma.
    if (step < 1000)
        return QString::number(std::llround(ms)) + QStringLiteral(" ms");
    if (step < 60'000)
        return QLocale(QLocale::German).toString(ms / 1000.0, 'f', step < 10'000 && std::fmod(ms, 1000.0) != 0 ? 1 : 0)
               + QStringLiteral(" s");
    return QLocale(QLocale::German).toString(ms / 60'000.0, 'f', 1) + QStringLiteral(" min");
}

// One row's drawing in progress: step lines, with the changes that fall into one
// column of pixels drawn as one vertical stroke.
struct RowPen {
    // The pixel where the current level began; it starts at the names column's edge.
    double x = 0;       // where the current level began
    int32_t value = 0;
    double columnLow = 0;   // the column's extent in y, while several changes share it
    double columnHigh = 0;
    bool column = false;
    // Starts far to the left, so the row's first label always has room.
    double lastLabelEnd = -1e9;
    QList<QLineF> lines;
};

}  // namespace

TraceView::TraceView(const trace::Recorder& recorder, QWidget* parent)
    : QWidget(parent)
    , m_recorder(recorder)
{
    // Mouse tracking lets mouseMoveEvent update the hover line without a button held down, and the
    // opaque flag holds because paint() fills the whole rectangle white first.
    setMouseTracking(true);
    setMinimumSize(400, 200);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TraceView::setShown(Signal signal, bool shown)
{
    // Line and out-of-range values never get a row; each shown signal is one bit of m_shown.
    if (int(signal) >= trace::kSignalCount || signal == Signal::Line)
        return;
    const uint32_t bit = 1u << int(signal);
    m_shown = shown ? (m_shown | bit) : (m_shown & ~bit);
    updateGeometry();
    update();
}

bool TraceView::shown(Signal signal) const
{
    return int(signal) < trace::kSignalCount && signal != Signal::Line && (m_shown & (1u << int(signal))) != 0;
}

void TraceView::setSpan(double start, double span)
{
    // Only the span is clamped; the start is taken as given.
    m_span = std::clamp(span, kMinSpanMs, kMaxSpanMs);
    m_start = start;
    update();
    emit viewChanged();
}

void TraceView::showAll()
{
    const double from = double(m_recorder.baseMs());
    // The span is at least one second, plus 2 %: records from 0 to 5000 ms give a span of 5100 ms.
    // Following is switched on, so refresh() keeps the newest record in view.
    const double span = std::max(double(m_recorder.lastMs()) - from, 1000.0) * 1.02;
    m_following = true;
    setSpan(from, span);
}

void TraceView::refresh()
{
    if (m_following) {
        const double last = double(m_recorder.lastMs());
        // When the newest record passes the right edge, the view jumps so that it sits at 90 % of
        // the width: with span 10000 and last 25000, start becomes 16000.
        if (last > m_start + m_span)
            m_start = last - m_span * 0.9;
        m_start = std::max(m_start, double(m_recorder.baseMs()));
    }
    update();
}

void TraceView::zoom(double factor, int x)
{
    // Keeps the time under pixel [x] at the same pixel. For example, with start 0 and span 1000, a
    // point at a quarter of the width is 250 ms; factor 2 gives span 500 and start 250 − 0.25 ×
    // 500 = 125. It uses the clamped span, so the point stays put at the limits too.
    const double at = timeAt(x);
    const double span = std::clamp(m_span / factor, kMinSpanMs, kMaxSpanMs);
    const double share = (at - m_start) / m_span;
    m_following = false;
    setSpan(at - share * span, span);
}

void TraceView::scroll(double fraction)
{
    m_following = false;
    setSpan(m_start + fraction * m_span, m_span);
}

void TraceView::setCursors(std::optional<double> a, std::optional<double> b)
{
    m_cursorA = a;
    m_cursorB = b;
    update();
    emit viewChanged();
}

double TraceView::timeAt(double x) const
{
    // The width is at least 1, so a view no wider than the names column does not divide by zero;
    // xAt() is the exact inverse.
    const double width = std::max(1, this->width() - kNamesWidth);
    return m_start + (x - kNamesWidth) / width * m_span;
}

double TraceView::xAt(double ms) const
{
    const double width = std::max(1, this->width() - kNamesWidth);
    return kNamesWidth + (ms - m_start) / m_span * width;
}

size_t TraceView::firstAtOrAfter(double ms) const
{
    const auto& records = m_recorder.records();
    // lower_bound needs the records sorted by time; when no record is that late, the result is
    // records.size().
    const auto it = std::lower_bound(records.begin(), records.end(), ms,
                                     [](const Record& r, double t) { return double(r.ms) < t; });
    return size_t(it - records.begin());
}

Levels TraceView::levelsAt(double ms) const
{
    // Replaying from the base costs a pass over every older record: a live view
    // moves on from where it replayed to last time instead. Indices count every
    // record ever made, so dropped ones are told apart.
    const auto& records = m_recorder.records();
    const uint64_t dropped = m_recorder.dropped();
    Levels levels = m_recorder.base();
    size_t i = 0;
    // The cached replay is reused only while nothing was cleared, its record is not yet dropped or
    // beyond the list, and the asked time is not earlier than the cached one; otherwise the replay
    // starts again from base().
    if (m_replay.valid && m_replay.clears == m_recorder.clears() && m_replay.index >= dropped && m_replay.ms <= ms
        && m_replay.index - dropped <= records.size()) {
        levels = m_replay.levels;
        i = size_t(m_replay.index - dropped);
    }
    for (; i < records.size() && double(records[i].ms) <= ms; ++i)
        levels.apply(records[i]);
    // The index is stored as an absolute count, with the dropped records added, so it stays valid
    // after older records are dropped.
    m_replay = {true, dropped + i, ms, m_recorder.clears(), levels};
    return levels;
}

std::vector<TraceView::Row> TraceView::rows() const
{
    std::vector<Row> result;
    double top = kAxisHeight + kGap;
    // Rows stack in signal order from just below the axis, covering every signal before Line that
    // is shown.
    for (int s = 0; s < int(Signal::Line); ++s) {
        if (!shown(Signal(s)))
            continue;
        result.push_back({Signal(s), top, rowHeight(Signal(s))});
        top += rowHeight(Signal(s)) + kGap;
    }
    return result;
}

void TraceView::drawAxis(QPainter& painter, double top)
{
    // A step of 1, 2 or 5 times a power of ten, some 90 pixels apart.
    const double width = std::max(1, this->width() - kNamesWidth);
    const double wanted = m_span * 90.0 / width;
    // Here [wanted] is the milliseconds per 90 pixels. For wanted = 300, the power of ten is 100;
    // 1 × 100 and 2 × 100 fall short, so the step is 500. A wanted value below 1 is lifted to 1
    // before the log.
    double step = std::pow(10.0, std::floor(std::log10(std::max(wanted, 1.0))));
    for (double f : {1.0, 2.0, 5.0, 10.0}) {
        if (step * f >= wanted) {
            step *= f;
            break;
        }
    }
    painter.setPen(QColor(120, 120, 120));
    // Ticks begin at the first multiple of the step at or after the view's start.
    for (double t = std::ceil(m_start / step) * step; t <= end(); t += step) {
        const double x = xAt(t);
        painter.setPen(QColor(225, 225, 225));
        painter.drawLine(QPointF(x, top), QPointF(x, height()));
        painter.setPen(QColor(80, 80, 80));
        painter.drawText(QPointF(x + 3, top + 14), timeText(t, step));
    }
}

void TraceView::paintEvent(QPaintEvent*)
{
    QElapsedTimer timer;
    timer.start();
    paint();
    m_paintMs = timer.nsecsElapsed() / 1e6;
}

void TraceView::paint()
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    const std::vector<Row> rowList = rows();
    drawAxis(painter, 0);
    // The bottom of the last row; marker and cursor lines stop there.
    const double bottom = rowList.empty() ? height() : rowList.back().top + rowList.back().height + kGap;

    // Where each signal's row is, and its pen.
    std::array<int, trace::kSignalCount> rowOf{};
    // −1 marks signals that have no row; records of those signals are skipped.
    rowOf.fill(-1);
    for (size_t i = 0; i < rowList.size(); ++i)
        rowOf[size_t(rowList[i].signal)] = int(i);
    const auto yOf = [&](const Row& row, int32_t value) {
        const double top = row.top + 2;
        const double h = row.height - 4;
        if (trace::isInput(row.signal))
            return value ? top : top + h;
        if (trace::isMotor(row.signal))
            return value == 2 ? top : value == 1 ? top + h : top + h / 2;
        // Analog values are clamped to 0..1024 and scaled from the row's bottom: 512 lands halfway
        // up.
        return top + h - std::clamp(value, 0, 1024) / 1024.0 * h;
    };

    // Each pen starts at the left edge with the level in force at the view's start.
    const Levels start = levelsAt(m_start);
    std::vector<RowPen> pens(rowList.size());
    const double left = kNamesWidth;
    for (size_t i = 0; i < rowList.size(); ++i) {
        pens[i].x = left;
        pens[i].value = start[rowList[i].signal];
    }
    const auto flushColumn = [&](const Row& row, RowPen& pen) {
        if (pen.column)
            pen.lines.append(QLineF(pen.x, pen.columnLow, pen.x, pen.columnHigh));
        pen.column = false;
        Q_UNUSED(row);
    };

    m_labels.clear();
    QFont small = font();
    small.setPointSizeF(font().pointSizeF() * 0.8);
    const QFontMetricsF smallMetrics(small);
    painter.setFont(small);

    const size_t first = firstAtOrAfter(m_start);
    // nextafter moves just past end(), so records exactly at the right edge are drawn as well.
    const size_t last = firstAtOrAfter(std::nextafter(end(), 1e300));
    const auto& records = m_recorder.records();
    std::vector<std::pair<QPointF, QString>> labelTexts;
    for (size_t i = first; i < last; ++i) {
        const Record& r = records[i];
        // Markers have no row; drawMarkers() draws them below.
        if (r.signal == Signal::Marker)
            continue;
        const int index = rowOf[size_t(r.signal)];
        if (index < 0)
            continue;
        const Row& row = rowList[size_t(index)];
        RowPen& pen = pens[size_t(index)];
        // Snapping to the middle of a pixel column keeps one-pixel strokes sharp.
        const double x = std::floor(xAt(double(r.ms))) + 0.5;
        const double yOld = yOf(row, pen.value);
        const double yNew = yOf(row, r.value);
        // A change in the pen's own column only widens that column's vertical extent. This holds
        // once the pen has left the left edge or a column is already open, so a first change at
        // the left edge still draws its step.
        if (x <= pen.x + 0.5 && (pen.column || pen.x > left)) {
            // Another change in the same column of pixels.
            if (!pen.column) {
                pen.column = true;
                pen.columnLow = std::min(yOld, yNew);
                pen.columnHigh = std::max(yOld, yNew);
            }
            pen.columnLow = std::min(pen.columnLow, yNew);
            pen.columnHigh = std::max(pen.columnHigh, yNew);
        } else {
            // Closes any open column before the level moves on to the new column.
            flushColumn(row, pen);
            pen.lines.append(QLineF(pen.x, yOld, x, yOld));
            pen.lines.append(QLineF(x, yOld, x, yNew));
            pen.x = x;
        }
        pen.value = r.value;
        // A label only where the last one has left room (the text is made only then).
        if (trace::isMotor(r.signal) && r.cause == trace::Cause::Line && r.line >= 0 && x + 2 > pen.lastLabelEnd + 4) {
            const QString text = QStringLiteral("Z. %1").arg(r.line);
            const double w = smallMetrics.horizontalAdvance(text);
            // Right of the edge, or left of it at the right end of the view.
            const double at = x + 4 + w < width() ? x + 2 : x - 4 - w;
            // A label that would overlap the previous one, or reach into the names column, is
            // dropped. The kept boxes go into m_labels for mousePressEvent.
            if (at > pen.lastLabelEnd + 4 && at >= left) {
                const QRectF box(at, row.top, w + 2, smallMetrics.height());
                m_labels.push_back({box, r.line});
                labelTexts.push_back({box.bottomLeft() + QPointF(1, -smallMetrics.descent()), text});
                pen.lastLabelEnd = box.right();
            }
        }
    }
    // The levels go on to the newest record (or the right edge).
    const double right = std::min(double(width()), std::max(left, xAt(double(m_recorder.lastMs()))));
    for (size_t i = 0; i < rowList.size(); ++i) {
        flushColumn(rowList[i], pens[i]);
        if (right > pens[i].x)
            pens[i].lines.append(QLineF(pens[i].x, yOf(rowList[i], pens[i].value), right, yOf(rowList[i], pens[i].value)));
    }

    // Markers are drawn before the rows, so the signal lines paint over their dashes.
    drawMarkers(painter, first, last, kAxisHeight, bottom);

    // Rows: ground, name, lines.
    painter.setFont(font());
    for (size_t i = 0; i < rowList.size(); ++i) {
        const Row& row = rowList[i];
        painter.setPen(QColor(235, 235, 235));
        painter.drawLine(QPointF(left, row.top + row.height + kGap / 2.0), QPointF(width(), row.top + row.height + kGap / 2.0));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(4, row.top, kNamesWidth - 8, row.height), Qt::AlignVCenter | Qt::AlignLeft,
                         trace::signalName(row.signal));
        const QColor colour = trace::isInput(row.signal) ? QColor(0, 110, 0)
                              : trace::isMotor(row.signal) ? QColor(0, 60, 200)
                                                           : QColor(150, 0, 150);
        painter.setPen(QPen(colour, 1.5));
        painter.drawLines(pens[i].lines);
    }
    painter.setFont(small);
    painter.setPen(QColor(0, 60, 200));
    for (const auto& [at, text] : labelTexts)
        painter.drawText(at, text);

    // Cursors and the mouse.
    const auto vertical = [&](std::optional<double> ms, const QColor& colour, const QString& name) {
        if (!ms)
            return;
        const double x = xAt(*ms);
        if (x < left || x > width())
            return;
        painter.setPen(QPen(colour, 1.5));
        painter.drawLine(QPointF(x, kAxisHeight), QPointF(x, bottom));
        if (!name.isEmpty())
            painter.drawText(QPointF(x + 3, bottom - 3), name);
    };
    // The hover line is drawn first, so cursors A and B paint over it.
    vertical(m_hover, QColor(170, 170, 170), QString());
    vertical(m_cursorA, QColor(220, 0, 0), QStringLiteral("A"));
    vertical(m_cursorB, QColor(0, 0, 220), QStringLiteral("B"));
    painter.setPen(QColor(200, 200, 200));
    painter.drawLine(QPointF(left - 1, 0), QPointF(left - 1, height()));
}

void TraceView::drawMarkers(QPainter& painter, size_t first, size_t last, double top, double bottom)
{
    const auto& records = m_recorder.records();
    double lastTextEnd = -1e9;
    const QFontMetricsF metrics(painter.font());
    for (size_t i = first; i < last; ++i) {
        const Record& r = records[i];
        if (r.signal != Signal::Marker)
            continue;
        const Marker m = Marker(r.value);
        // Resume gets no line; Pause already marks the pair.
        if (m == Marker::Resume)
            continue;
        const double x = std::floor(xAt(double(r.ms))) + 0.5;
        painter.setPen(QPen(markerColour(m), 1, Qt::DashLine));
        painter.drawLine(QPointF(x, top), QPointF(x, bottom));
        const QString text = trace::markerLabel(m);
        // The dashed line is always drawn; its text is shown only when it clears the previous text
        // plus 4 pixels.
        if (x + 2 > lastTextEnd) {
            painter.setPen(markerColour(m));
            painter.drawText(QPointF(x + 2, top + metrics.ascent() + 1), text);
            lastTextEnd = x + 2 + metrics.horizontalAdvance(text) + 4;
        }
    }
}

void TraceView::wheelEvent(QWheelEvent* event)
{
    // One wheel notch is 120 units; a purely horizontal wheel gives 0 here and the event is left
    // unaccepted.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    // Ctrl zooms by 1.25 per notch around the mouse; otherwise the view scrolls 10 % of the span
    // per notch, rolling away moving later.
    if (event->modifiers() & Qt::ControlModifier)
        zoom(std::pow(1.25, notches), int(event->position().x()));
    else
        scroll(-0.1 * notches);
    event->accept();
}

void TraceView::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    if (event->button() == Qt::LeftButton) {
        // A click on a line label takes precedence over setting a cursor.
        for (const Label& label : m_labels) {
            if (label.rect.contains(at)) {
                emit lineClicked(label.line);
                return;
            }
        }
    }
    if (at.x() < kNamesWidth)
        return;
    // Clicks in the names column set no cursor; the left button sets A, the right sets B.
    if (event->button() == Qt::LeftButton)
        setCursors(timeAt(at.x()), m_cursorB);
    else if (event->button() == Qt::RightButton)
        setCursors(m_cursorA, timeAt(at.x()));
}

void TraceView::mouseMoveEvent(QMouseEvent* event)
{
    const double x = event->position().x();
    // Over the names column there is no hover time.
    m_hover = x >= kNamesWidth ? std::optional<double>(timeAt(x)) : std::nullopt;
    emit hovered(m_hover);
    update();
}

void TraceView::leaveEvent(QEvent*)
{
    // Leaving the view removes the hover line and tells listeners through hovered(std::nullopt).
    m_hover.reset();
    emit hovered(std::nullopt);
    update();
}

}  // namespace kelvor
