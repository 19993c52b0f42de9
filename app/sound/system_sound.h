// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/platform.h"

#include <memory>

namespace kelvor {

// The desktop's sound output: the speaker tone and the bell. Never fails: without a
// sound device the tone is silently absent.
std::unique_ptr<SoundOutput> createSystemSound();

}  // namespace kelvor
