// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop's clock, Escape key and event pump for the device layer: what lets a
// running program wait, poll the Escape key and keep the window alive.

#include "device/platform.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>

namespace kelvor {

// Milliseconds of the monotonic clock since the clock was made, wrapping at 2^32.
class QtClock final : public Clock {
public:
    QtClock() { m_elapsed.start(); }
    uint32_t tickCount() override { return uint32_t(m_elapsed.elapsed()); }

private:
    QElapsedTimer m_elapsed;
};

// The Escape key as seen by the whole application: an event filter on the
// application object watches every key event, so the key counts whichever widget has
// the focus. Key events reach it only while events are dispatched, which a running
// program does in every wait and poll.
class QtEscapeKey final : public QObject, public EscapeKey {
public:
    QtEscapeKey();
    ~QtEscapeKey() override;

    // True while the key is down or when it was pressed since the previous query.
    bool escapePressed() override;
    // Forgets presses made before now (a key that is down stays down).
    void forgetPresses() { m_pressedSinceQuery = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_down = false;
    bool m_pressedSinceQuery = false;
};

// Qt's event processing. idle() blocks in the event dispatcher until an event arrives
// or at most kPollMs milliseconds have passed, so a waiting program polls the box about
// every kPollMs milliseconds and otherwise leaves the processor alone.
class QtEventPump final : public EventPump {
public:
    static constexpr uint32_t kPollMs = 10;

    QtEventPump();
    ~QtEventPump() override;

    void processEvents() override;
    void idle(uint32_t maxMs) override;

private:
    class Waker;
    Waker* m_waker;
};

}  // namespace kelvor
