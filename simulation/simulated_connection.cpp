// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated box as the driver sees it: a Box whose calls are the box's own.

#include "simulated_box.h"

namespace kelvor::simulation {

namespace {

class SimulatedConnection final : public driver::Box {
public:
    explicit SimulatedConnection(SimulatedBox& box)
        : m_box(box)
    {
    }
    void close() override { m_box.disconnect(); }
    int32_t inputs() override { return m_box.readInputs(); }
    int32_t analog(int32_t channel) override { return m_box.readAnalog(channel); }
    void setMotor(int32_t motor, int32_t code) override { m_box.writeMotor(motor, code); }
    void clearMotors() override { m_box.writeAllOff(); }
    bool holdTime(bool hold) override
    {
        m_box.holdTime(hold);
        return true;
    }

private:
    SimulatedBox& m_box;
};

}  // namespace

std::unique_ptr<driver::Box> SimulatedBox::open(QString* error)
{
    if (!connect()) {
        *error = QStringLiteral("Das simulierte Interface ist bereits geöffnet.");
        return nullptr;
    }
    return std::make_unique<SimulatedConnection>(*this);
}

}  // namespace kelvor::simulation
