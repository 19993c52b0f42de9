// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QString>

#include <optional>

namespace kelvor::simulation {

// A fault injected into a model: a switch or a motor that misbehaves.
struct ModelFault {
    enum class Kind {
        StuckOpen,    // "E3=offen": the input never closes
        StuckClosed,  // "E3=geschlossen": the input never opens
        Bounce,       // "E3=prellt": every change flickers for a while
        Blind,        // "E3=blind": a light barrier that never breaks
        Jam,          // "M1=blockiert": the motor hums but nothing moves
        Slow,         // "M1=langsam": the motor runs at half speed
    };
    Kind kind = Kind::StuckOpen;
    int port = 0;  // the input (1–8) or the motor (1–4)

    bool onInput() const { return kind != Kind::Jam && kind != Kind::Slow; }

    // Reads "E3=offen", "M1=blockiert" and so on (letter case does not matter). On a
    // fault returns nothing and sets [error].
    static std::optional<ModelFault> parse(const QString& written, QString* error);
    // The form parse() reads.
    QString text() const;
    // German words for the window: "klemmt offen", …
    static QString label(Kind kind);

    bool operator==(const ModelFault&) const = default;
};

}  // namespace kelvor::simulation
