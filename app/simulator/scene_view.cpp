// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene_view.h"

#include "simulation/scene_model.h"

#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>

namespace kelvor {

namespace {

const QColor kSky(0xEE, 0xF4, 0xFA);
const QColor kSteel(0x70, 0x78, 0x80);
const QColor kDark(0x30, 0x30, 0x30);
const QColor kClosed(0x00, 0xC0, 0x00);  // a closed input
const QColor kOpen(0xC8, 0xC8, 0xC8);
const QColor kCrash(0xD0, 0x00, 0x00);
const QColor kJam(0xE0, 0x70, 0x00);
const QColor kPart(0x20, 0x60, 0xD0);

// Pixel height of the sensor legend along the bottom; the picture gets the rest of the view.
constexpr double kLegendHeight = 50;

}  // namespace

// The size is fixed, and the widget is marked opaque because paintScene fills the whole rectangle
// before drawing anything else.
SceneView::SceneView(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(kWidth, kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);  // the hand over a button
}

// The view does not own the model; the caller must set another model or nullptr before the model
// goes away.
void SceneView::setModel(const simulation::SceneModel* model)
{
    m_model = model;
    update();
}

// An actuator that the scene does not have reads as position 0.
double SceneView::position(const QString& actuator) const
{
    const int i = m_model->description().actuatorIndex(actuator);
    return i >= 0 ? m_model->actuators()[size_t(i)].position : 0.0;
}

// Position as a share of the actuator's range, clamped to 0–1: with min 0, max 200 and position 50
// it is 0.25. A range with max not above min, or an unknown name, gives 0.
double SceneView::share(const QString& actuator) const
{
    const int i = m_model->description().actuatorIndex(actuator);
    if (i < 0)
        return 0;
    const simulation::ModelActuator& a = m_model->description().actuators[size_t(i)];
    return a.max > a.min ? std::clamp((position(actuator) - a.min) / (a.max - a.min), 0.0, 1.0) : 0.0;
}

bool SceneView::lit(const QString& actuator) const
{
    const int i = m_model->description().actuatorIndex(actuator);
    return i >= 0 && m_model->actuators()[size_t(i)].lit;
}

// Input n is bit n−1 of the model's input mask: E1 is bit 0, E3 tests mask 4.
bool SceneView::inputClosed(int input) const
{
    return m_model->inputs() & (1u << (input - 1));
}

void SceneView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintScene(p);
}

// Painting also rebuilds the clickable areas: the list is cleared here and each draw function adds
// its buttons in drawing order, so the latest paint decides what a click hits.
void SceneView::paintScene(QPainter& p) const
{
    m_buttons.clear();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kSky);
    if (!m_model)
        return;
    const QRectF area(0, 0, width(), height() - kLegendHeight);
    const QString picture = m_model->description().picture;
    // The picture is chosen by the description's picture name; any name not listed falls back to
    // the generic drawing.
    if (picture == u"ampel")
        drawAmpel(p, area);
    else if (picture == u"aufzug")
        drawAufzug(p, area);
    else if (picture == u"schranke")
        drawSchranke(p, area);
    else if (picture == u"sortieranlage")
        drawSortieranlage(p, area);
    else if (picture == u"garagentor")
        drawGaragentor(p, area);
    else
        drawGeneric(p, area);
    drawLegend(p, QRectF(0, area.bottom(), width(), kLegendHeight));
    // Drawn last so that the warning band lies over the picture.
    drawTrouble(p, area);
}

// An area becomes clickable only when its input belongs to a sensor of the Button kind; switches
// and light barriers drawn in the same way take no clicks.
void SceneView::addButton(const QRectF& area, int input) const
{
    for (const simulation::ModelSensor& s : m_model->description().sensors) {
        if (s.input == input && s.kind == simulation::ModelSensor::Kind::Button) {
            m_buttons.push_back({area, input});
            return;
        }
    }
}

