// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "box.h"
#include "interface_driver.h"
#include "serial_observer.h"

#include <QtCore/QHash>
#include <QtCore/QString>

#include <memory>
#include <optional>

namespace kelvor::driver {

class SimulatedBox;

// Where a port name leads: the simulated box or a serial device.
struct PortTarget {
    enum class Kind { Simulated, Device };
    Kind kind = Kind::Device;
    QString devicePath;  // for Kind::Device

    static PortTarget simulated() { return {Kind::Simulated, {}}; }
    static PortTarget device(QString path) { return {Kind::Device, std::move(path)}; }
    bool operator==(const PortTarget&) const = default;
};

// Maps the port names a program or the port box uses to their targets.
// "COM1" to "COM4" (any letter case) lead to /dev/ttyS0 to /dev/ttyS3 unless mapped
// otherwise; "SIM" always leads to the simulated box; a text starting with "/" is a
// device path.
class PortMap {
public:
    PortMap();

    // Maps [name] (case-insensitive) to [target].
    void map(const QString& name, PortTarget target);
    // Maps COM1 to COM4 to the simulated box.
    void simulateAll();

    // Parses "COM1=/dev/ttyUSB0" or "COM1=SIM". Returns false for any other form.
    bool parseMapping(const QString& mapping);

    std::optional<PortTarget> resolve(const QString& portName) const;

private:
    QHash<QString, PortTarget> m_names;  // keys upper-cased
};

// Opens a serial box on [devicePath]. Returns nullptr and sets [error] to a message
// for people and [failure] to the reason when the device cannot be opened or no box
// answers. [observer] (may be null) watches its wire.
std::unique_ptr<Box> openSerialBox(const QString& devicePath, QString* error, OpenFailure* failure = nullptr,
                                   SerialObserver* observer = nullptr);

// Our interface driver: keeps at most one box open and answers the contract's calls.
// The C functions of interface_driver.h forward to the driver of their block.
class Driver {
public:
    // [simulated] is the box behind simulated ports; it must outlive the driver.
    explicit Driver(SimulatedBox& simulated);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    PortMap& ports() { return m_ports; }
    SimulatedBox& simulatedBox() { return m_simulated; }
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
    SimulatedBox& m_simulated;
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

// The driver that a zero-filled InterfaceBlock uses, with its own simulated box.
Driver& defaultDriver();

// The driver that the calls with [block] reach.
Driver& driverOf(InterfaceBlock& block);

}  // namespace kelvor::driver
