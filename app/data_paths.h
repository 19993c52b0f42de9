// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QString>

namespace kelvor {

// The folder of the example programs, for the first Laden dialog: beside an installed
// program in ../share/kelvor/examples (so a moved install prefix still finds it), else
// the install's data folder the build was configured for, else the source tree's
// examples/ (a program started from the build tree). Empty when none exists.
// Needs the application object (for the program's own folder).
QString examplesFolder();

}  // namespace kelvor
