// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// kelvor-run's scene options: --model, --fault, --press and --max-ms.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kelvor::simulation {
class SimulatedBox;
}

namespace kelvor::runner {

struct ModelOptions {
    QString model;                  // --model NAME|FILE; empty: no scene
    QStringList faults;             // --fault En=… or Mn=…, in order
    QStringList presses;            // --press Ek@T[-U], in order
    std::optional<uint32_t> maxMs;  // --max-ms T
};

// One scene option for the command-line parser: its name without "--", what the
// help says of it and the name of its value.
struct ModelOptionHelp {
    QString name;
    QString description;
    QString valueName;
};
std::vector<ModelOptionHelp> modelOptionHelp();

// Takes the scene option [name] with [value] into [options]. Returns false and sets
// [error] when the value is malformed (a model that does not load counts only at the
// start of the run).
bool takeModelOption(const QString& name, const QString& value, ModelOptions* options, QString* error);

// Loads the scene of [options] with its faults and presses into [box]; its events go
// to [write] as "model TEXT @MS". Returns false and sets [error] when it cannot load.
bool installModel(const ModelOptions& options, simulation::SimulatedBox& box, const std::function<void(const QString&)>& write,
                  QString* error);

// The help text's lines about the scene's event lines and model time.
QString modelEventHelp();

// Model time that each reading of the box takes under --virtual-time with a scene, so
// that a program polling without DELAY still sees its scene move.
constexpr uint32_t kVirtualReadMs = 1;
// The longest step of virtual time inside a wait while a scene runs: waits poll the
// box this often, as they do in real time.
constexpr uint32_t kVirtualStepMs = 10;

}  // namespace kelvor::runner
