// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "data_paths.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace kelvor {

QString examplesFolder()
{
    // The candidates are tried in order and the first existing folder wins. The first is relative
    // to the executable's folder; the other two are fixed when the program is built.
    const QString candidates[] = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kelvor/examples"),
        QStringLiteral(KELVOR_INSTALLED_EXAMPLES_DIR),
        QStringLiteral(KELVOR_SOURCE_EXAMPLES_DIR),
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo(candidate).isDir())
            return QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
    }
    return QString();
}

}  // namespace kelvor
