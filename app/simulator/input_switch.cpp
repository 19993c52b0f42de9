// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "input_switch.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/qdrawutil.h>

namespace kelvor {

namespace {
const QColor kLime(0x00, 0xFF, 0x00);  // clLime: input closed
}

InputSwitch::InputSwitch(int input, QWidget* parent)
    : QWidget(parent)
    , m_input(input)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(16);
    setFont(arial);
}

QSize InputSwitch::sizeHint() const
{
    return {32, 26};
}

void InputSwitch::setClosed(bool closed)
{
    if (closed == m_closed)
        return;
    m_closed = closed;
    update();
}

void InputSwitch::setDriven(bool driven)
{
    if (driven == m_driven)
        return;
    m_driven = driven;
    m_down = false;
    setCursor(driven ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void InputSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, m_closed ? kLime : palette().color(QPalette::Button));
    // A raised key while open, a pressed-in key while closed.
    qDrawShadePanel(&p, r, palette(), m_closed || m_down, 1);
    if (m_driven) {
        // A scene drives this input: a blue corner marks it, and clicks do nothing.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x50, 0xD0));
        p.drawPolygon(QPolygon({r.topRight() + QPoint(-8, 1), r.topRight() + QPoint(-1, 1), r.topRight() + QPoint(-1, 8)}));
    }
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(r.translated(m_closed ? 1 : 0, m_closed ? 1 : 0), Qt::AlignCenter, QStringLiteral("E%1").arg(m_input));
}

void InputSwitch::mousePressEvent(QMouseEvent* event)
{
    if (m_driven) {
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        emit pushed(m_input, true);
    } else if (event->button() == Qt::LeftButton) {
        m_down = true;
        emit pushed(m_input, event->modifiers().testFlag(Qt::ShiftModifier));
    }
    event->accept();
}

void InputSwitch::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_down) {
        m_down = false;
        update();
        emit released(m_input);
    }
    event->accept();
}

}  // namespace kelvor
