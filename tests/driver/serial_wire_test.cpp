// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The serial backend end to end: the driver against the box emulator on a
// pseudo-terminal, for what only the real wire shows (the probe, the bytes on the
// wire, a hang-up, the terminal settings, the devices that are refused). Time-outs,
// broken answers, resyncs and losses are timed exactly in virtual time in
// serial_box_test.cpp.

#include "driver/driver.h"
#include "driver/interface_driver.h"
#include "driver/serial_box.h"
#include "simulation/simulated_box.h"
#include "tests/support/pty_pair.h"
#include "tests/support/wire_log.h"
#include "tools/emulator/box_emulator.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <termios.h>
#include <fcntl.h>
#include <grp.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelvor::driver {
namespace {

using emulator::BoxEmulator;
using std::chrono::milliseconds;
using Fault = BoxEmulator::Fault;
using test::WireLog;

// Generous: a bound that catches a call stuck for good, not a speed target.
constexpr auto kHangLimit = std::chrono::seconds(2);

// The driver with COM1 on the emulator's pseudo-terminal.
class SerialDriver : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver.setSerialObserver(&wire);
        emulator.setFrameListener([this](const BoxEmulator::FrameSeen& frame) {
            std::lock_guard lock(framesMutex);
            frames.push_back(frame);
        });
        std::string error;
        ASSERT_TRUE(emulator.start(&error)) << error;
        mapCom1();
    }

    void mapCom1() { driver.ports().map(QStringLiteral("COM1"), PortTarget::device(devicePath())); }
    QString devicePath() const { return QString::fromStdString(emulator.devicePath()); }

    void open()
    {
        ASSERT_NE(OpenInterface(&block, "COM1"), IF_ERROR) << driver.lastError().toStdString();
    }

    std::vector<BoxEmulator::FrameSeen> framesSeen()
    {
        std::lock_guard lock(framesMutex);
        return frames;
    }

    // Waits until the emulator has taken the motor byte [byte]: the driver does not
    // wait for the answers to motor frames.
    bool waitForMotorByte(uint8_t byte)
    {
        const auto limit = SteadyClock::now() + kHangLimit;
        while (emulator.motorByte() != byte) {
            if (SteadyClock::now() > limit)
                return false;
            std::this_thread::sleep_for(milliseconds(1));
        }
        return true;
    }

    WireLog wire;
    simulation::SimulatedBox simulated;
    Driver driver{simulated};
    InterfaceBlock block{&driver};
    std::mutex framesMutex;
    std::vector<BoxEmulator::FrameSeen> frames;
    BoxEmulator emulator;  // last: its thread stops before the listener's data goes
};

TEST_F(SerialDriver, ProbesWithAllMotorsOffAndOpens)
{
    open();
    EXPECT_EQ(driver.lastFailure(), OpenFailure::None);
    const auto seen = framesSeen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].command, 0xC1);
    EXPECT_EQ(seen[0].motors, 0x00);
    EXPECT_EQ(OpenInterface(&block, "COM1"), IF_ERROR);
    EXPECT_EQ(driver.lastFailure(), OpenFailure::AlreadyOpen);
}

// A port where no box answers the probe does not open; the failure names the device,
// and a box that never opened is not lost.
TEST_F(SerialDriver, BoxWithoutPowerDoesNotOpen)
{
    emulator.setAnswering(false);
    EXPECT_EQ(OpenInterface(&block, "COM1"), IF_ERROR);
    EXPECT_EQ(driver.lastFailure(), OpenFailure::NoAnswer);
    EXPECT_TRUE(driver.lastError().contains(devicePath())) << driver.lastError().toStdString();
    EXPECT_EQ(driver.lossCount(), 0u);
    emulator.setAnswering(true);
    open();
}

