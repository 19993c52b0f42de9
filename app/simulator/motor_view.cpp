// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "motor_view.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cmath>
#include <numbers>

namespace kelvor {

namespace {

const QColor kTyre(0x40, 0x40, 0x40);
const QColor kHub(0xC8, 0x10, 0x2E);  // the red of the construction kit's parts
const QColor kRunning(0x00, 0x80, 0x00);  // clGreen, as the main window's marks
const QColor kStopped(0x90, 0x90, 0x90);
const QColor kLampLit(0xFF, 0xD8, 0x20);
const QColor kLampDark(0xD8, 0xD8, 0xD0);

int validCode(int code)
{
    return code >= 0 && code <= 2 ? code : 0;
}

// An arc of radius [radius] around [centre] with an arrow head at its end; [clockwise]
// decides the direction of travel. Angles are in degrees, counter-clockwise from 3 o'clock.
void drawArrowArc(QPainter& p, QPointF centre, double radius, bool clockwise, const QPen& pen)
{
    constexpr double kStart = 100.0;
    constexpr double kSweep = 250.0;
    const double span = clockwise ? -kSweep : kSweep;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawArc(box, int(kStart * 16), int(span * 16));

    const double end = (kStart + span) * std::numbers::pi / 180.0;
    const QPointF tip(centre.x() + radius * std::cos(end), centre.y() - radius * std::sin(end));
    // Direction of travel at the end, in widget coordinates (y grows downwards).
    const QPointF dir = clockwise ? QPointF(std::sin(end), std::cos(end)) : QPointF(-std::sin(end), -std::cos(end));
    const QPointF normal(-dir.y(), dir.x());
    QPainterPath head;
    head.moveTo(tip + dir * 4.5);
    head.lineTo(tip - dir * 3.0 + normal * 4.5);
    head.lineTo(tip - dir * 3.0 - normal * 4.5);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(pen.color());
    p.drawPath(head);
}

}  // namespace

MotorView::MotorView(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize MotorView::sizeHint() const
{
    return {56, 56};
}

void MotorView::setState(int output, int command)
{
    output = validCode(output);
    command = validCode(command);
    if (output == m_output && command == m_command)
        return;
    m_output = output;
    m_command = command;
    update();
}

void MotorView::setLamp(bool lamp)
{
    if (lamp == m_lamp)
        return;
    m_lamp = lamp;
    m_angle = 0.0;
    update();
}

void MotorView::advance(double seconds)
{
    if (m_output == 0 || m_lamp)
        return;
    const double step = kTurnRate * seconds;
    m_angle = std::fmod(m_angle + (m_output == 2 ? step : -step) + 360.0, 360.0);
    update();
}

void MotorView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const double outer = std::min(width(), height()) / 2.0 - 1.5;

    if (m_lamp) {
        // A bulb on its socket; lit, it glows with short rays around it.
        const double glass = outer - 12.0;
        const QPointF bulb = centre - QPointF(0, 4);
        if (m_output != 0) {
            p.setPen(QPen(kLampLit.darker(120), 2.0, Qt::SolidLine, Qt::RoundCap));
            for (int ray = 0; ray < 8; ++ray) {
                const double a = ray * std::numbers::pi / 4;
                const QPointF d(std::cos(a), std::sin(a));
                p.drawLine(bulb + d * (glass + 3), bulb + d * (glass + 8));
            }
        }
        p.setPen(QPen(m_output == 0 && m_command != 0 ? kStopped : kTyre, 1.5,
                      m_output == 0 && m_command != 0 ? Qt::DashLine : Qt::SolidLine));
        p.setBrush(m_output != 0 ? kLampLit : kLampDark);
        p.drawEllipse(bulb, glass, glass);
        p.setPen(Qt::NoPen);
        p.setBrush(kTyre);
        p.drawRect(QRectF(bulb.x() - glass / 2, bulb.y() + glass - 1, glass, 7));
        return;
    }

    if (m_output != 0) {
        drawArrowArc(p, centre, outer - 3.0, m_output == 2, QPen(kRunning, 2.2, Qt::SolidLine, Qt::FlatCap));
    } else if (m_command != 0) {
        drawArrowArc(p, centre, outer - 3.0, m_command == 2, QPen(kStopped, 1.6, Qt::DashLine, Qt::FlatCap));
    }

    // The wheel: a dark tyre, a red hub and three spokes that show the turning.
    const double tyre = outer - 10.0;
    p.setPen(Qt::NoPen);
    p.setBrush(kTyre);
    p.drawEllipse(centre, tyre, tyre);
    p.setBrush(m_output == 0 ? kHub.darker(115) : kHub);
    p.drawEllipse(centre, tyre - 4.0, tyre - 4.0);

    p.save();
    p.translate(centre);
    p.rotate(m_angle);
    p.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap));
    for (int spoke = 0; spoke < 3; ++spoke) {
        p.drawLine(QPointF(0, 0), QPointF(0, -(tyre - 6.0)));
        p.rotate(120.0);
    }
    p.restore();
    p.setPen(Qt::NoPen);
    p.setBrush(kTyre);
    p.drawEllipse(centre, 2.5, 2.5);
}

}  // namespace kelvor
