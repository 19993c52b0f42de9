// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program kelvor-box-emulator run by a test, its output read line by line.

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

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
