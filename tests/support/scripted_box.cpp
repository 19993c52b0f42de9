// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/scripted_box.h"

#include "driver/serial_protocol.h"

namespace kelvor::test {

// The constructor hooks the line's onWrite, so each write reaches take(). take() builds the box's
// answer: the input byte, then the extension byte for extension commands, then the analog value. A
// queued fault can drop or shorten the answer, put a stray byte before it, or hang up the line.
// Otherwise the answer arrives after delay.
ScriptedBox::ScriptedBox(ScriptedLine& line)
    : m_line(line)
{
    m_line.onWrite = [this](const std::vector<uint8_t>& frame) { take(frame); };
}

void ScriptedBox::injectFault(Fault fault, int frames)
{
    for (int n = 0; n < frames; ++n)
        m_faults.push_back(fault);
}

void ScriptedBox::take(const std::vector<uint8_t>& frame)
{
    const std::optional<driver::CommandInfo> info = frame.empty() ? std::nullopt : driver::commandInfo(frame[0]);
    // Bytes that are no whole frame are ignored, as the box ignores them.
    if (!info || frame.size() != info->frameLength || !answering)
        return;
    std::vector<uint8_t> answer{inputs};
    if (info->extension)
        answer.push_back(extensionInputs);
    // The value goes high byte first, so 0x0123 is sent as 0x01 then 0x23.
    if (info->analogChannel >= 0) {
        const uint16_t value = analog[size_t(info->analogChannel)];
        answer.push_back(uint8_t(value >> 8));
        answer.push_back(uint8_t(value & 0xFF));
    }
    // Frames ignored above use up no queued fault. Each answered frame takes the next fault in the
    // order the faults were injected.
    if (!m_faults.empty()) {
        const Fault fault = m_faults.front();
        m_faults.pop_front();
        switch (fault) {
        case Fault::NoAnswer:
            return;
        case Fault::ShortAnswer:
            answer.pop_back();
            break;
        case Fault::GarbageByte:
            answer.insert(answer.begin(), kGarbage);
            break;
        case Fault::HangUp:
            m_line.hangUp(delay);
            return;
        }
    }
    m_line.arrive(answer, delay);
}

}  // namespace kelvor::test
