// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>

namespace kelvor::driver {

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

}  // namespace kelvor::driver
