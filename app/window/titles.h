// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QString>

namespace kelvor {

// The application's title: the title of its plain and error boxes.
inline const QString kApplicationTitle = QStringLiteral("Programmierumgebung Kelvor");
// The main window's caption.
inline const QString kMainCaption = QStringLiteral("Kelvor : Programmierumgebung für fischertechnik Interfaces");

}  // namespace kelvor
