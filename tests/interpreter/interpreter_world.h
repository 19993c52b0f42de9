// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An interpreter on in-memory program text, protocol and host, over the real device
// layer and driver with a simulated box on a fake platform.

#include "tests/support/fake_platform.h"

#include "driver/driver.h"
#include "simulation/simulated_box.h"
#include "interpreter/run_world.h"

#include <QtCore/QStringList>

#include <functional>
#include <optional>

namespace kelvor::test {

// The fixed lines a run writes before its first and after its last program line.
inline const QString kHeader = QStringLiteral("Ablaufprotokoll / Fehlermeldungen:");
inline const QString kStart = QStringLiteral("# Interpret Start");
inline const QString kStop = QStringLiteral("# Interpret Stopp");

// The whole protocol of a run that ends normally after writing [body].
inline QStringList framed(const QStringList& body)
{
    return QStringList{kHeader, kStart} + body + QStringList{kStop};
}

class FakeSource : public ProgramSource {
public:
    QStringList lines;
    int countReads = 0;
    std::function<void()> onCount;  // runs inside every lineCount()

    void setLines(QStringList text)
    {
        lines = std::move(text);
        markChanged();
    }
    void setLine(int index, const QString& text)
    {
        lines[index] = text;
        markChanged();
    }
    int lineCount() override
    {
        ++countReads;
        if (onCount)
            onCount();
        return int(lines.size());
    }
    QString line(int index) override { return index >= 0 && index < lines.size() ? lines[index] : QString(); }
};

class FakeProtocol : public ProtocolSink {
public:
    QStringList lines;
    std::vector<int> lineIndices;  // the program line that wrote each of lines
    std::function<void(const QString&)> onAppend;

    void clear() override
    {
        lines.clear();
        lineIndices.clear();
    }
    void append(const QString& line, int lineIndex) override
    {
        lines.append(line);
        lineIndices.push_back(lineIndex);
        if (onAppend)
            onAppend(line);
    }
};

// Opens the interface like the window's init does; boxes are recorded, never block.
class FakeHost : public InterpreterHost {
public:
    InterfaceLayer* layer = nullptr;
    QStringList inits;
    QStringList portsAfterInit;  // the port argument once init is done
    QStringList boxes;
    QStringList messages;
    std::vector<uint32_t> intervals;
    int beeps = 0;
    int closes = 0;                   // closeMessage() calls
    std::function<void()> onMessage;  // runs while the value box is "open"
    std::function<void()> onInit;

    void init(const QString& port) override
    {
        inits.append(port);
        if (layer->IfOpen(port) == IF_ERROR)
            boxes.append(kInterfaceProblemText);
        if (onInit)
            onInit();
        portsAfterInit.append(port);
    }
    void setMotorRefreshInterval(uint32_t ms) override { intervals.push_back(ms); }
    void showMessage(const QString& text) override
    {
        messages.append(text);
        if (onMessage)
            onMessage();
    }
    void closeMessage() override { ++closes; }
    void beep() override { ++beeps; }
};

// The clock of the simulated box: the steady clock, or the fake platform's clock, so
// that the box's scene moves as the test's virtual time does.
enum class BoxTime { Steady, Platform };

struct World {
    explicit World(BoxTime boxTime = BoxTime::Steady)
        : box(boxTime == BoxTime::Platform ? simulation::SimulatedBox::Clock([this] { return uint64_t(fake.clock.now); })
                                           : simulation::SimulatedBox::Clock())
    {
        host.layer = &layer;
        drv.ports().simulateAll();
        layer.setObserver(&events);
        fake.pump.maxStep = 0;  // waits take no time and no passes beyond the first
    }

    // Runs [program] once; a conversion error is returned as its text.
    std::optional<QString> run(const QStringList& program)
    {
        source.setLines(program);
        return runAgain();
    }
    std::optional<QString> runAgain()
    {
        try {
            interp.interpret();
        } catch (const ConversionError& e) {
            return e.text();
        }
        return std::nullopt;
    }

    FakePlatform fake;
    simulation::SimulatedBox box;
    driver::Driver drv{box};
    RecordingObserver events;
    FakeSource source;
    FakeProtocol protocol;
    FakeHost host;
    RunWorld world{InterfaceBlock{&drv}, fake.platform(), source, protocol, host};
    RunState& state = world.state();
    InterfaceLayer& layer = world.layer();
    Interpreter& interp = world.interpreter();
    RunControl& control = world.control();
};

}  // namespace kelvor::test
