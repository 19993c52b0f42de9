// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "session_guard.h"

#include "app/window/file_commands.h"
#include "app/window/fischer_main.h"
#include "app/window/recovery_keeper.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QSessionManager>

namespace kelvor {

SessionGuard::SessionGuard(TFischerMain& window, RecoveryKeeper& keeper, std::initializer_list<int> watched,
                           QObject* parent)
    : QObject(parent)
    , m_window(window)
    , m_keeper(keeper)
    , m_watcher(watched)
{
    connect(&m_watcher, &SignalWatcher::arrived, this, [this](int signal) {
        if (m_signal == 0)
            m_signal = signal;
        endNow();
    });
    // The session manager asks every program to save before the session ends; the
    // recovery file is this program's answer, with no question to the user.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(application, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { endNow(); });
}

void SessionGuard::endNow()
{
    if (m_ended)
        return;
    m_ended = true;
    m_keeper.keepForNextStart();
    m_window.files().endWithoutAsking();
    m_window.FormClose();
    // Leaves every event loop, those of open boxes and of a running program included;
    // the window closes without a question.
    QCoreApplication::quit();
}

}  // namespace kelvor
