// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace_types.h"

#include <array>

namespace kelvor::trace {

using namespace Qt::StringLiterals;

QString causeLabel(Cause cause)
{
    // Indexed by Cause value in declaration order. None maps to an empty label, so describe()
    // shows nothing for an unknown cause.
    static const std::array<QString, 13> labels = {
        QString(), u"Zeile"_s, u"Handbetrieb"_s, u"alle Motorn aus"_s, u"NOT aus"_s, u"Programmende"_s,
        u"Interface verloren"_s, u"Sensor"_s, u"Fehler"_s, u"Klick"_s, u"Tastendruck"_s, u"Interface"_s,
        u"Simulation"_s,
    };
    // A value past the table gives an empty label.
    return size_t(cause) < labels.size() ? labels[size_t(cause)] : QString();
}

QString markerLabel(Marker marker)
{
    // The eight labels follow the order of Marker.
    static const std::array<QString, 8> labels = {
        u"Start"_s, u"Ende"_s, u"Pause"_s, u"weiter"_s, u"Fehler"_s, u"Crash"_s, u"blockiert"_s, u"verloren"_s,
    };
    return size_t(marker) < labels.size() ? labels[size_t(marker)] : QString();
}

QString timeBaseLabel(TimeBase base)
{
    switch (base) {
    case TimeBase::Model:
        return u"Modellzeit"_s;
    case TimeBase::Virtual:
        return u"virtuelle Zeit"_s;
    case TimeBase::Monotonic:
        break;
    }
    // Monotonic, and any value outside the enum, gets the monotonic label.
    return u"monotone Zeit seit dem Start"_s;
}

QString signalName(Signal signal)
{
    // E1 is index 0, so adding 1 names the inputs E1–E8; the motors get M1–M4 the same way.
    if (isInput(signal))
        return u"E"_s + QString::number(int(signal) - int(Signal::E1) + 1);
    if (isMotor(signal))
        return u"M"_s + QString::number(int(signal) - int(Signal::M1) + 1);
    switch (signal) {
    case Signal::X:
        return u"X"_s;
    case Signal::Y:
        return u"Y"_s;
    case Signal::Line:
        return u"Zeile"_s;
    default:
        // Marker, or any other value, has no name.
        return QString();
    }
}

QString motorLevelLabel(int32_t code)
{
    // Any code other than 1 or 2, including 0, reads "aus".
    switch (code) {
    case 1:
        return u"links"_s;
    case 2:
        return u"rechts"_s;
    default:
        return u"aus"_s;
    }
}

}  // namespace kelvor::trace
