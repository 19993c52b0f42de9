// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The program kelvor-box-emulator: its device path, its commands and its reports,
// with the real driver on the other end.

#include "driver/driver.h"
#include "driver/interface_driver.h"
#include "simulation/simulated_box.h"

#include "emulator_process.h"

#include <QtCore/QProcess>

#include <gtest/gtest.h>

namespace kelvor {
namespace {

using driver::Driver;
using driver::PortTarget;
using simulation::SimulatedBox;

using EmulatorProgram = test::EmulatorProcess;

TEST(EmulatorProgram, ServesTheDriverAndTakesCommands)
{
    // The emulator starts with input bit 0x80 set, so the first GetInputs below must already
    // report 0x80 before any command has been sent.
    EmulatorProgram emulator({QStringLiteral("--inputs"), QStringLiteral("0x80")});
    // path() waits up to 5 s for the first line starting with "/dev/". An empty result means the
    // emulator announced no device, and its standard error then explains why.
    const QString path = emulator.path();
    ASSERT_FALSE(path.isEmpty()) << emulator.process().readAllStandardError().toStdString();

    SimulatedBox simulated;
    Driver driver(simulated);
    InterfaceBlock block{&driver};
    // Mapping COM1 to the announced device lets OpenInterface(&block, "COM1") reach the emulator
    // through the real driver.
    driver.ports().map(QStringLiteral("COM1"), PortTarget::device(path));
    ASSERT_NE(OpenInterface(&block, "COM1"), IF_ERROR) << driver.lastError().toStdString();
    EXPECT_EQ(GetInputs(&block), 0x80);

    // "inputs 0x05" followed by "input 8 1" gives 0x05 | 0x80 = 0x85. sync() makes sure all three
    // commands were carried out before the driver reads them.
    emulator.send("inputs 0x05\nanalog 1 1024\ninput 8 1\n");
    ASSERT_TRUE(emulator.sync());
    EXPECT_EQ(GetInputs(&block), 0x85);
    EXPECT_EQ(GetAnalog(&block, 1), 1024);
    EXPECT_EQ(GetAnalog(&block, 0), 0);

    SetMotor(&block, 2, 2);
    // waitForLine skips other output and returns the next "motor " report, so each SetMotor is
    // matched with its own report in order.
    EXPECT_EQ(emulator.waitForLine(QStringLiteral("motor ")), QStringLiteral("motor 2 2"));
    SetMotor(&block, 2, 0);
    EXPECT_EQ(emulator.waitForLine(QStringLiteral("motor ")), QStringLiteral("motor 2 0"));

    emulator.send("this is no command\nfault nonsense\n");
    ASSERT_TRUE(emulator.sync()) << "a wrong command does not stop it";
    // sync() still getting an answer shows the wrong commands did not stop the emulator. Its
    // complaint goes to standard error, not to the lines waitForLine reads.
    EXPECT_TRUE(emulator.process().readAllStandardError().contains("cannot understand"));

    emulator.send("fault short\n");
    ASSERT_TRUE(emulator.sync());
    // The short fault costs only one answer: this read gives 0, and the next one gets back the
    // 1024 set earlier.
    EXPECT_EQ(GetAnalog(&block, 1), 0) << "a short answer fails the read";
    EXPECT_EQ(GetAnalog(&block, 1), 1024) << "and the next one is right again";

    emulator.send("fault hangup\n");
    ASSERT_TRUE(emulator.sync());
    EXPECT_EQ(GetInputs(&block), IF_ERROR);
    EXPECT_EQ(emulator.waitForLine(QStringLiteral("hangup")), QStringLiteral("hangup"));
    emulator.send("replug\n");
    // replug announces a device path again, so COM1 is mapped anew before reopening. The inputs
    // still read 0x85 afterwards.
    const QString again = emulator.waitForLine(QStringLiteral("/dev/"));
    ASSERT_FALSE(again.isEmpty());
    driver.ports().map(QStringLiteral("COM1"), PortTarget::device(again));
    ASSERT_NE(OpenInterface(&block, "COM1"), IF_ERROR) << driver.lastError().toStdString();
    EXPECT_EQ(GetInputs(&block), 0x85);
    CloseInterface(&block);

    emulator.send("quit\n");
    ASSERT_TRUE(emulator.process().waitForFinished(3000));
    EXPECT_EQ(emulator.process().exitCode(), 0);
}

TEST(EmulatorProgram, OptionsAndHelp)
{
    // Each row holds the arguments, the expected exit status and a text that must appear on
    // standard output or standard error.
    const std::tuple<QStringList, int, const char*> rows[] = {
        {{QStringLiteral("--help")}, 0, "Usage: kelvor-box-emulator"},
        {{QStringLiteral("--bogus")}, 2, "unknown or incomplete option '--bogus'"},
        {{QStringLiteral("--inputs")}, 2, "unknown or incomplete option '--inputs'"},
        {{QStringLiteral("--inputs"), QStringLiteral("0x1FFFF")}, 2, "unknown or incomplete option"},
        {{QStringLiteral("--analog"), QStringLiteral("5")}, 2, "unknown or incomplete option"},
    };
    for (const auto& [arguments, status, text] : rows) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        QProcess process;
        process.start(QStringLiteral(KELVOR_BOX_EMULATOR), arguments);
        // With standard input closed no command can arrive, so each row has to end on its options
        // alone within 3 s.
        process.closeWriteChannel();
        ASSERT_TRUE(process.waitForFinished(3000));
        EXPECT_EQ(process.exitCode(), status);
        // Help and errors are searched for on both channels together.
        EXPECT_TRUE((process.readAllStandardOutput() + process.readAllStandardError()).contains(text));
    }
}

}  // namespace
}  // namespace kelvor
