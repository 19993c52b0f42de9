// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Model files: JSON (models/README.md describes the fields). Reading checks every
// field and names the file, the line and the field of the first fault it finds.

#include "simulation/model_description.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace kelvor::simulation {

// Reads a model from [json]; [fileName] only appears in messages. On a fault returns
// nothing and sets [error] to "FILE, Zeile N, Feld „FIELD“: WHAT".
std::optional<ModelDescription> parseModel(const QByteArray& json, const QString& fileName, QString* error);

// The model as a model file (indented JSON, UTF-8) that parseModel reads back equal.
QByteArray writeModel(const ModelDescription& model);

// The built-in scenes' names ("Ampel", "Aufzug", …), sorted.
QStringList builtInModelNames();

// A built-in scene by its name (any letter case), or else a model file at [nameOrPath].
// On a fault returns nothing and sets [error].
std::optional<ModelDescription> loadModel(const QString& nameOrPath, QString* error);

}  // namespace kelvor::simulation
