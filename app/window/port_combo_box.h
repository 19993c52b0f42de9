// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QComboBox>

#include <functional>

namespace kelvor {

// A serial port present on this computer.
struct SerialPortEntry {
    QString path;         // e.g. /dev/ttyUSB0
    QString description;  // e.g. FT232R USB UART; may be empty
};

// The serial ports present now, as Qt Serial Port finds them.
QList<SerialPortEntry> presentSerialPorts();

// The port box: its own items (Com1 to Com4) and what the user types, and below them
// the serial ports present, each as "PATH – DESCRIPTION". The ports are looked up
// anew each time the list opens, and the list is made wide enough to read them
// although the box itself stays narrow.
class PortComboBox final : public QComboBox {
    Q_OBJECT
public:
    using PortSource = std::function<QList<SerialPortEntry>()>;

    // [ports] finds the ports present; presentSerialPorts() when empty.
    explicit PortComboBox(QWidget* parent = nullptr, PortSource ports = {});

    // Looks the ports up again and lists them after the box's own items.
    void refreshPorts();

    void showPopup() override;

private:
    PortSource m_ports;
};

// The port name that [box] hands to "Init": the device path of a listed port whose
// entry is shown, otherwise the text as shown or typed.
QString chosenPort(const QComboBox& box);

}  // namespace kelvor
