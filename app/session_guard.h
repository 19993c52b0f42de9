// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/signal_watcher.h"

#include <QtCore/QObject>

#include <initializer_list>

namespace kelvor {

class RecoveryKeeper;
class TFischerMain;

// Ends the program at once when the desktop session ends or one of the [watched]
// signals arrives (SIGTERM, SIGHUP, SIGINT): a logout or a lab's shutdown script must
// neither wait at the question about unsaved edits nor lose them. The edits go to the
// recovery file, the motors are switched off and the interface closed, a running
// program ends, and the application leaves its event loop, from inside any open box
// or dialog too. A save that is being written when the signal comes finishes first:
// the signal is served by the event loop, never in the middle of a write, and the
// write replaces the file whole or not at all.
class SessionGuard final : public QObject {
    Q_OBJECT
public:
    // [window] and [keeper] must outlive the guard.
    SessionGuard(TFischerMain& window, RecoveryKeeper& keeper, std::initializer_list<int> watched,
                 QObject* parent = nullptr);

    // The signal that ended the program; 0 when none did.
    int endingSignal() const { return m_signal; }
    // True once the program was ended by the session or a signal.
    bool ended() const { return m_ended; }

    // Ends the program as described above.
    void endNow();

private:
    TFischerMain& m_window;
    RecoveryKeeper& m_keeper;
    SignalWatcher m_watcher;
    int m_signal = 0;
    bool m_ended = false;
};

}  // namespace kelvor