TEST_F(SerialDriver, InputsAndAnalogValuesComeAsTheBoxSendsThem)
{
    open();
    const std::tuple<uint8_t, uint16_t, uint16_t> rows[] = {
        {0x00, 0, 0}, {0x01, 1023, 1024}, {0x85, 1024, 1023}, {0xFF, 512, 0}, {0x80, 0xFFFF, 0x0100},
    };
    for (const auto& [inputs, x, y] : rows) {
        SCOPED_TRACE(testing::Message() << "inputs " << int(inputs) << ", X " << x << ", Y " << y);
        emulator.setInputs(inputs, 0xFF);
        emulator.setAnalog(0, x);
        emulator.setAnalog(1, y);
        EXPECT_EQ(GetInputs(&block), inputs) << "only E1-E8, the extension's byte stays out";
        EXPECT_EQ(GetAnalog(&block, 0), x);
        EXPECT_EQ(GetAnalog(&block, 1), y);
        for (int input = 1; input <= 8; ++input)
            EXPECT_EQ(GetInput(&block, input), (inputs >> (input - 1)) & 1 ? -1 : 0) << "input " << input;
    }
    std::set<uint8_t> commands;
    for (const auto& frame : framesSeen())
        commands.insert(frame.command);
    EXPECT_EQ(commands, (std::set<uint8_t>{0xC1, 0xC5, 0xC9}));
}

TEST_F(SerialDriver, ExtensionCommandsExchangeTheirLengths)
{
    QString error;
    OpenFailure failure = OpenFailure::None;
    auto serial = SerialBox::open(devicePath(), &failure, &error);
    ASSERT_TRUE(serial) << error.toStdString();
    serial->setMotor(1, 2);
    emulator.setInputs(0xA5, 0x3C);
    emulator.setAnalog(0, 0x1234);
    emulator.setAnalog(1, 0x0400);
    const std::tuple<SerialCommand, uint32_t, int32_t> rows[] = {
        {SerialCommand::Inputs, 0xA5, -1},          {SerialCommand::AnalogX, 0xA5, 0x1234},
        {SerialCommand::AnalogY, 0xA5, 0x0400},     {SerialCommand::ExtInputs, 0x3CA5, -1},
        {SerialCommand::ExtAnalogX, 0x3CA5, 0x1234}, {SerialCommand::ExtAnalogY, 0x3CA5, 0x0400},
    };
    for (const auto& [command, inputs, analog] : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << "command 0x" << int(command));
        Reply reply;
        ASSERT_TRUE(serial->exchange(command, &reply));
        EXPECT_EQ(reply.inputs, inputs);
        EXPECT_EQ(reply.analog, analog);
        EXPECT_EQ(framesSeen().back().command, uint8_t(command));
        EXPECT_EQ(framesSeen().back().motors, 0x02) << "every frame carries the motor byte";
    }
}

TEST_F(SerialDriver, MotorBytesOnTheWire)
{
    struct Row {
        const char* name;
        int codes[4];
        uint8_t byte;
    };
    const Row rows[] = {
        {"all off", {0, 0, 0, 0}, 0x00},
        {"all left", {1, 1, 1, 1}, 0x55},
        {"all right", {2, 2, 2, 2}, 0xAA},
        {"M1 left, M3 right", {1, 0, 2, 0}, 0x21},
        {"M2 right, M4 left", {0, 2, 0, 1}, 0x48},
    };
    open();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int motor = 1; motor <= 4; ++motor)
            SetMotor(&block, motor, row.codes[motor - 1]);
        ASSERT_TRUE(waitForMotorByte(row.byte)) << "seen " << int(emulator.motorByte());
        for (int motor = 1; motor <= 4; ++motor)
            EXPECT_EQ(emulator.motorOutput(motor), row.codes[motor - 1]) << "motor " << motor;
        // Reading must not stop a running motor: every frame carries the byte.
        const size_t before = framesSeen().size();
        GetInputs(&block);
        GetAnalog(&block, 0);
        GetAnalog(&block, 1);
        GetInput(&block, 3);
        const auto seen = framesSeen();
        ASSERT_EQ(seen.size(), before + 4);
        for (size_t n = before; n < seen.size(); ++n)
            EXPECT_EQ(seen[n].motors, row.byte) << "frame " << n;
    }
    ClearMotors(&block);
    CloseInterface(&block);
    EXPECT_EQ(emulator.motorByte(), 0x00) << "all off reaches the box before the port closes";
}

