// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with a serial box: the box emulator on a pseudo-terminal.

#include "tests/support/window_fixture.h"

#include "app/window/port_combo_box.h"
#include "app/signal_watcher.h"
#include "tools/emulator/box_emulator.h"

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>

#include <csignal>
#include <thread>

namespace kelvor::test {
namespace {

using emulator::BoxEmulator;

class SerialWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(emulator.start(&error)) << error;
        makeWindow();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        emulator.stop();
    }

    QString path() const { return QString::fromStdString(emulator.devicePath()); }

    bool waitForMotor(int motor, int state)
    {
        for (int n = 0; n < 2000 && emulator.motorOutput(motor) != state; ++n) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return emulator.motorOutput(motor) == state;
    }

    // Chooses motor [motor] in ComboBox2 and clicks [button].
    void motorButton(int motor, const char* button)
    {
        find<QComboBox>("ComboBox2")->setEditText(QString::number(motor));
        click(button);
    }

    BoxEmulator emulator;
};

// The interface problem box keeps its text as its first line and says why below it.
TEST_F(SerialWindowTest, InterfaceProblemBoxSaysWhy)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("datei"));
    QFile(file).open(QIODevice::WriteOnly);
    emulator.setAnswering(false);
    const std::pair<QString, QString> rows[] = {
        {dir.filePath(QStringLiteral("fehlt")), QStringLiteral("gibt es nicht")},
        {file, QStringLiteral("ist kein serieller Anschluss")},
        {QStringLiteral("/dev/tty"), QStringLiteral("ist kein serieller Anschluss")},
        {path(), QStringLiteral("antwortet kein Interface")},
    };
    for (const auto& [port, reason] : rows) {
        SCOPED_TRACE(port.toStdString());
        boxes.shown.clear();
        window->init(port);
        ASSERT_EQ(boxes.shown.size(), 1u);
        const QStringList lines = boxes.shown[0].text.split(u'\n');
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0], kInterfaceProblemText);
        EXPECT_EQ(lines[1], QString());
        EXPECT_TRUE(lines[2].contains(reason)) << lines[2].toStdString();
        EXPECT_TRUE(lines[2].contains(port)) << lines[2].toStdString();
        EXPECT_EQ(boxes.shown[0].title, kInterfaceProblemTitle);
        EXPECT_EQ(boxes.shown[0].icon, BoxIcon::Information);
    }
}

// Unplugged while a motor turns: the box says so, every motor command is off, and
// after plugging in and "Init" nothing turns until someone switches it on.
TEST_F(SerialWindowTest, LostBoxIsShownAndNothingRestartsByItself)
{
    window->init(path());
    ASSERT_TRUE(boxes.shown.empty());
    motorButton(1, "BMotorlinks");
    ASSERT_TRUE(waitForMotor(1, 1));

    emulator.injectFault(BoxEmulator::Fault::HangUp);
    window->Timer2Timer();  // the input display notices it
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(kInterfaceProblemText + QStringLiteral("\n\n")));
    EXPECT_TRUE(boxes.shown[0].text.contains(QStringLiteral("abgerissen"))) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(window->state().MotorZustand, MotorTable{});

    std::string error;
    ASSERT_TRUE(emulator.start(&error)) << error;
    window->init(path());
    for (int tick = 0; tick < 3; ++tick) {
        window->Timer1Timer();
        window->Timer2Timer();
    }
    EXPECT_EQ(emulator.motorOutput(1), 0) << "motor 1 must not start by itself";
    motorButton(1, "BMotorrechts");
    EXPECT_TRUE(waitForMotor(1, 2));
    EXPECT_EQ(boxes.shown.size(), 1u);
}

// SIGTERM (likewise SIGINT, SIGHUP) reaches the event loop through the watcher that
// the program sets up in main(), which ends the window as "Ende" does.
TEST_F(SerialWindowTest, SignalEndsLikeEnde)
{
    window->init(path());
    motorButton(2, "BMotorrechts");
    ASSERT_TRUE(waitForMotor(2, 2));
    SignalWatcher watcher({SIGTERM});
    int got = 0;
    QObject::connect(&watcher, &SignalWatcher::arrived, window.get(), [&](int signal) {
        got = signal;
        window->FormClose();
    });
    ASSERT_EQ(::raise(SIGTERM), 0);
    for (int n = 0; n < 1000 && got == 0; ++n)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    EXPECT_EQ(got, SIGTERM);
    EXPECT_TRUE(waitForMotor(2, 0));
    EXPECT_FALSE(driver.isOpen());
}

// The port box lists the ports present below Com1 to Com4, anew each time it opens,
// wide enough to read; a chosen entry hands its device path to "Init".
TEST(PortComboBoxTest, ListsPortsAndHandsTheirPath)
{
    QList<SerialPortEntry> present = {{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART")}};
    PortComboBox box(nullptr, [&present] { return present; });
    box.setEditable(true);
    box.addItems({QStringLiteral("Com1"), QStringLiteral("Com2"), QStringLiteral("Com3"), QStringLiteral("Com4")});
    box.setGeometry(0, 0, 71, 21);
    box.setEditText(QStringLiteral("/dev/ttyACM7"));

    box.refreshPorts();
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    EXPECT_EQ(items, (QStringList{"Com1", "Com2", "Com3", "Com4", "/dev/ttyUSB0 – FT232R USB UART"}));
    EXPECT_EQ(box.currentText(), QStringLiteral("/dev/ttyACM7")) << "typed text stays";
    EXPECT_EQ(chosenPort(box), QStringLiteral("/dev/ttyACM7"));
    EXPECT_GE(box.view()->minimumWidth(), box.fontMetrics().horizontalAdvance(items.last()));
    EXPECT_EQ(box.size(), QSize(71, 21));

    box.setCurrentIndex(4);
    EXPECT_EQ(chosenPort(box), QStringLiteral("/dev/ttyUSB0"));
    box.setCurrentIndex(1);
    EXPECT_EQ(chosenPort(box), QStringLiteral("Com2"));

    present = {{QStringLiteral("/dev/ttyACM0"), QString()}, {QStringLiteral("/dev/ttyUSB1"), QStringLiteral("CP2102")}};
    box.refreshPorts();
    items.clear();
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i);
    EXPECT_EQ(items, (QStringList{"Com1", "Com2", "Com3", "Com4", "/dev/ttyACM0", "/dev/ttyUSB1 – CP2102"}));
    EXPECT_EQ(box.currentText(), QStringLiteral("Com2"));
}

}  // namespace
}  // namespace kelvor::test
