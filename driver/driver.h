// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "driver/box.h"
#include "driver/interface_driver.h"
#include "driver/port_map.h"
#include "driver/serial_observer.h"

#include <QtCore/QString>

#include <memory>

namespace kelvor::driver {

// Our interface driver: keeps at most one box open and answers the contract's calls.
// The C functions of interface_driver.h forward to the driver of their block.
class Driver {
public:
    // A driver whose simulated ports open nothing.
    Driver() = default;
    // [simulated] is the box behind simulated ports; it must outlive the driver.
    explicit Driver(BoxSource& simulated)
        : m_simulated(&simulated)
    {
    }
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    PortMap& ports() { return m_ports; }
    bool isOpen() const { return m_box != nullptr; }

    // Why the last failed opening failed, for people ("" after a success).
    QString lastError() const { return m_lastError; }
    // Why the last opening failed, for code (None after a success).
    OpenFailure lastFailure() const { return m_lastFailure; }
    // How a user gets access to serial devices; meant for the case that the last
    // opening failed with OpenFailure::Permission. Names the group that owns the
    // device that failed (dialout on Debian-like systems).
    QString accessHint() const;
    // Why the last opening failed, for people: lastError(), followed by accessHint()
    // for a missing permission. "" after a success.
    QString failureReason() const;

    // Counts the boxes lost while open (unplugged, no longer answering): it grows by
    // one, once per box, right after the call in which the loss showed. Cheap enough
    // to read after every call.
    uint64_t lossCount() const { return m_lossCount; }
    // Why the last box was lost, for people.
    QString lossReason() const { return m_lossReason; }

    // Box::holdTime([hold]) of the open box; false when none is open or it is lost.
    bool holdTime(bool hold) { return m_box && !m_box->lost() && m_box->holdTime(hold); }

    // Watches the wire of every serial box opened from now on; null for none.
    void setSerialObserver(SerialObserver* observer) { m_serialObserver = observer; }

    int32_t openInterface(const char* port);
    int32_t closeInterface();
    int32_t getInputs();
    int32_t getInput(int32_t input);
    int32_t getAnalog(int32_t channel);
    int32_t setMotor(int32_t motor, int32_t code);
    int32_t clearMotors();

private:
    BoxSource* m_simulated = nullptr;
    PortMap m_ports;
    std::unique_ptr<Box> m_box;
    int32_t fail(OpenFailure failure, QString message);
    // Counts a loss of the open box once.
    void noteLoss();

    QString m_lastError;
    OpenFailure m_lastFailure = OpenFailure::None;
    QString m_lastDevice;  // the device of the last opening, for accessHint()
    SerialObserver* m_serialObserver = nullptr;
    bool m_lossNoted = false;
    uint64_t m_lossCount = 0;
    QString m_lossReason;
};

// The driver that a zero-filled InterfaceBlock uses; its simulated ports open nothing.
Driver& defaultDriver();

// The driver that the calls with [block] reach.
Driver& driverOf(InterfaceBlock& block);

}  // namespace kelvor::driver
