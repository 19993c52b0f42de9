// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// States of a scene as a task names them: "E3", "nicht E2", "M1=rechts", "Gelb=an",
// "Kabine>=178", "Zug in 140..160", "Unfall", joined by " und ". They are read against
// the scene's description, so a name the scene lacks is found when the task is read.

#include "simulation/model_description.h"

#include <QtCore/QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kelvor::simulation {
class SceneModel;
}

namespace kelvor::checker {

// What a state is read from at one moment of a run.
struct SceneView {
    uint32_t inputs = 0;                   // the input word a reading returns now
    std::array<uint8_t, 4> motors{};       // what M1–M4 do now: 0 off, 1 left, 2 right
    const simulation::SceneModel* model = nullptr;
};

struct StateTerm {
    enum class Kind {
        Input,     // input [index] (1–8) closed
        Motor,     // motor [index] (1–4) does [code]; code 3: on in either direction
        Lamp,      // lamp actuator [index] lit
        Position,  // actuator [index] within [low, high]
        Zone,      // an object of stream [index] covers part of [low, high]
        Crash,     // the scene crashed
    };
    Kind kind = Kind::Input;
    int index = 0;
    int code = 0;
    double low = 0;
    double high = 0;
    bool negated = false;

    bool holds(const SceneView& view) const;
    bool operator==(const StateTerm&) const = default;
};

// All [terms] hold; [text] as the task wrote it. An empty expression always holds.
struct StateExpression {
    QString text;
    std::vector<StateTerm> terms;

    bool empty() const { return terms.empty(); }
    bool holds(const SceneView& view) const;
    bool operator==(const StateExpression&) const = default;
};

// Reads [text] against [scene]. On a fault returns nothing and sets [error] to what
// is wrong, in German.
std::optional<StateExpression> parseState(const QString& text, const simulation::ModelDescription& scene,
                                          QString* error);

}  // namespace kelvor::checker
