// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "port_map.h"

namespace kelvor::driver {

// Keeps the table from port names to targets. The constructor seeds COM1 to COM4 with /dev/ttyS0
// to /dev/ttyS3; map() and parseMapping() then add entries or overwrite them under upper-cased
// keys, because QHash::insert replaces an existing key. resolve() looks names up with the same
// upper-casing.
PortMap::PortMap()
{
    for (int n = 1; n <= 4; ++n)
        m_names.insert(QStringLiteral("COM%1").arg(n), PortTarget::device(QStringLiteral("/dev/ttyS%1").arg(n - 1)));
}

void PortMap::map(const QString& name, PortTarget target)
{
    m_names.insert(name.toUpper(), std::move(target));
}

void PortMap::simulateAll()
{
    for (int n = 1; n <= 4; ++n)
        map(QStringLiteral("COM%1").arg(n), PortTarget::simulated());
}

bool PortMap::parseMapping(const QString& mapping)
{
    const qsizetype eq = mapping.indexOf(u'=');
    // eq <= 0 rejects a text without "=" (-1) or with nothing before it; the second test rejects a
    // text ending in "=", such as "COM1=".
    if (eq <= 0 || eq == mapping.size() - 1)
        return false;
    const QString name = mapping.left(eq).trimmed();
    const QString target = mapping.mid(eq + 1).trimmed();
    if (name.isEmpty() || target.isEmpty())
        return false;
    map(name, target.compare(u"SIM", Qt::CaseInsensitive) == 0 ? PortTarget::simulated() : PortTarget::device(target));
    return true;
}

std::optional<PortTarget> PortMap::resolve(const QString& portName) const
{
    // "SIM" is checked before the table, so mapping the name "SIM" to a device never takes effect.
    if (portName.compare(u"SIM", Qt::CaseInsensitive) == 0)
        return PortTarget::simulated();
    const auto it = m_names.constFind(portName.toUpper());
    if (it != m_names.constEnd())
        return *it;
    // An unmapped name that starts with "/" passes through as a device path; any other name, such
    // as "COM5", is unknown.
    if (portName.startsWith(u'/'))
        return PortTarget::device(portName);
    return std::nullopt;
}

}  // namespace kelvor::driver
