// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "input_switch.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QAccessible>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>
#include <QtWidgets/qdrawutil.h>

namespace kelvor {

namespace {

// Fill of a closed input; an open one shows the palette's button colour.
const QColor kLime(0x00, 0xFF, 0x00);  // clLime: input closed

// The switch as screen readers see it: a toggle button, checked while the input is
// closed; its action presses and releases it as a click does.
class InputSwitchAccessible final : public QAccessibleWidget {
public:
    explicit InputSwitchAccessible(InputSwitch* widget)
        : QAccessibleWidget(widget, QAccessible::Button)
    {
    }
    InputSwitch* inputSwitch() const { return static_cast<InputSwitch*>(widget()); }

    // The name "E<n>" matches the caption that paintEvent draws; texts other than the name and the
    // description come from the base class.
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return QStringLiteral("E%1").arg(inputSwitch()->input());
        if (t == QAccessible::Description)
            return inputSwitch()->toolTip();
        return QAccessibleWidget::text(t);
    }
    // The switch is reported disabled while a scene drives it, although the widget itself stays
    // enabled and still takes the focus.
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = inputSwitch()->isClosed();
        s.disabled = s.disabled || inputSwitch()->isDriven();
        return s;
    }
    // A driven switch offers no action, so assistive tools cannot push an input that a scene
    // controls.
    QStringList actionNames() const override
    {
        return inputSwitch()->isDriven() ? QStringList() : QStringList{toggleAction()};
    }
    // The synthetic press goes through mousePressEvent, so it takes the same path as a real right
    // click and emits pushed(input, true); a right press never sets m_down, so no release is
    // expected afterwards.
    void doAction(const QString& name) override
    {
        if (name != toggleAction() || inputSwitch()->isDriven())
            return;
        // A click with the right button: the input latches and the next one frees it.
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget(), &press);
    }
};

// Matched on the class name from the meta-object; returning nullptr for any other object lets Qt
// try its other factories.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("kelvor::InputSwitch") && object && object->isWidgetType())
        return new InputSwitchAccessible(static_cast<InputSwitch*>(object));
    return nullptr;
}

}  // namespace

InputSwitch::InputSwitch(int input, QWidget* parent)
    : QWidget(parent)
    , m_input(input)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // The function-local static runs the lambda once per process, so the factory is installed by
    // the first switch only, however many switches are built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(accessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    // Caption size is set in pixels so that "E8" fits the fixed 32×26 switch whatever the screen's
    // DPI.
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
    // Skipping an unchanged state avoids a repaint and a spurious accessibility event on every
    // poll.
    if (closed == m_closed)
        return;
    m_closed = closed;
    update();
    // The event's state mask marks only the checked flag as changed; it is sent only while an
    // assistive tool is listening.
    if (QAccessible::isActive()) {
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

void InputSwitch::setDriven(bool driven)
{
    if (driven == m_driven)
        return;
    m_driven = driven;
    // Clearing m_down drops a press in progress, so a button held when driving starts is no longer
    // drawn pressed and its later release emits no released().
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
        // A right-angled triangle with 7-pixel legs in the top-right corner.
        p.drawPolygon(QPolygon({r.topRight() + QPoint(-8, 1), r.topRight() + QPoint(-1, 1), r.topRight() + QPoint(-1, 8)}));
    }
    p.setPen(palette().color(QPalette::ButtonText));
    // While closed, the caption moves one pixel right and down, like the face of a pressed-in key.
    p.drawText(r.translated(m_closed ? 1 : 0, m_closed ? 1 : 0), Qt::AlignCenter, QStringLiteral("E%1").arg(m_input));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = r.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

void InputSwitch::mousePressEvent(QMouseEvent* event)
{
    // Accepted even while driven, so the press does not travel on to the parent widget.
    if (m_driven) {
        event->accept();
        return;
    }
    // Right button: always latching. Left button: latching only with Shift held. Any other button
    // emits nothing but is still accepted.
    if (event->button() == Qt::RightButton) {
        emit pushed(m_input, true);
    } else if (event->button() == Qt::LeftButton) {
        m_down = true;
        emit pushed(m_input, event->modifiers().testFlag(Qt::ShiftModifier));
    }
    event->accept();
}

void InputSwitch::keyPressEvent(QKeyEvent* event)
{
    // Only a bare space press is handled; Tab and every other key go to the base class, which
    // keeps focus moves working.
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Auto-repeat is ignored so that holding space emits a single pushed(); a driven switch
    // swallows the key without acting.
    if (m_driven || event->isAutoRepeat())
        return;
    m_down = true;
    emit pushed(m_input, false);
}

void InputSwitch::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    // m_down is shared with the left mouse button, so a release from either ends a press made by
    // the other; without a press in progress nothing is emitted.
    if (event->isAutoRepeat() || !m_down)
        return;
    m_down = false;
    update();
    emit released(m_input);
}

void InputSwitch::mouseReleaseEvent(QMouseEvent* event)
{
    // Only the left button that set m_down ends a press; right and Shift presses latch and expect
    // no release.
    if (event->button() == Qt::LeftButton && m_down) {
        m_down = false;
        update();
        emit released(m_input);
    }
    event->accept();
}

}  // namespace kelvor
