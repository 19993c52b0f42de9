// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "serial_line.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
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

class PosixSerialLine final : public SerialLine {
public:
    explicit PosixSerialLine(int fd)
        : m_fd(fd)
    {
    }
    ~PosixSerialLine() override { close(); }

    Result write(const uint8_t* data, size_t size, SteadyClock::time_point deadline) override
    {
        size_t done = 0;
        while (done < size) {
            if (m_fd < 0)
                return Result::Lost;
            const ssize_t n = ::write(m_fd, data + done, size - done);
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
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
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
};

}  // namespace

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
    // Opening anything but a character device might have side effects (a FIFO waits
    // for its writer), so look before opening.
    if (!S_ISCHR(info.st_mode))
        return fail(OpenFailure::NotATerminal, 0);

    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(failureOf(errno), errno);
    auto line = std::make_unique<PosixSerialLine>(fd);
    if (!isatty(fd))
        return fail(OpenFailure::NotATerminal, 0);

    // Other programs (but root) cannot open the port while we hold it.
    ioctl(fd, TIOCEXCL);

    termios tio {};
    if (tcgetattr(fd, &tio) != 0)
        return fail(OpenFailure::NoDevice, errno);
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
