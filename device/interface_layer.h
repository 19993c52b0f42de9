// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/io_tables.h"
#include "device/platform.h"
#include "driver/interface_driver.h"
#include "trace/trace_sink.h"

#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace kelvor {

// Text of the box that the window shows when the interface does not open.
inline const QString kInterfaceProblemText =
    QStringLiteral("InterfaceProblem : PortName, Strom, Kabel? Oder Interface bereits initialisiert?");
inline const QString kInterfaceProblemTitle = QStringLiteral("Information");

// How the box is held while a program is paused: not at all, its world's clock
// stands still (the simulated box), or its motors are off (a real box).
enum class WorldHold : uint8_t { None, Time, Motors };

// Watches the effects of the layer on the outside world (the command-line runner's
// --events, tests). Every call happens after the effect.
class LayerObserver {
public:
    virtual ~LayerObserver() = default;
    virtual void interfaceOpened(const QString& port, bool ok) = 0;
    virtual void interfaceClosed() = 0;
    virtual void motorsCleared() = 0;
    virtual void motorSet(uint32_t motor, uint32_t code) = 0;
    virtual void waitStarted(uint32_t ms) = 0;
    // The open box was lost (unplugged, no longer answering); [reason] says so for
    // people. Comes once per loss, after MotorZustand has been set to all off.
    virtual void interfaceLost(const QString& reason) { Q_UNUSED(reason); }
};

// The only code that talks to the interface and the speaker: thin operations over the
// driver's seven functions, the wait and escape poll that keep the window alive
// during long work, and the helpers that set a motor and test an input.
//
// Reading, waiting and polling let the event pump dispatch pending window events, so
// any handler of the window may run nested inside them, including ones that call
// this layer again. The layer keeps little state of its own besides the control
// block: whether the open box has been lost, how it is held for a pause, and how
// many openings there were.
//
// A box that was open and is lost (unplugged, no longer answering) shows right after
// the call in which it happened: every MotorZustand entry becomes 0, so that nothing
// starts by itself after a new opening, then the observer and the loss listener hear
// of it, before any event is dispatched.
class InterfaceLayer {
public:
    struct Platform {
        Clock* clock = nullptr;
        EscapeKey* escape = nullptr;
        EventPump* pump = nullptr;
        SoundOutput* sound = nullptr;
    };

    // [block] is handed to every driver call; [motorZustand] is the run state's table
    // of motor commands that motor_setzen stores into. Both must outlive the layer.
    InterfaceLayer(InterfaceBlock& block, MotorTable& motorZustand, Platform platform);

    void setObserver(LayerObserver* observer) { m_observer = observer; }
    // [sink] hears of every change that the layer sends to or reads from the box
    // (motor commands with their causes, the inputs, the analog values) and of every
    // loss of the box; nullptr (the default): nobody records. The layer passes on
    // changes only, so that a run pays one comparison per reading while recording
    // and one test of this pointer while nobody does. The interpreter and the run
    // control reach the sink through trace().
    void setTrace(trace::TraceSink* sink);
    trace::TraceSink* trace() const { return m_trace; }
    // Why the next command sent to motor [motor] (1–4; 0: all four) is sent: [cause],
    // with the program [line] for a line. The next command to that motor uses it up,
    // whether it changes anything or not. Costs nothing while nobody records.
    void explainMotor(int motor, trace::Cause cause, int line = -1)
    {
        if (!m_trace || motor < 0 || motor > 4)
            return;
        for (int m = motor == 0 ? 1 : motor; m <= (motor == 0 ? 4 : motor); ++m)
            m_motorCauses[size_t(m)] = {cause, int16_t(line)};
    }
    // [listener] is called once per loss of the open box, after the observer and the
    // listeners added before it. Whoever runs programs ends them here.
    void addLossListener(std::function<void()> listener) { m_lossListeners.push_back(std::move(listener)); }
    // True from the loss of the open box until the next successful IfOpen.
    bool boxLost() const { return m_boxLost; }
    // Why the box was lost, for people.
    QString lossReason() const;
    InterfaceBlock& block() { return m_block; }
    const Platform& platform() const { return m_platform; }

    // OpenInterface with [port] as 8-bit text; the result unchanged (IF_ERROR: failed).
    int32_t IfOpen(const QString& port);

