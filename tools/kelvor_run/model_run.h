// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// kelvor-run's scene options: --model, --fault, --press and --max-ms.

#include "simulation/model_fault.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kelvor::simulation {
class SimulatedBox;
}

namespace kelvor::runner {

// Somebody holds input E[input] closed from [fromMs] to [toMs] of model time (--press).
struct Press {
    int input = 0;
    uint64_t fromMs = 0;
    uint64_t toMs = 0;
    bool operator==(const Press&) const = default;
};

struct ModelOptions {
    QString model;                             // --model NAME|FILE; empty: no scene
    std::vector<simulation::ModelFault> faults;  // --fault En=… or Mn=…, in order
    std::vector<Press> presses;                // --press Ek@T[-U], in order
    std::optional<uint32_t> maxMs;             // --max-ms T
};

// Loads the scene of [options] with its faults and presses into [box]; each event of
// the scene goes to [event] with its model time in ms. Returns false and sets [error]
// when it cannot load, or when faults or presses come without a scene.
bool installModel(const ModelOptions& options, simulation::SimulatedBox& box,
                  const std::function<void(uint64_t ms, const QString& text)>& event, QString* error);

// Whether the scene's event [text] tells of a crash or a jam: a run in which one
// happened failed, whatever the program did afterwards.
bool isSceneFailure(const QString& text);

// The help text's lines about the scene's event lines: the texts of "model TEXT @MS".
QString modelEventHelp();

// Model time that each reading of the box takes under --virtual-time with a scene, so
// that a program polling without DELAY still sees its scene move.
constexpr uint32_t kVirtualReadMs = 1;
// The longest step of virtual time inside a wait while a scene runs: waits poll the
// box this often, as they do in real time.
constexpr uint32_t kVirtualStepMs = 10;

}  // namespace kelvor::runner
