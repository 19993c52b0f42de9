// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A platform for tests: a clock that only moves when told, an Escape key that tests
// press, an event pump with hooks and virtual time, and a sound output that records.

#include "device/interface_layer.h"
#include "device/platform.h"
#include "tests/support/qt_print.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace kelvor::test {

class FakeClock : public Clock {
public:
    uint32_t now = 0;
    uint32_t stepPerRead = 0;  // moves the clock on after every read
    int reads = 0;

    uint32_t tickCount() override
    {
        ++reads;
        const uint32_t t = now;
        now += stepPerRead;
        return t;
    }
};

class FakeEscape : public EscapeKey {
public:
    bool pressed = false;
    int pressAfterQueries = -1;  // >= 0: pressed from that many earlier queries on
    int queries = 0;

    bool escapePressed() override
    {
        const bool down = pressed || (pressAfterQueries >= 0 && queries >= pressAfterQueries);
        ++queries;
        return down;
    }
};

// idle(ms) moves the clock on by at most maxStep (all of ms when maxStep is 0) instead
// of blocking; onProcess runs inside every processEvents().
class FakePump : public EventPump {
public:
    explicit FakePump(FakeClock& clock)
        : m_clock(clock)
    {
    }
    uint32_t maxStep = 10;
    int processed = 0;
    std::vector<uint32_t> idles;
    std::function<void()> onProcess;
    std::function<void()> onIdle;

    void processEvents() override
    {
        ++processed;
        if (onProcess)
            onProcess();
    }
    void idle(uint32_t maxMs) override
    {
        idles.push_back(maxMs);
        m_clock.now += maxStep == 0 ? maxMs : std::min(maxMs, maxStep);
        if (onIdle)
            onIdle();
    }

private:
    FakeClock& m_clock;
};

class FakeSound : public SoundOutput {
public:
    std::vector<uint16_t> tones;
    int beeps = 0;
    void setTone(uint16_t divisor) override { tones.push_back(divisor); }
    void beep() override { ++beeps; }
};

// The layer's effects as text lines, in order.
class RecordingObserver : public LayerObserver {
public:
    std::vector<QString> events;
    void interfaceOpened(const QString& port, bool ok) override
    {
        events.push_back(QStringLiteral("open %1 %2").arg(port, ok ? u"ok" : u"failed"));
    }
    void interfaceClosed() override { events.push_back(QStringLiteral("close")); }
    void motorsCleared() override { events.push_back(QStringLiteral("clear")); }
    void motorSet(uint32_t motor, uint32_t code) override
    {
        events.push_back(QStringLiteral("motor %1 %2").arg(motor).arg(code));
    }
    void waitStarted(uint32_t ms) override { events.push_back(QStringLiteral("wait %1").arg(ms)); }
    void interfaceLost(const QString& reason) override { events.push_back(QStringLiteral("lost ") + reason); }
};

struct FakePlatform {
    FakeClock clock;
    FakeEscape escape;
    FakePump pump{clock};
    FakeSound sound;

    InterfaceLayer::Platform platform() { return {&clock, &escape, &pump, &sound}; }
};

}  // namespace kelvor::test
