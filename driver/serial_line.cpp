// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_line.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace kelvor::driver {

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The failure an errno of open() or stat() stands for.
OpenFailure failureOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return OpenFailure::Permission;
    case EBUSY:
        return OpenFailure::Busy;
    default:
        return OpenFailure::NoDevice;
    }
}

QString failureText(OpenFailure failure, const QString& path, int error)
{
    switch (failure) {
    case OpenFailure::Permission:
        return QStringLiteral("Keine Berechtigung für %1 (%2).").arg(path, systemError(error));
    case OpenFailure::Busy:
        return QStringLiteral("%1 wird von einem anderen Programm benutzt.").arg(path);
    case OpenFailure::NotATerminal:
        return QStringLiteral("%1 ist kein serieller Anschluss.").arg(path);
    case OpenFailure::NoDevice:
        if (error == ENOENT || error == ENODEV || error == ENXIO)
            return QStringLiteral("Das Gerät %1 gibt es nicht.").arg(path);
        return QStringLiteral("%1 lässt sich nicht öffnen (%2).").arg(path, systemError(error));
    default:
        return QStringLiteral("%1 lässt sich nicht öffnen (%2).").arg(path, systemError(error));
    }
}

// Time left until [deadline] for ppoll(); zero once it has passed.
timespec timeLeft(SteadyClock::time_point deadline)
{
    const auto left = std::max(deadline - SteadyClock::now(), SteadyClock::duration::zero());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    return timespec{time_t(ns / 1'000'000'000), long(ns % 1'000'000'000)};
}

class PosixSerialLine;

// The lines open in this process, for sealOpenLines(). Never destroyed, so that it
// outlives every exit handler.
struct LineRegistry {
    std::mutex mutex;
    std::set<PosixSerialLine*> lines;
};

LineRegistry& registry()
{
    static auto* lines = new LineRegistry;
    return *lines;
}

// The line works on the device with POSIX calls and termios, not through Qt Serial
// Port, because the driver needs what that module does not give it: it links QtCore
// only, so kelvor-run and the sanitizer build need no further Qt module; every call
// waits until one deadline that may span a whole exchange, to the nanosecond
// (ppoll), not a new time-out in milliseconds per call; the device is checked before
// it is opened and the opened descriptor against that check (openSerialLine());
// sealOpenLines() writes the last frame from any thread and from an exit handler,
// while a QSerialPort may only be used from the thread it belongs to; and a hang-up
// shows at once as POLLHUP or an empty read, which ends the line as Lost.
class PosixSerialLine final : public SerialLine {
public:
    PosixSerialLine(int fd, const termios& previous)
        : m_fd(fd)
        , m_previous(previous)
    {
        static std::once_flag atExit;
        LineRegistry& lines = registry();
        std::call_once(atExit, [] { std::atexit(sealOpenLines); });
        std::lock_guard lock(lines.mutex);
        lines.lines.insert(this);
    }
    ~PosixSerialLine() override { close(); }

    void setFinalBytes(const uint8_t* data, size_t size) override
    {
        std::lock_guard lock(m_mutex);
        m_final.assign(data, data + size);
    }

    // See sealOpenLines().
    void seal()
    {
        std::lock_guard lock(m_mutex);
        if (m_fd < 0 || m_sealed)
            return;
        m_sealed = true;
        size_t done = 0;
        const auto limit = SteadyClock::now() + std::chrono::milliseconds(50);
        while (done < m_final.size() && SteadyClock::now() < limit) {
            const ssize_t n = ::write(m_fd, m_final.data() + done, m_final.size() - done);
            if (n > 0) {
                done += size_t(n);
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                break;
            } else {
                pollfd fd{m_fd, POLLOUT, 0};
                ::poll(&fd, 1, 5);
            }
        }
        restoreLocked();
    }

