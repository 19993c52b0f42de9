// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QString>

#include <cstdint>

namespace kelvor {

// What a running program needs of the window around it. The window implements it;
// tests and the command-line runner supply their own.
class InterpreterHost {
public:
    virtual ~InterpreterHost() = default;

    // Opens the interface on [port] exactly as the program wrote it; on failure shows
    // the interface problem box and returns when it was closed ("INIT").
    virtual void init(const QString& port) = 0;
    // Sets the period of the motor refresh; 0 stops it ("INTERVAL").
    virtual void setMotorRefreshInterval(uint32_t ms) = 0;
    // Shows [text] in a box with one OK button and returns when it was closed, serving
    // events meanwhile ("ZEIGE WERT").
    virtual void showMessage(const QString& text) = 0;
    // The desktop's standard bell ("BEEP").
    virtual void beep() = 0;
};

}  // namespace kelvor
