// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QString>

#include <chrono>
#include <cstdint>
#include <memory>

namespace kelvor::driver {

// Why an interface did not open.
enum class OpenFailure {
    None,          // it opened
    AlreadyOpen,   // an interface is open already
    UnknownPort,   // the name leads nowhere
    Permission,    // the device exists but this user may not open it
    NotATerminal,  // the path is a file, a directory or another kind of device
    NoDevice,      // no device at that path, or it could not be set up
    Busy,          // another program holds the device
    NoAnswer,      // the device opened but no box answered
};

// Why an open box is gone for good.
enum class LossCause {
    None,     // it is not
    HungUp,   // the device went away (cable pulled, adapter unplugged)
    NoAnswer, // the box stopped answering (no power, cable loose)
};

// One interface box behind the driver: the simulated box or a serial one. The driver
// keeps at most one box open and forwards the contract's calls to it.
class Box {
public:
    virtual ~Box() = default;

    // Closes the connection. Called once; the box is destroyed afterwards.
    virtual void close() = 0;

    // The input word (bits 0–7 = E1–E8), or IF_ERROR when the box did not answer.
    virtual int32_t inputs() = 0;

    // The analog value of channel 0 (X) or 1 (Y), or IF_ERROR when the box did not
    // answer. The driver hands it on unchanged.
    virtual int32_t analog(int32_t channel) = 0;

    // Sets motor [motor] (1–4) to [code] (0 off, 1 left, 2 right) and sends it.
    virtual void setMotor(int32_t motor, int32_t code) = 0;

    // Switches every motor off and sends it.
    virtual void clearMotors() = 0;

    // Why the connection is gone for good, None while it is not. A lost box sends
    // and reads nothing more; the driver lets a new opening replace it without a
    // close first.
    virtual LossCause lossCause() const { return LossCause::None; }
    bool lost() const { return lossCause() != LossCause::None; }

    // Stops the clock of the world the box drives while [hold] is set, and lets it go
    // on when it is cleared: a paused program cannot react to its inputs, so nothing
    // may move meanwhile. True when the box can (a box that lives in a model, such as
    // the simulated one); a real box answers false, and its motors must be switched
    // off instead.
    virtual bool holdTime(bool /*hold*/) { return false; }
};

// A box that lives in this process, such as the simulated interface: the target of
// the ports that lead to "SIM". Whoever starts the process hands it to the driver,
// which knows nothing else of it.
class BoxSource {
public:
    virtual ~BoxSource() = default;
    // A new connection to the box; nullptr with [error] set for people when there can
    // be none now (one is open already).
    virtual std::unique_ptr<Box> open(QString* error) = 0;
};

// Milliseconds of the steady clock: the clock a box times its motor frames by unless
// it is given another one.
inline uint64_t steadyMilliseconds()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The motor byte of the box: two bits per motor, motor 1 in the lowest pair, the low
// bit of a pair meaning left. [codes] holds the codes of motors 1–4 at [0..3].
inline uint8_t motorByte(const uint8_t codes[4])
{
    uint8_t byte = 0;
    for (int n = 0; n < 4; ++n)
        byte |= uint8_t((codes[n] & 3u) << (2 * n));
    return byte;
}

}  // namespace kelvor::driver
