// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The simulated interface window alone, shown, on a simulated box whose clock (its
// watchdog) the test moves by hand.

#include "app/simulator/simulated_box_window.h"
#include "simulation/simulated_box.h"
#include "tests/support/widget_finder.h"

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kelvor::test {

class SimulatedWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<SimulatedBoxWindow>(box);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The window's component [name] of type T.
    template <typename T = QWidget>
    T* child(const QString& name)
    {
        return test::child<T>(window.get(), name);
    }
    // The switch of input [n].
    QWidget* input(int n) { return child(QStringLiteral("inputE%1").arg(n)); }

    // The box's clock in milliseconds.
    uint64_t now = 1000;
    simulation::SimulatedBox box{[this] { return now; }};
    std::unique_ptr<SimulatedBoxWindow> window;
};

}  // namespace kelvor::test
