// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>

#include <csignal>
#include <initializer_list>

class QSocketNotifier;

namespace kelvor {

// Turns signals such as SIGTERM into a Qt signal on the event loop. The handler only
// writes the signal's number into a pipe (the self-pipe way: nothing else is safe in
// a signal handler); the event loop reads it and emits arrived(). One watcher per
// process; its signals get their previous handling back when it goes.
class SignalWatcher final : public QObject {
    Q_OBJECT
public:
    explicit SignalWatcher(std::initializer_list<int> watched, QObject* parent = nullptr);
    ~SignalWatcher() override;

signals:
    void arrived(int signal);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
    QList<int> m_signals;
    QList<struct sigaction> m_previous;
};

}  // namespace kelvor