// The refresh of the window sends the four motors every 100 ms; the box's watchdog
// stops them after 300 ms without a frame. Clocks of the test's own stand in for
// the time.
TEST(SerialWatchdog, RefreshKeepsAMotorOnAndSilenceStopsIt)
{
    std::atomic<uint64_t> now{1000};
    const auto clock = [&now] { return now.load(); };
    std::vector<std::pair<int, int>> reports;
    std::mutex reportsMutex;
    BoxEmulator emulator(clock);
    emulator.setMotorListener([&](int motor, int state) {
        std::lock_guard lock(reportsMutex);
        reports.emplace_back(motor, state);
    });
    std::string error;
    ASSERT_TRUE(emulator.start(&error)) << error;
    QString message;
    auto box = SerialBox::open(QString::fromStdString(emulator.devicePath()), nullptr, &message, {clock});
    ASSERT_TRUE(box) << message.toStdString();

    const uint8_t codes[4] = {1, 0, 2, 0};
    const auto refresh = [&] {
        const uint64_t before = emulator.frameCount();
        for (int motor = 1; motor <= 4; ++motor)
            box->setMotor(motor, codes[motor - 1]);
        ASSERT_TRUE(emulator.waitForFrames(before + 1, milliseconds(1000)));
    };
    refresh();
    ASSERT_EQ(box->inputs(), 0) << "an exchange: every motor frame before it has been taken";
    EXPECT_EQ(emulator.motorOutput(1), 1);
    const uint64_t framesBefore = emulator.frameCount();
    for (int tick = 0; tick < 10; ++tick) {
        now += 100;
        refresh();
        emulator.checkWatchdog();
        EXPECT_EQ(emulator.motorOutput(1), 1) << "tick " << tick;
        EXPECT_EQ(emulator.motorOutput(3), 2) << "tick " << tick;
    }
    ASSERT_EQ(box->inputs(), 0);
    EXPECT_EQ(emulator.frameCount() - framesBefore, 11u) << "one frame per refresh of four unchanged motors";

    now += 400;
    emulator.checkWatchdog();
    EXPECT_EQ(emulator.motorOutput(1), 0);
    EXPECT_EQ(emulator.motorOutput(3), 0);
    {
        std::lock_guard lock(reportsMutex);
        const std::vector<std::pair<int, int>> expected = {{1, 1}, {3, 2}, {1, 0}, {3, 0}};
        EXPECT_EQ(reports, expected);
    }
    // A read feeds the watchdog as well: the motors run again.
    EXPECT_NE(box->inputs(), IF_ERROR);
    EXPECT_EQ(emulator.motorOutput(1), 1);
}

// The adapter is pulled while a program runs: the calls fail or do nothing, quickly,
// and a new opening works once the device is back.
TEST_F(SerialDriver, HangUpInTheMiddleAndOpenAgain)
{
    emulator.setInputs(0x01);
    open();
    SetMotor(&block, 1, 1);
    for (int n = 0; n < 5; ++n)
        ASSERT_EQ(GetInputs(&block), 0x01);
    emulator.injectFault(Fault::HangUp);
    wire.take();

    const auto start = SteadyClock::now();
    EXPECT_EQ(GetInputs(&block), IF_ERROR);
    EXPECT_EQ(driver.lossCount(), 1u);
    EXPECT_TRUE(driver.lossReason().contains(QStringLiteral("abgerissen"))) << driver.lossReason().toStdString();
    EXPECT_EQ(wire.take(), std::vector<std::string>{"lost"});
    for (int tick = 0; tick < 20; ++tick) {
        for (int motor = 1; motor <= 4; ++motor)
            SetMotor(&block, motor, motor == 1 ? 1 : 0);
        EXPECT_EQ(GetInputs(&block), IF_ERROR);
        EXPECT_EQ(GetInput(&block, 1), 0);
        EXPECT_EQ(GetAnalog(&block, 1), 0);
    }
    EXPECT_LT(SteadyClock::now() - start, kHangLimit);
    EXPECT_TRUE(driver.isOpen()) << "the program has not closed it yet";
    EXPECT_EQ(driver.lossCount(), 1u) << "reported once";

    // Plugged in again (a new device path): "Init" works without a close first.
    std::string error;
    ASSERT_TRUE(emulator.start(&error)) << error;
    mapCom1();
    open();
    EXPECT_EQ(GetInputs(&block), 0x01);

    // And the ordinary way: close, hang-up, open.
    emulator.injectFault(Fault::HangUp);
    EXPECT_EQ(GetInputs(&block), IF_ERROR);
    ClearMotors(&block);
    CloseInterface(&block);
    ASSERT_TRUE(emulator.start(&error)) << error;
    mapCom1();
    open();
    EXPECT_EQ(GetInputs(&block), 0x01);
}

