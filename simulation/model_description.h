// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a model of the simulated box is made of: the parts on the motor outputs, the
// sensors on the inputs, the analog values and the objects that travel through the
// scene. Model files (models/README.md) are read into this and written from it.

#include <QtCore/QString>

#include <vector>

namespace kelvor::simulation {

// A part driven by one motor output.
struct ModelActuator {
    enum class Kind {
        Carriage,  // moves along a track between two ends; right = towards max
        Rotor,     // turns (or runs, like a belt) without ends
        Lamp,      // lit while its output is on in either direction
    };
    Kind kind = Kind::Carriage;
    int motor = 0;  // 1–4
    QString name;
    double min = 0;    // carriage: the track's ends
    double max = 100;
    double start = 0;  // position at the start
    double speed = 10; // units per second at full speed
    bool reversed = false;  // left moves towards max
    QString crashMin;  // crash texts for running into an end
    QString crashMax;

    bool operator==(const ModelActuator&) const = default;
};

// A sensor on one input.
struct ModelSensor {
    enum class Kind {
        Switch,        // closed while [actuator] stands within [from, to]
        Pulse,         // toggles every [every] units of [actuator]'s position
        LightBarrier,  // closed while an object of [objects] covers position [at]
        Button,        // the user pushes it
    };
    Kind kind = Kind::Switch;
    int input = 0;  // 1–8
    QString name;
    QString actuator;
    double from = 0;
    double to = 0;
    double every = 0;
    QString objects;
    double at = 0;
    bool inverted = false;  // reports the opposite: a normally closed contact

    bool operator==(const ModelSensor&) const = default;
};

// The value of one analog channel.
struct ModelAnalog {
    enum class Kind {
        Potentiometer,  // follows [actuator]: its track's min gives [low], max gives [high]
        User,           // the user sets it; starts at [value]
    };
    Kind kind = Kind::User;
    int channel = 0;  // 0 = X, 1 = Y
    QString actuator;
    int low = 0;
    int high = 1024;
    int value = 0;

    bool operator==(const ModelAnalog&) const = default;
};

// Objects that come into the scene one after another and travel along a path from 0
// to [end]: parts on a belt or trains on a track. An object covers [x − length, x].
struct ModelObjects {
    QString name;
    QString conveyor;  // the actuator that carries them; empty: they travel at [speed]
    double speed = 0;
    double length = 10;
    double end = 100;
    int firstMs = 0;     // the first arrives at this model time
    int intervalMs = 0;  // and the next ones this much later
    int count = 1;       // how many; 0: no end
    QString endEvent;    // event when one leaves at the end ("part passed")
    // A pusher: an object whose middle lies within [pushFrom, pushTo] is pushed off
    // once [pusher] reaches [pushReach].
    QString pusher;
    double pushFrom = 0;
    double pushTo = 0;
    double pushReach = 0;
    QString pushEvent;  // "part sorted"
    // A gate: while an object covers [zoneFrom, zoneTo], [gate] must stand within
    // [gateFrom, gateTo], or the scene crashes with [gateCrash].
    QString gate;
    double gateFrom = 0;
    double gateTo = 0;
    double zoneFrom = 0;
    double zoneTo = 0;
    QString gateCrash;

    bool operator==(const ModelObjects&) const = default;
};

struct ModelDescription {
    QString name;     // the scene's German name, e.g. "Aufzug"
    QString task;     // what a program should do, in German
    QString picture;  // how the window draws it: "ampel", "schranke", "aufzug",
                      // "sortieranlage", "garagentor"; anything else: a plain drawing
    std::vector<ModelActuator> actuators;
    std::vector<ModelSensor> sensors;
    std::vector<ModelAnalog> analog;
    std::vector<ModelObjects> objects;

    // The index of the actuator called [name], or -1.
    int actuatorIndex(const QString& actuatorName) const;
    int objectsIndex(const QString& objectsName) const;

    bool operator==(const ModelDescription&) const = default;
};

}  // namespace kelvor::simulation
