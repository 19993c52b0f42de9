// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "driver/serial_observer.h"

#include <string>
#include <utility>
#include <vector>

namespace kelvor::test {

// Keeps what a serial box reported of its wire, as the words of serialEventName().
class WireLog final : public driver::SerialObserver {
public:
    void serialEvent(driver::SerialEvent event) override { events.push_back(driver::serialEventName(event).toStdString()); }
    // The events so far; the log is empty afterwards.
    std::vector<std::string> take() { return std::exchange(events, {}); }

    std::vector<std::string> events;
};

}  // namespace kelvor::test
