// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Task files: JSON (tasks/README.md describes the fields). Reading checks every field
// against the task's scene and names the file, the line and the field of the first
// fault it finds, as model files do.

#include "checker/task.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace kelvor::checker {

// Reads a task from [json]; [fileName] appears in messages and a scene named by a
// file is looked for beside it. On a fault returns nothing and sets [error] to
// "FILE, Zeile N, Feld „FIELD“: WHAT".
std::optional<Task> parseTask(const QByteArray& json, const QString& fileName, QString* error);

// [task] as a task file (indented JSON, UTF-8) that parseTask reads back equal.
QByteArray writeTask(const Task& task);

// Reads the task file at [path]. On a fault returns nothing and sets [error].
std::optional<Task> loadTask(const QString& path, QString* error);

// The shipped tasks (tasks/*.json, compiled in) that read without a fault, sorted by
// file name.
std::vector<Task> builtInTasks();

}  // namespace kelvor::checker