// Painting into an off-screen image recomputes the button areas without waiting for a repaint of
// the widget.
void SceneView::placeButtons() const
{
    QImage scratch(size(), QImage::Format_RGB32);
    QPainter p(&scratch);
    paintScene(p);
}

// Returns 0 when no button is hit; inputs start at 1, so 0 never names one.
int SceneView::buttonAt(const QPointF& at) const
{
    // The drawing drawn last lies on top.
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it) {
        if (it->area.contains(at))
            return it->input;
    }
    return 0;
}

// The areas are recomputed first, so the answer fits the scene's current state; an input without a
// button gives an empty rectangle.
QRectF SceneView::buttonArea(int input) const
{
    placeButtons();
    for (const ButtonArea& b : m_buttons) {
        if (b.input == input)
            return b.area;
    }
    return {};
}

// While a left-button push is still held (m_pushed set), further presses are ignored and passed
// on.
void SceneView::mousePressEvent(QMouseEvent* event)
{
    placeButtons();  // the scene may have changed since it was last drawn
    const int input = m_pushed == 0 ? buttonAt(event->position()) : 0;
    if (input == 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Right button or Shift latches, and a latching press records nothing, so no release follows
    // it; a plain left press is remembered for its release, and any other button without Shift is
    // dropped.
    const bool latch = event->button() == Qt::RightButton || (event->modifiers() & Qt::ShiftModifier);
    if (!latch && event->button() == Qt::LeftButton)
        m_pushed = input;
    else if (!latch)
        return;
    emit buttonPushed(input, latch);
}

void SceneView::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the release of the left button that began a push ends it; m_pushed is cleared before
    // the signal so that a handler may start a new push.
    if (m_pushed == 0 || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int input = m_pushed;
    m_pushed = 0;
    emit buttonReleased(input);
}

// Uses the areas from the last paint without recomputing them, since this runs on every mouse
// move.
void SceneView::mouseMoveEvent(QMouseEvent* event)
{
    if (buttonAt(event->position()) != 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(event);
}

// Housing 60×150 centred at the top; the lamps named "Rot", "Gelb" and "Grün" sit 26, 75 and 124
// pixels below its top, drawn 400 % darker while off.
void SceneView::drawAmpel(QPainter& p, const QRectF& area) const
{
    const QRectF housing(area.center().x() - 30, area.top() + 14, 60, 150);
    p.fillRect(QRectF(housing.center().x() - 5, housing.bottom(), 10, area.bottom() - housing.bottom()), kSteel);
    p.setPen(Qt::NoPen);
    p.setBrush(kDark);
    p.drawRoundedRect(housing, 8, 8);
    const std::array<std::pair<const char*, QColor>, 3> lamps = {
        std::pair{"Rot", QColor(0xFF, 0x20, 0x20)}, std::pair{"Gelb", QColor(0xFF, 0xC0, 0x00)},
        std::pair{"Grün", QColor(0x20, 0xE0, 0x40)}};
    for (size_t i = 0; i < lamps.size(); ++i) {
        const bool on = lit(QString::fromUtf8(lamps[i].first));
        p.setBrush(on ? lamps[i].second : lamps[i].second.darker(400));
        p.drawEllipse(QPointF(housing.center().x(), housing.top() + 26 + 49 * double(i)), 19, 19);
    }
    // The pedestrian button on the pole.
    const QRectF button(housing.right() + 10, housing.bottom() - 10, 34, 26);
    p.setBrush(QColor(0xF0, 0xD0, 0x20));
    p.drawRect(button);
    p.setBrush(inputClosed(1) ? kClosed : kDark);
    p.drawEllipse(button.center(), 7, 7);
    // The pedestrian button is input E1; it takes clicks only when the scene's E1 is a Button
    // sensor.
    addButton(button, 1);
}

// yOf puts position min at 6 pixels above the shaft bottom and max 40 pixels below the shaft top:
// in a 200-pixel shaft, halfway lies 86 pixels above the bottom.
void SceneView::drawAufzug(QPainter& p, const QRectF& area) const
{
    const QRectF shaft(area.center().x() - 40, area.top() + 8, 80, area.height() - 16);
    p.fillRect(shaft, QColor(0xD8, 0xD8, 0xD0));
    p.setPen(QPen(kSteel, 2));
    p.drawRect(shaft);
    const auto& d = m_model->description();
    const int cab = d.actuatorIndex(QStringLiteral("Kabine"));
    if (cab < 0)
        return;
    const simulation::ModelActuator& a = d.actuators[size_t(cab)];
    auto yOf = [&](double pos) { return shaft.bottom() - 6 - (pos - a.min) / (a.max - a.min) * (shaft.height() - 40); };
    // Call buttons are numbered E5, E6, … in the order of the cab's switch sensors, one per floor
    // line.
    int floor = 0;
    for (const simulation::ModelSensor& s : d.sensors) {
        if (s.kind != simulation::ModelSensor::Kind::Switch || s.actuator != a.name)
            continue;
        const double y = yOf((s.from + s.to) / 2);
        p.setPen(QPen(kSteel, 1, Qt::DashLine));
        p.drawLine(QPointF(shaft.left() - 60, y), QPointF(shaft.right() + 30, y));
        p.setPen(Qt::NoPen);
        p.setBrush(inputClosed(s.input) ? kClosed : kOpen);
        p.drawRect(QRectF(shaft.right() + 2, y - 4, 8, 8));
        p.setPen(kDark);
        p.drawText(QPointF(shaft.right() + 14, y + 4), QStringLiteral("E%1").arg(s.input));
        // The call button of this floor, if the scene has one.
        const int call = 5 + floor++;
        p.setPen(Qt::NoPen);
        p.setBrush(inputClosed(call) ? kClosed : QColor(0xF0, 0xD0, 0x20));
        p.drawEllipse(QPointF(shaft.left() - 22, y - 12), 6, 6);
        p.setPen(kDark);
        p.drawText(QPointF(shaft.left() - 58, y - 8), QStringLiteral("E%1").arg(call));
        // The clickable area covers the call label and its dot together.
        addButton(QRectF(shaft.left() - 60, y - 22, 48, 20), call);
    }
    // The cab hangs with its bottom at its position, on a rope drawn from the top of the shaft.
    const double y = yOf(position(a.name));
    const QRectF box(shaft.left() + 8, y - 30, shaft.width() - 16, 30);
    p.setPen(QPen(kSteel, 1));
    p.drawLine(QPointF(shaft.center().x(), shaft.top()), QPointF(shaft.center().x(), box.top()));
    p.setPen(Qt::NoPen);
    p.setBrush(kPart);
    p.drawRect(box);
    p.setBrush(QColor(0xC0, 0xD8, 0xFF));
    p.drawRect(box.adjusted(6, 5, -6, -5));
}

void SceneView::drawSchranke(QPainter& p, const QRectF& area) const
{
    // The road runs down the picture at 45 % of the width and is 12 % wide; the lane of objects
    // crosses it at 62 % of the height.
    const QRectF road(area.width() * 0.45, area.top(), area.width() * 0.12, area.height());
    p.fillRect(road, QColor(0x90, 0x90, 0x90));
    const QRectF lane(area.left(), area.top() + area.height() * 0.62, area.width(), 22);
    p.fillRect(lane.adjusted(0, 8, 0, -8), QColor(0x80, 0x60, 0x40));
    drawObjects(p, lane, QColor(0xB0, 0x20, 0x20));
    drawBarriers(p, lane);
    // The barrier arm: up at 0, across the road at its other end.
    const QPointF pivot(road.left() - 16, lane.top() - 22);
    // Share 0 rotates by −90° (arm upright), share 1 by 0° (arm level across the road); share 0.5
    // gives −45°.
    const double angle = share(QStringLiteral("Schranke")) * 90.0;
    p.fillRect(QRectF(pivot.x() - 5, pivot.y(), 10, 26), kDark);
    p.save();
    p.translate(pivot);
    p.rotate(-90 + angle);
    // Six alternating red and white stripes of 14 pixels make an 84-pixel arm.
    for (int i = 0; i < 6; ++i)
        p.fillRect(QRectF(double(i) * 14, -4, 14, 8), i % 2 ? Qt::white : QColor(0xD0, 0x10, 0x10));
    p.restore();
}

void SceneView::drawSortieranlage(QPainter& p, const QRectF& area) const
{
    const QRectF lane(area.left() + 10, area.top() + area.height() * 0.55, area.width() - 20, 20);
    p.fillRect(lane, kDark);
    // Stripes on the belt move with the belt.
    const double shift = std::fmod(position(QStringLiteral("Band")), 20.0);
    p.setPen(QPen(kSteel, 2));
    for (double x = lane.left() + shift; x < lane.right(); x += 20)
        p.drawLine(QPointF(x, lane.top() + 2), QPointF(x, lane.bottom() - 2));
    drawObjects(p, lane.adjusted(0, -14, 0, -20), kPart);
    drawBarriers(p, lane.adjusted(0, -14, 0, 0));
    const auto& d = m_model->description();
    // The pusher belongs to the first object stream; without streams or without a pusher only the
    // belt is drawn.
    if (d.objects.empty())
        return;
    const simulation::ModelObjects& s = d.objects.front();
    if (s.pusher.isEmpty())
        return;
    // The pusher stands over the middle of its push zone scaled to the lane: zone 300–400 of an
    // end at 1000 on a 600-pixel lane puts it 210 pixels from the left.
    const double x = lane.left() + (s.pushFrom + s.pushTo) / 2 / s.end * lane.width();
    // The rod grows by up to 70 pixels as the pusher's share goes to 1, and the orange head moves
    // down with it.
    const double reach = share(s.pusher) * 70;
    p.fillRect(QRectF(x - 20, lane.top() - 100, 40, 24), kSteel);
    p.fillRect(QRectF(x - 3, lane.top() - 76, 6, 50 + reach - 30), kSteel);
    p.fillRect(QRectF(x - 16, lane.top() - 30 + reach - 8, 32, 8), QColor(0xE0, 0x80, 0x00));
    // The bin below the lane at the pusher's position.
    p.fillRect(QRectF(x - 26, lane.bottom() + 10, 52, 30), QColor(0x80, 0x60, 0x40));
}

void SceneView::drawGaragentor(QPainter& p, const QRectF& area) const
{
    const QRectF lane(area.left(), area.bottom() - 40, area.width(), 26);
    p.fillRect(QRectF(area.left(), lane.bottom(), area.width(), area.bottom() - lane.bottom()), QColor(0x90, 0x90, 0x90));
    const auto& d = m_model->description();
    const simulation::ModelObjects* cars = d.objects.empty() ? nullptr : &d.objects.front();
    // The door stands where the first stream's zone begins; a scene without streams gets it at
    // mid-width.
    const double doorX = cars ? lane.left() + cars->zoneFrom / cars->end * lane.width() : area.width() * 0.5;
    const QRectF garage(doorX, area.top() + 30, area.right() - doorX - 6, lane.bottom() - area.top() - 30);
    p.setPen(QPen(kDark, 2));
    p.setBrush(QColor(0xE8, 0xD8, 0xC0));
    p.drawRect(garage);
    drawObjects(p, lane, QColor(0x20, 0x80, 0x30));
    drawBarriers(p, lane);
    // The door rolls up.
    const double open = share(QStringLiteral("Tor"));
    // The door's height shrinks as the door opens: a share of 0.25 leaves 75 % of the garage's
    // height.
    const QRectF door(doorX - 4, garage.top(), 8, garage.height() * (1 - open));
    p.fillRect(door, kSteel);
    p.setPen(Qt::NoPen);
    p.setBrush(lit(QStringLiteral("Warnlicht")) ? QColor(0xFF, 0xA0, 0x00) : QColor(0x80, 0x50, 0x00));
    p.drawEllipse(QPointF(doorX, garage.top() - 10), 8, 8);
}

// One row every 34 pixels per actuator: lamps as a dot, carriages as a block sliding along the
// track by their share, everything else as a disc turned by its position in degrees.
void SceneView::drawGeneric(QPainter& p, const QRectF& area) const
{
    const auto& d = m_model->description();
    double y = area.top() + 20;
    for (size_t i = 0; i < d.actuators.size(); ++i) {
        const simulation::ModelActuator& a = d.actuators[i];
        p.setPen(kDark);
        p.drawText(QPointF(8, y + 5), QStringLiteral("M%1 %2").arg(a.motor).arg(a.name));
        const QRectF track(110, y - 4, area.width() - 125, 8);
        if (a.kind == simulation::ModelActuator::Kind::Lamp) {
            p.setPen(Qt::NoPen);
            p.setBrush(m_model->actuators()[i].lit ? QColor(0xFF, 0xE0, 0x20) : kOpen);
            p.drawEllipse(QPointF(track.left() + 10, y), 9, 9);
        } else if (a.kind == simulation::ModelActuator::Kind::Carriage) {
            p.fillRect(track, kOpen);
            p.fillRect(QRectF(track.left() + share(a.name) * (track.width() - 16), y - 9, 16, 18), kPart);
        } else {
            p.save();
            p.translate(track.left() + 12, y);
            p.rotate(m_model->actuators()[i].position);
            p.setPen(QPen(kDark, 2));
            p.setBrush(kOpen);
            p.drawEllipse(QPointF(0, 0), 11, 11);
            p.drawLine(QPointF(0, 0), QPointF(11, 0));
            p.restore();
        }
        y += 34;
    }
    if (!d.objects.empty()) {
        // The object lane follows the rows but is never placed lower than 30 pixels above the
        // picture's bottom.
        const QRectF lane(10, std::min(y, area.bottom() - 30), area.width() - 20, 20);
        p.fillRect(lane.adjusted(0, 14, 0, 0), kOpen);
        drawObjects(p, lane, kPart);
        drawBarriers(p, lane);
    }
}

// Objects along [lane]: position 0 at its left, their end at its right.
void SceneView::drawObjects(QPainter& p, const QRectF& lane, const QColor& colour) const
{
    // o.x is an object's front end; its body reaches s.length back from it. With an end of 1000 on
    // a 600-pixel lane the scale is 0.6, so x 100 and length 50 give a body 30 pixels wide
    // starting 30 pixels from the lane's left.
    const auto& streams = m_model->description().objects;
    p.setPen(Qt::NoPen);
    for (const simulation::SceneModel::Object& o : m_model->objects()) {
        const simulation::ModelObjects& s = streams[size_t(o.stream)];
        const double scale = lane.width() / s.end;
        QRectF body(lane.left() + (o.x - s.length) * scale, lane.top(), s.length * scale, lane.height());
        // Bodies are clipped to the lane; one wholly outside it, not yet in or already gone, is
        // skipped.
        body = body.intersected(lane);
        if (body.isEmpty())
            continue;
        p.setBrush(colour);
        p.drawRoundedRect(body, 3, 3);
    }
}

// The light barriers of the objects along [lane].
void SceneView::drawBarriers(QPainter& p, const QRectF& lane) const
{
    const auto& d = m_model->description();
    for (const simulation::ModelSensor& s : d.sensors) {
        if (s.kind != simulation::ModelSensor::Kind::LightBarrier)
            continue;
        // Barriers whose object stream the scene lacks are skipped; the others are placed by their
        // own stream's end, like the objects they watch.
        const int stream = d.objectsIndex(s.objects);
        if (stream < 0)
            continue;
        const double x = lane.left() + s.at / d.objects[size_t(stream)].end * lane.width();
        p.setPen(QPen(inputClosed(s.input) ? kCrash : QColor(0xFF, 0x80, 0x80), 1, Qt::DashLine));
        p.drawLine(QPointF(x, lane.top() - 14), QPointF(x, lane.bottom() + 4));
        p.setPen(Qt::NoPen);
        p.setBrush(inputClosed(s.input) ? kClosed : kOpen);
        p.drawRect(QRectF(x - 4, lane.top() - 24, 8, 10));
        p.setPen(kDark);
        p.drawText(QPointF(x - 8, lane.top() - 28), QStringLiteral("E%1").arg(s.input));
    }
}

// Every sensor with its input, its name and its state.
void SceneView::drawLegend(QPainter& p, const QRectF& area) const
{
    // Up to eight sensors in two columns of 11.5-pixel rows: sensor 5 goes to the right column,
    // third row. Four rows end 42.5 pixels down, inside the 50-pixel legend.
    p.fillRect(area, QColor(0xF8, 0xF8, 0xF8));
    QFont small = font();
    small.setPixelSize(10);
    p.setFont(small);
    const auto& sensors = m_model->description().sensors;
    const double columnWidth = area.width() / 2;
    for (size_t i = 0; i < sensors.size() && i < 8; ++i) {
        const simulation::ModelSensor& s = sensors[i];
        const QPointF at(area.left() + 6 + double(i % 2) * columnWidth, area.top() + 8 + double(i / 2) * 11.5);
        p.setPen(Qt::NoPen);
        p.setBrush(inputClosed(s.input) ? kClosed : kOpen);
        p.drawEllipse(at + QPointF(3, 0), 3, 3);
        p.setPen(kDark);
        p.drawText(at + QPointF(10, 4), QStringLiteral("E%1 %2").arg(s.input).arg(s.name));
        // Each legend entry is also a clickable area for Button sensors; added after the picture's
        // areas, it lies on top of them.
        addButton(QRectF(at.x() - 2, at.y() - 6, columnWidth - 8, 11.5), s.input);
    }
}

// A crash or a jammed motor, written across the picture.
void SceneView::drawTrouble(QPainter& p, const QRectF& area) const
{
    // The crash text comes first, then one line for each jammed actuator; with neither nothing is
    // drawn.
    QStringList lines;
    if (!m_model->crash().isEmpty())
        lines << m_model->crash();
    const auto& d = m_model->description();
    for (size_t i = 0; i < d.actuators.size(); ++i) {
        if (m_model->actuators()[i].jammed)
            lines << QStringLiteral("%1 (M%2) ist blockiert").arg(d.actuators[i].name).arg(d.actuators[i].motor);
    }
    if (lines.isEmpty())
        return;
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(12);
    p.setFont(bold);
    // Across the top, or across the bottom when a part crashed at its upper end, so
    // that the band does not hide it.
    bool atTop = true;
    // Any crashed carriage at half its range or more moves the band to the bottom.
    for (size_t i = 0; i < d.actuators.size(); ++i) {
        if (m_model->actuators()[i].crashed && d.actuators[i].kind == simulation::ModelActuator::Kind::Carriage
            && share(d.actuators[i].name) >= 0.5)
            atTop = false;
    }
    // 18 pixels per line plus 4: two lines give a 40-pixel band.
    const double height = 18.0 * double(lines.size()) + 4;
    const QRectF band(area.left(), atTop ? area.top() : area.bottom() - height, area.width(), height);
    p.fillRect(band, QColor(0xFF, 0xE8, 0xE8));
    // Red text when something crashed, orange when there are only jams.
    p.setPen(m_model->crash().isEmpty() ? kJam : kCrash);
    p.drawText(band.adjusted(6, 2, -6, -2), Qt::AlignLeft | Qt::AlignTop, lines.join(u'\n'));
}

}  // namespace kelvor
