// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "driver/driver.h"
#include "simulation/simulated_box.h"
#include "tests/support/fake_platform.h"

#include <gtest/gtest.h>

namespace kelvor::test {

// The real interface layer over the real driver on a fake platform; the driver's
// simulated ports lead to [box], and [observer] records what the layer does.
class LayerTest : public ::testing::Test {
protected:
    LayerTest() { layer.setObserver(&observer); }

    FakePlatform fake;
    simulation::SimulatedBox box;
    driver::Driver drv{box};
    InterfaceBlock block{&drv};
    MotorTable motors{};
    RecordingObserver observer;
    InterfaceLayer layer{block, motors, fake.platform()};
};

}  // namespace kelvor::test