    // What open() found: the driver's result and, after a failure, why for people.
    struct OpenResult {
        int32_t result = IF_ERROR;
        // The driver's reason, with how to get access for a missing permission; ""
        // after a success, and possibly after a failure the driver cannot explain.
        QString reason;
        bool ok() const { return result != IF_ERROR; }
    };
    // IfOpen([port]), and on a failure the reason to show whoever asked for it.
    OpenResult open(const QString& port);
    void IfClose();
    // The input word (IF_ERROR when no interface can be read); then dispatches events.
    int32_t IfGetInputs();
    // The analog reading of [channel] as it comes; then dispatches events.
    int32_t IfGetAnalog(int32_t channel);
    void IfSetMotor(uint32_t motor, uint32_t code);
    void IfClearMotors();

    // Waits until more than [ms] milliseconds have passed (unsigned, modulo 2^32),
    // Escape is pressed or cancelWaits() is in force. Every pass dispatches events and
    // polls the inputs; between passes it blocks in the event pump instead of
    // spinning. At least one pass is always made.
    void IfWait(uint32_t ms);

    // True when Escape is pressed or, for [input] > 0, that input is set (asked of the
    // driver even when Escape already answered). Dispatches events last.
    bool IfEscape(int32_t input);

    // MotorZustand[motor] := code, then sent at once. [motor] must be 1–4.
    void motor_setzen(uint8_t motor, uint8_t code);
    // True when input [input] (1–16) is set in the low eight bits of one reading.
    bool eingang_gesetzt(uint8_t input);
    // Speaker tone of kToneClockHz / [divisor] Hz; 0 switches it off.
    void lautsprecher(uint16_t divisor);

    // Dispatches pending events (for callers outside the operations above).
    void processEvents() { m_platform.pump->processEvents(); }

    // The input word and the analog values as last read (also by the waits' polls),
    // for displays that must not read the box themselves; 0 before the first reading.
    int32_t lastInputs() const { return m_lastInputs; }
    int32_t lastAnalog(int32_t channel) const { return channel == 1 ? m_lastAnalog[1] : m_lastAnalog[0]; }

    // A paused program cannot react to its inputs, so the box's world must not move on
    // meanwhile. With [hold] set, a box that can stops its clock (the simulated box:
    // its scene stands still, its motors keep their commands); any other switches its
    // motors off, and until the hold ends every motor command sent is 0, while
    // MotorZustand keeps what the program and the buttons set. With [hold] cleared the
    // clock goes on, or every motor gets its MotorZustand again. A call that changes
    // nothing does nothing.
    void holdWorld(bool hold);
    WorldHold worldHeld() const { return m_held; }

    // Successful openings of the interface so far: tells one opening from another.
    uint64_t openings() const { return m_openings; }
    bool isOpen() const;

    // While set, every wait ends at its next pass and new waits return after one pass.
    // The window sets it when it closes during a run.
    void cancelWaits(bool cancel) { m_waitsCancelled = cancel; }
    bool waitsCancelled() const { return m_waitsCancelled; }

private:
    // Notices a loss of the open box that the last driver call showed.
    void checkLoss();
    // Tells the trace of [code] sent to [motor] with its cause, if it changes the
    // motor.
    void traceMotor(uint32_t motor, uint32_t code);
    void traceInputs(int32_t word);

    InterfaceBlock& m_block;
    MotorTable& m_motorZustand;
    Platform m_platform;
    LayerObserver* m_observer = nullptr;
    trace::TraceSink* m_trace = nullptr;
    // What the trace was told last (0xFF, ~0u, INT32_MIN: nothing yet) and the motors'
    // waiting causes.
    struct MotorCause {
        trace::Cause kind = trace::Cause::None;
        int16_t line = -1;
    };
    std::array<MotorCause, 5> m_motorCauses{};
    std::array<uint8_t, 5> m_tracedMotors{};
    uint32_t m_tracedInputs = ~0u;
    std::array<int32_t, 2> m_tracedAnalog{};
    bool m_waitsCancelled = false;
    WorldHold m_held = WorldHold::None;
    uint64_t m_openings = 0;
    int32_t m_lastInputs = 0;
    int32_t m_lastAnalog[2] = {0, 0};
    std::vector<std::function<void()>> m_lossListeners;
    uint64_t m_lossCount = 0;  // the driver's count last seen
    bool m_boxLost = false;
};

}  // namespace kelvor
