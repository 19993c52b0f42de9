// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "box.h"
#include "serial_line.h"
#include "serial_observer.h"
#include "serial_protocol.h"

#include <QtCore/QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

namespace kelvor::driver {

// How a SerialBox works beside its line.
struct SerialBoxOptions {
    // Decides when an unchanged motor byte is due again; the process's steady clock
    // when empty.
    std::function<uint64_t()> clock;
    // Told of time-outs, broken answers, resyncs and the loss; may be null.
    SerialObserver* observer = nullptr;
    // Sets the deadlines of time-outs, resyncs and the probe: the clock that the line
    // waits on (see DeadlineClock); SteadyClock::now when empty, as for every line
    // that openSerialLine() makes.
    DeadlineClock deadlineClock = {};
};

// The interface box on a serial line.
//
// Every frame carries the current motor byte, so reading never stops a motor.
// Reads are exchanges: send one frame, wait for its answer. Motor frames are sent at
// once without waiting; their answers are collected before the next exchange.
//
// Timing limits: an answer that has not come kExchangeTimeout after its frame counts
// as missing. A missing, short or surplus answer makes that read fail, and the line
// is drained before the next frame, so one lost byte never shifts later answers. A
// read waits at most for the answers of motor frames sent just before it (each due
// kExchangeTimeout after its frame), then kExchangeTimeout for its own answer, and
// kResyncLimit more after a fault: about two time-outs in all.
//
// The box is lost when its device hangs up or when kLostAfterTimeouts answers in a
// row do not come at all (a box without power). A lost box gets one last frame with
// every motor off if the line still works, its line is closed, and from then on
// reads fail and motor calls do nothing, without waiting. Closing the box, and the
// end of the process while it is open (see sealOpenLines()), also send every motor
// off last.
class SerialBox final : public Box {
public:
    // Milliseconds of a monotonic clock; only differences are used.
    using Clock = std::function<uint64_t()>;

    static constexpr std::chrono::milliseconds kExchangeTimeout{100};
    // The probe waits as long as every exchange; two tries at a silent port with the
    // drain after each stay under 300 ms.
    static constexpr int kProbeTries = 2;
    static constexpr int kLostAfterTimeouts = 2;
    // How long the probe listens after the one expected byte: an echoing device or a
    // loop-back plug answers a two-byte frame with two bytes, the second one about a
    // byte time later at 9600 baud.
    static constexpr std::chrono::milliseconds kProbeSurplusWait{3};
    static constexpr std::chrono::milliseconds kResyncQuiet{10};
    static constexpr std::chrono::milliseconds kResyncLimit{30};
    // An unchanged motor byte is sent again only when no frame went out for this
    // long, so the four motor calls of one refresh become one frame. A changed
    // byte is always sent at once.
    static constexpr uint64_t kResendAfterMs = 20;

    using Options = SerialBoxOptions;

    // Opens [devicePath] and probes for a box: a frame with all motors off, answered
    // within kExchangeTimeout by exactly one byte, up to kProbeTries times. On failure returns nullptr and
    // sets [failure] and [error].
    static std::unique_ptr<SerialBox> open(const QString& devicePath, OpenFailure* failure, QString* error,
                                           Options options = {});

    // A box on [line], not yet probed.
    SerialBox(std::unique_ptr<SerialLine> line, Options options = {});
    ~SerialBox() override;

    // True when a box answers on the line.
    bool probe();

    void close() override;
    int32_t inputs() override;
    int32_t analog(int32_t channel) override;
    void setMotor(int32_t motor, int32_t code) override;
    void clearMotors() override;
    LossCause lossCause() const override { return m_lossCause; }

    // One exchange of [command] with the current motor bytes; false when the answer
    // was missing, short or too long, or the line is gone.
    bool exchange(SerialCommand command, Reply* reply);

    // The motor byte that every frame carries now.
    uint8_t motorByte() const;

private:
    void sendMotors();
    // Collects the answers of motor frames sent earlier. With [wait] it waits until
    // they are due; false when one is missing.
    bool collectPending(bool wait);
    bool send(const Frame& frame, SteadyClock::time_point deadline);
    bool checkNoSurplus();
    void resync();
    void handle(SerialLine::Result result);
    // An answer of which [got] bytes came before its time-out.
    void missed(size_t got);
    void answered() { m_silentAnswers = 0; }
    void lose(LossCause cause);
    void report(SerialEvent event);

    std::unique_ptr<SerialLine> m_line;
    Clock m_clock;
    DeadlineClock m_now;
    SerialObserver* m_observer = nullptr;
    LossCause m_lossCause = LossCause::None;
    int m_silentAnswers = 0;  // answers in a row of which no byte came
    bool m_probing = false;   // silence during the probe loses nothing: nothing is open yet
    std::array<uint8_t, 4> m_codes{};
    // When the answer of each motor frame sent and not yet answered is due.
    std::deque<SteadyClock::time_point> m_pendingDue;
    bool m_sentAny = false;
    uint8_t m_sentMotors = 0;
    uint64_t m_lastFrameMs = 0;
};

}  // namespace kelvor::driver
