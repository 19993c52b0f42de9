// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program kelvor-box-emulator run by a test, its output read line by line.

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <QtCore/QThread>

namespace kelvor::test {

class EmulatorProcess {
public:
    // Starts the emulator with [arguments]; its first output line is the device path.
    explicit EmulatorProcess(const QStringList& arguments = {})
    {
        m_process.start(QStringLiteral(KELVOR_BOX_EMULATOR), arguments);
    }
    ~EmulatorProcess()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.write("quit\n");
        if (!m_process.waitForFinished(2000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }

    // Hands [commands] to the emulator at once (not only when the test next waits on it).
    void send(const QByteArray& commands)
    {
        m_process.write(commands);
        m_process.waitForBytesWritten(2000);
    }

    // The next output line that starts with [start]; the lines before it are kept in
    // seen(). Empty when none came within [timeoutMs].
    QString waitForLine(const QString& start, int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            while (m_process.canReadLine()) {
                const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                m_seen << line;
                if (line.startsWith(start))
                    return line;
            }
            const int left = timeoutMs - int(timer.elapsed());
            if (left <= 0 || !m_process.waitForReadyRead(left))
                return QString();
        }
    }
    // The device path the emulator announced first (waited for on the first call).
    QString path()
    {
        if (m_path.isEmpty())
            m_path = waitForLine(QStringLiteral("/dev/"));
        return m_path;
    }
    // Waits until every command sent so far has been carried out.
    bool sync() { return !(send("status\n"), waitForLine(QStringLiteral("motors"))).isEmpty(); }
    // Waits until the emulator has also taken what is still on its line: sync() only
    // orders the emulator's own commands, and bytes that a program wrote just before it
    // ended may be taken from the line after the answer to "status". Settled means two
    // syncs 50 ms apart saw nothing new; false when that did not happen within 2 s.
    bool settle()
    {
        QElapsedTimer timer;
        timer.start();
        qsizetype before = -1;
        while (timer.elapsed() < 2000) {
            if (!sync())
                return false;
            // Everything but the answers to "status" themselves.
            const qsizetype now = m_seen.size() - m_seen.filter(QRegularExpression(QStringLiteral("^motors "))).size();
            if (now == before)
                return true;
            before = now;
            QThread::msleep(50);
        }
        return false;
    }

    QStringList seen() const { return m_seen; }
    // Every "motor N STATE" line seen so far.
    QStringList motorLines() const { return m_seen.filter(QRegularExpression(QStringLiteral("^motor "))); }
    QProcess& process() { return m_process; }

private:
    QProcess m_process;
    QString m_path;
    QStringList m_seen;
};

}  // namespace kelvor::test
