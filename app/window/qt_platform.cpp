// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt_platform.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtGui/QKeyEvent>

#include <algorithm>

namespace kelvor {

QtEscapeKey::QtEscapeKey()
{
    QCoreApplication::instance()->installEventFilter(this);
}

QtEscapeKey::~QtEscapeKey()
{
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool QtEscapeKey::escapePressed()
{
    const bool pressed = m_down || m_pressedSinceQuery;
    m_pressedSinceQuery = false;
    return pressed;
}

bool QtEscapeKey::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_down = true;
            m_pressedSinceQuery = true;
        }
        break;
    case QEvent::KeyRelease:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !static_cast<QKeyEvent*>(event)->isAutoRepeat())
            m_down = false;
        break;
    case QEvent::ApplicationDeactivate:
        // The release would go to another application: forget that the key is down.
        m_down = false;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

// Owns the single-shot timer that ends an idle period: its tick wakes the dispatcher
// and needs no handling.
class QtEventPump::Waker final : public QObject {
protected:
    void timerEvent(QTimerEvent*) override {}
};

QtEventPump::QtEventPump()
    : m_waker(new Waker)
{
}

QtEventPump::~QtEventPump()
{
    delete m_waker;
}

void QtEventPump::processEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void QtEventPump::idle(uint32_t maxMs)
{
    const int ms = int(std::min(maxMs, kPollMs));
    if (ms == 0) {
        processEvents();
        return;
    }
    const int timer = m_waker->startTimer(ms, Qt::PreciseTimer);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    if (timer != 0)
        m_waker->killTimer(timer);
}

}  // namespace kelvor
