// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_combo_box.h"

#include <QtGui/QFontMetrics>
#include <QtSerialPort/QSerialPortInfo>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QScrollBar>

#include <algorithm>

namespace kelvor {

namespace {

// Items that are ports carry their device path here; the box's own items carry none.
constexpr int kPathRole = Qt::UserRole;

}  // namespace

QList<SerialPortEntry> presentSerialPorts()
{
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append({info.systemLocation(), info.description()});
    std::sort(ports.begin(), ports.end(),
              [](const SerialPortEntry& a, const SerialPortEntry& b) { return a.path < b.path; });
    return ports;
}

PortComboBox::PortComboBox(QWidget* parent, PortSource ports)
    : QComboBox(parent)
    , m_ports(ports ? std::move(ports) : PortSource(presentSerialPorts))
{
}

void PortComboBox::refreshPorts()
{
    // What is shown or typed stays; only the list below changes.
    const QString text = currentText();
    for (int i = count() - 1; i >= 0; --i) {
        if (itemData(i, kPathRole).isValid())
            removeItem(i);
    }
    for (const SerialPortEntry& port : m_ports()) {
        const QString entry = port.description.isEmpty() ? port.path : port.path + QStringLiteral(" – ") + port.description;
        addItem(entry, port.path);
    }
    setCurrentIndex(findText(text, Qt::MatchExactly));
    setEditText(text);

    const QFontMetrics metrics(view()->font());
    int widest = width();
    for (int i = 0; i < count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(itemText(i)));
    // Room for the item's margins and a scroll bar.
    view()->setMinimumWidth(widest + 2 * metrics.averageCharWidth() + view()->verticalScrollBar()->sizeHint().width());
}

void PortComboBox::showPopup()
{
    refreshPorts();
    QComboBox::showPopup();
}

QString chosenPort(const QComboBox& box)
{
    const QString text = box.currentText();
    const int index = box.findText(text, Qt::MatchExactly);
    if (index >= 0) {
        const QVariant path = box.itemData(index, kPathRole);
        if (path.isValid())
            return path.toString();
    }
    return text;
}

}  // namespace kelvor
