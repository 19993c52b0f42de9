// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "model_file.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <map>

namespace kelvor::simulation {

namespace {

// Model files larger than this are no model: reading stops with a message.
constexpr qint64 kMaxModelBytes = 1 << 20;

// The ':' prefix makes QDir and QFile read Qt's compiled-in resources rather than the disk.
const QString kResourceDir = QStringLiteral(":/kelvor/models");

// Built-in scene name (as in the file's "name") → resource path.
const std::map<QString, QString>& builtIns()
{
    // Built on the first call only, since a function-local static is initialised once. Each
    // resource *.json is parsed, and a file that cannot be opened or parsed is skipped without a
    // message. Files come in name order, so when two share a scene name the later one wins.
    static const std::map<QString, QString> scenes = [] {
        std::map<QString, QString> found;
        const QStringList files = QDir(kResourceDir).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        for (const QString& file : files) {
            QFile f(kResourceDir + u'/' + file);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            QString error;
            if (const auto model = parseModel(f.readAll(), file, &error))
                found[model->name] = f.fileName();
        }
        return found;
    }();
    return scenes;
}

}  // namespace

// Names come out in std::map order, sorted by QString comparison rather than by file name.
QStringList builtInModelNames()
{
    QStringList names;
    for (const auto& [name, path] : builtIns())
        names << name;
    return names;
}

std::optional<ModelDescription> loadModel(const QString& nameOrPath, QString* error)
{
    QString path;
    // A scene name matches in any letter case and beats a disk file of the same name. The loop
    // does not stop at a match, so of two names differing only in case the later in map order
    // wins.
    for (const auto& [name, resource] : builtIns()) {
        if (name.compare(nameOrPath, Qt::CaseInsensitive) == 0)
            path = resource;
    }
    const bool builtIn = !path.isEmpty();
    if (!builtIn) {
        // Only an existing regular file counts; a missing path or a directory stops here.
        if (!QFileInfo(nameOrPath).isFile()) {
            *error = QStringLiteral("„%1“ ist weder ein eingebautes Modell (%2) noch eine Modelldatei.")
                         .arg(nameOrPath, builtInModelNames().join(QStringLiteral(", ")));
            return std::nullopt;
        }
        path = nameOrPath;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(nameOrPath, file.errorString());
        return std::nullopt;
    }
    // A file of exactly 1048576 bytes (1 << 20) still passes.
    if (file.size() > kMaxModelBytes) {
        *error = QStringLiteral("%1: größer als %2 Bytes, das ist keine Modelldatei.").arg(nameOrPath).arg(kMaxModelBytes);
        return std::nullopt;
    }
    // Messages name a built-in by its resource file name alone and a disk file as the user wrote
    // it.
    return parseModel(file.readAll(), builtIn ? QFileInfo(path).fileName() : nameOrPath, error);
}

}  // namespace kelvor::simulation