TEST_F(SerialDriver, OnlyTerminalDevicesOpen)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("not-a-port"));
    QFile(file).open(QIODevice::WriteOnly);
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const std::pair<QString, OpenFailure> rows[] = {
        {file, OpenFailure::NotATerminal},
        {dir.path(), OpenFailure::NotATerminal},
        {fifo, OpenFailure::NotATerminal},
        {QStringLiteral("/dev/null"), OpenFailure::NotATerminal},
        {QStringLiteral("/dev/tty"), OpenFailure::NotATerminal},
        {QStringLiteral("/dev/ptmx"), OpenFailure::NotATerminal},
        {dir.filePath(QStringLiteral("missing")), OpenFailure::NoDevice},
    };
    for (const auto& [path, failure] : rows) {
        SCOPED_TRACE(path.toStdString());
        const auto start = SteadyClock::now();
        EXPECT_EQ(OpenInterface(&block, path.toLocal8Bit().constData()), IF_ERROR);
        EXPECT_LT(SteadyClock::now() - start, kHangLimit);
        EXPECT_EQ(driver.lastFailure(), failure);
        EXPECT_TRUE(driver.lastError().contains(path)) << driver.lastError().toStdString();
        driver.ports().map(QStringLiteral("COM2"), PortTarget::device(path));
        EXPECT_EQ(OpenInterface(&block, "COM2"), IF_ERROR);
    }
    QFile(file).open(QIODevice::ReadOnly);
    EXPECT_EQ(QFile(file).size(), 0) << "nothing was written into the file";

    // A link to a port, as in /dev/serial/by-id, leads to the port.
    const QString link = dir.filePath(QStringLiteral("usb-box-if00-port0"));
    ASSERT_TRUE(QFile::link(devicePath(), link));
    EXPECT_NE(OpenInterface(&block, link.toLocal8Bit().constData()), IF_ERROR) << driver.lastError().toStdString();
}