    Result write(const uint8_t* data, size_t size, SteadyClock::time_point deadline) override
    {
        size_t done = 0;
        while (done < size) {
            if (m_fd < 0)
                return Result::Lost;
            ssize_t n = 0;
            {
                // A sealed line has sent its last bytes: nothing may follow them.
                std::lock_guard lock(m_mutex);
                if (m_sealed)
                    return Result::Ok;
                n = ::write(m_fd, data + done, size - done);
            }
            if (n > 0) {
                done += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno != EAGAIN)
                return lose();
            const Result waited = waitFor(POLLOUT, deadline);
            if (waited != Result::Ok)
                return waited;
        }
        return Result::Ok;
    }

    Result read(uint8_t* data, size_t size, size_t* received, SteadyClock::time_point deadline) override
    {
        size_t done = 0;
        Result result = Result::Ok;
        while (done < size) {
            if (m_fd < 0) {
                result = Result::Lost;
                break;
            }
            const ssize_t n = ::read(m_fd, data + done, size - done);
            if (n > 0) {
                done += size_t(n);
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            // An empty read means the line hung up (see VMIN below).
            if (n == 0 || errno != EAGAIN) {
                result = lose();
                break;
            }
            result = waitFor(POLLIN, deadline);
            if (result != Result::Ok)
                break;
        }
        if (received)
            *received = done;
        return result;
    }

    size_t drain(std::chrono::milliseconds quiet, SteadyClock::time_point limit) override
    {
        size_t dropped = 0;
        uint8_t scrap[64];
        while (m_fd >= 0) {
            const auto until = std::min(SteadyClock::now() + quiet, limit);
            size_t got = 0;
            read(scrap, sizeof scrap, &got, until);
            dropped += got;
            if (got == 0)
                break;
        }
        if (m_fd >= 0)
            tcflush(m_fd, TCIFLUSH);
        return dropped;
    }

    void close() override
    {
        {
            LineRegistry& lines = registry();
            std::lock_guard lock(lines.mutex);
            lines.lines.erase(this);
        }
        std::lock_guard lock(m_mutex);
        if (m_fd < 0)
            return;
        if (!m_sealed)
            restoreLocked();
        ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);
        m_fd = -1;
    }

private:
    // Gives the device back the settings it had when we opened it, once what we
    // wrote is out.
    void restoreLocked()
    {
        // tcdrain() could wait without end on a stuck line; a frame takes 2 ms.
        const auto limit = SteadyClock::now() + std::chrono::milliseconds(50);
        int queued = 0;
        while (ioctl(m_fd, TIOCOUTQ, &queued) == 0 && queued > 0 && SteadyClock::now() < limit)
            ::poll(nullptr, 0, 1);
        tcsetattr(m_fd, TCSANOW, &m_previous);
    }

    Result lose()
    {
        close();
        return Result::Lost;
    }

    // Blocks until the line is ready for [events] or [deadline] passed.
    Result waitFor(short events, SteadyClock::time_point deadline)
    {
        if (deadline <= SteadyClock::now())
            return Result::TimedOut;  // the caller only wanted what was there
        for (;;) {
            pollfd fd{m_fd, events, 0};
            const timespec left = timeLeft(deadline);
            const int n = ppoll(&fd, 1, &left, nullptr);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return lose();
            if (n == 0)
                return Result::TimedOut;
            // A hang-up with data still waiting lets the data be read first; the
            // empty read after it reports the loss.
            if (fd.revents & events)
                return Result::Ok;
            return lose();
        }
    }

    int m_fd;
    const termios m_previous;
    // Guards writing, sealing and closing: sealOpenLines() may come from another thread.
    std::mutex m_mutex;
    std::vector<uint8_t> m_final;
    bool m_sealed = false;
};

// Unix98 pseudo-terminal slaves (/dev/pts/N) have no entry in sysfs; their major
// numbers are fixed (136 to 143). They are what the box emulator offers.
bool isPseudoTerminalSlave(dev_t device)
{
    return major(device) >= 136 && major(device) <= 143;
}

