// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include <optional>
#include <variant>
#include <vector>

namespace kelvor::simulation {

// One step of a path into a JSON document: a member name or an array index.
using JsonPathStep = std::variant<QString, int>;
using JsonPath = std::vector<JsonPathStep>;

// The path as people read it: "sensors[2].from".
QString jsonPathText(const JsonPath& path);

// The line (1 for the first) on which the value at [path] starts in [text], which must
// be valid JSON. Where the path leads nowhere, the line of the deepest step found.
// QJsonDocument keeps no positions, so messages about a field need this walk over
// the text; it reads only the document's structure.
int jsonLineOf(const QByteArray& text, const JsonPath& path);

// The line of byte [offset] of [text] (1 for the first).
int lineAtOffset(const QByteArray& text, qsizetype offset);

// The object that the JSON [text] of the file [fileName] is. Otherwise nothing, and
// [error] says "FILE, Zeile N: kein gültiges JSON (…)", or "FILE, Zeile 1: " and
// [notAnObject] when the text is valid JSON but no object.
std::optional<QJsonObject> jsonObjectOf(const QByteArray& text, const QString& fileName, const QString& notAnObject,
                                        QString* error);

}  // namespace kelvor::simulation