// The terminal a user started the program from is no port: it is refused before it
// is opened, and keeps its settings.
TEST_F(SerialDriver, ControllingTerminalIsRefused)
{
    const test::PtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.error();
    const char* const name = pty.slavePath();
    emulator.stop();  // no other thread may run while the child does
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A session of its own whose controlling terminal is the new pty.
        if (setsid() < 0)
            _exit(3);
        const int own = ::open(name, O_RDWR);
        if (own < 0)
            _exit(3);
        termios before {};
        tcgetattr(own, &before);
        const bool refused = driver.openInterface(name) == IF_ERROR && driver.lastFailure() == OpenFailure::NotATerminal;
        termios after {};
        tcgetattr(own, &after);
        const bool untouched = std::memcmp(&before, &after, sizeof before) == 0;
        _exit(refused && untouched ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened or changed, 3: no session of its own";
}

// The port gets back the settings it had before the box was opened.
TEST_F(SerialDriver, TerminalSettingsComeBackOnClose)
{
    const int own = ::open(devicePath().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    ASSERT_GE(own, 0);
    termios before {};
    ASSERT_EQ(tcgetattr(own, &before), 0);
    before.c_lflag |= ICANON | ECHO;
    cfsetspeed(&before, B38400);
    ASSERT_EQ(tcsetattr(own, TCSANOW, &before), 0);
    ASSERT_EQ(tcgetattr(own, &before), 0);

    open();
    termios during {};
    ASSERT_EQ(tcgetattr(own, &during), 0);
    EXPECT_EQ(cfgetospeed(&during), speed_t(B9600));
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    ClearMotors(&block);
    CloseInterface(&block);
    termios after {};
    ASSERT_EQ(tcgetattr(own, &after), 0);
    EXPECT_EQ(cfgetospeed(&after), speed_t(B38400));
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    ::close(own);
}

// Whatever ends the use of an open box, the last frame it gets has every motor off.
TEST_F(SerialDriver, LastFrameHasEveryMotorOff)
{
    const char* const ends[] = {"close without ClearMotors", "driver destroyed", "sealed", "exit() in a child"};
    for (const std::string end : ends) {
        SCOPED_TRACE(end);
        if (end == "exit() in a child") {
            emulator.setFrameListener({});  // the child cannot reach the parent's list
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                simulation::SimulatedBox own;
                auto* leaked = new Driver(own);  // never destroyed: only the exit handler is left
                const QByteArray path = devicePath().toLocal8Bit();
                if (leaked->openInterface(path.constData()) == IF_ERROR)
                    _exit(3);
                leaked->setMotor(1, 1);
                leaked->getInputs();
                std::exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "3: did not open";
            EXPECT_TRUE(waitForMotorByte(0x00));
            continue;
        }
        std::optional<Driver> own(std::in_place, simulated);
        InterfaceBlock ownBlock{&*own};
        ASSERT_NE(OpenInterface(&ownBlock, devicePath().toLocal8Bit().constData()), IF_ERROR);
        SetMotor(&ownBlock, 1, 1);
        SetMotor(&ownBlock, 3, 2);
        ASSERT_EQ(GetInputs(&ownBlock), 0);
        ASSERT_EQ(emulator.motorByte(), 0x21);
        const size_t before = framesSeen().size();
        if (end == "close without ClearMotors") {
            CloseInterface(&ownBlock);
        } else if (end == "driver destroyed") {
            own.reset();
        } else {
            sealOpenLines();
            SetMotor(&ownBlock, 2, 1);
            GetInputs(&ownBlock);
            own.reset();
        }
        ASSERT_TRUE(waitForMotorByte(0x00));
        std::this_thread::sleep_for(milliseconds(20));
        const auto seen = framesSeen();
        ASSERT_GT(seen.size(), before);
        EXPECT_EQ(seen.back().motors, 0x00) << "nothing after the frame with every motor off";
    }
}

// A device this user may not open: the failure says so, and the hint names the way
// to access. Root may open everything, so as root a child process gives up root first.
TEST_F(SerialDriver, PermissionFailureIsReported)
{
    const auto refused = [this](const char* path) {
        return driver.openInterface(path) == IF_ERROR && driver.lastFailure() == OpenFailure::Permission
            && driver.accessHint().contains(QStringLiteral("sudo usermod -a -G"));
    };
    const QByteArray path = devicePath().toLocal8Bit();
    if (geteuid() != 0) {
        ASSERT_EQ(chmod(path.constData(), 0), 0);
        EXPECT_TRUE(refused(path.constData())) << driver.lastError().toStdString();
        return;
    }
    // The device belongs to root, mode 0620: "nobody" may not open it. No other
    // thread may run while the child does.
    emulator.stop();
    const test::PtyPair pty;
    ASSERT_TRUE(pty.ok()) << pty.error();
    const char* const name = pty.slavePath();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        _exit(refused(name) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not refused as a permission problem, 3: could not give up root";
}

}  // namespace
}  // namespace kelvor::driver