// True when the kernel lists [device] as a tty: /sys/dev/char/MAJOR:MINOR belongs to
// the tty class. That holds for on-board UARTs, USB adapters (ttyUSB, ttyACM) and
// every other serial driver, whatever the node or link is called.
bool listedAsTty(dev_t device)
{
    const QString entry = QStringLiteral("/sys/dev/char/%1:%2/subsystem").arg(major(device)).arg(minor(device));
    return QFileInfo(QFileInfo(entry).symLinkTarget()).fileName() == u"tty";
}

// The controlling terminal of this process (0 when it has none), from the tty_nr
// field of /proc/self/stat.
dev_t controllingTerminal()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The command name in parentheses may hold blanks; the fields after it do not.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return 0;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // After the name: state, ppid, pgrp, session, tty_nr.
    if (fields.size() < 5)
        return 0;
    const unsigned long ttyNr = fields[4].toULong();
    return makedev((ttyNr >> 8) & 0xFFF, (ttyNr & 0xFF) | ((ttyNr >> 12) & 0xFFF00));
}

// True when the character device [info] may be opened as a serial port.
bool isSerialPort(const struct stat& info)
{
    const dev_t device = info.st_rdev;
    // /dev/tty, /dev/console and /dev/ptmx (major 5), and the virtual consoles
    // tty0 to tty63 (major 4 below the serial ports' minor 64) are terminals of
    // people, not ports.
    if (major(device) == 5 || (major(device) == 4 && minor(device) < 64))
        return false;
    const dev_t own = controllingTerminal();
    if (own != 0 && device == own)
        return false;
    return isPseudoTerminalSlave(device) || listedAsTty(device);
}

}  // namespace

void sealOpenLines()
{
    LineRegistry& lines = registry();
    std::lock_guard lock(lines.mutex);
    for (PosixSerialLine* line : lines.lines)
        line->seal();
}

std::unique_ptr<SerialLine> openSerialLine(const QString& devicePath, OpenFailure* failure, QString* error)
{
    auto fail = [&](OpenFailure why, int errorNumber) -> std::unique_ptr<SerialLine> {
        if (failure)
            *failure = why;
        if (error)
            *error = failureText(why, devicePath, errorNumber);
        return nullptr;
    };

    const QByteArray path = devicePath.toLocal8Bit();
    struct stat info {};
    if (::stat(path.constData(), &info) != 0)
        return fail(failureOf(errno), errno);
    // Opening anything but a serial port might have side effects (a FIFO waits for
    // its writer, a terminal of the user's is left raw), so look before opening.
    if (!S_ISCHR(info.st_mode) || !isSerialPort(info))
        return fail(OpenFailure::NotATerminal, 0);

    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(failureOf(errno), errno);
    struct stat opened {};
    termios previous {};
    // The node might have been replaced between the look and the opening.
    if (fstat(fd, &opened) != 0 || opened.st_rdev != info.st_rdev || !isatty(fd) || tcgetattr(fd, &previous) != 0) {
        ::close(fd);
        return fail(OpenFailure::NotATerminal, 0);
    }
    // Programs that lock the port the common way (flock) keep out of each other's way.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int lockError = errno;
        ::close(fd);
        return fail(lockError == EWOULDBLOCK ? OpenFailure::Busy : OpenFailure::NoDevice, lockError);
    }
    auto line = std::make_unique<PosixSerialLine>(fd, previous);

    // Other programs (but root) cannot open the port while we hold it.
    ioctl(fd, TIOCEXCL);

    termios tio = previous;
    cfmakeraw(&tio);
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    // VMIN 1 makes an empty non-blocking read say EAGAIN, so that a read of 0 bytes
    // can only mean a hang-up.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    if (tcsetattr(fd, TCSANOW, &tio) != 0)
        return fail(OpenFailure::NoDevice, errno);
    tcflush(fd, TCIOFLUSH);

    if (failure)
        *failure = OpenFailure::None;
    return line;
}

}  // namespace kelvor::driver
