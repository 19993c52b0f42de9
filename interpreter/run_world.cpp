// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "run_world.h"

namespace kelvor {

RunWorld::RunWorld(InterfaceBlock block, const InterfaceLayer::Platform& platform, ProgramSource& source,
                   ProtocolSink& protocol, InterpreterHost& host)
    : m_block(block)
    , m_layer(m_block, m_state.MotorZustand, platform)
    , m_control(m_interpreter, m_layer, m_state, host)
    , m_interpreter(m_state, m_layer, source, protocol, m_control)
{
    // A lost box ends every run: nothing goes on with inputs that no box reported.
    m_layer.addLossListener([this] { m_control.end(EndReason::Lost); });
}

}  // namespace kelvor
