// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_sound.h"

#include "alsa_sound.h"

namespace kelvor {

std::unique_ptr<SoundOutput> createSystemSound()
{
    return std::make_unique<AlsaSound>();
}

}  // namespace kelvor
