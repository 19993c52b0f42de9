// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QCoreApplication;

namespace kelvor {

// Installs Qt's own German texts (file dialogs, context menus, standard buttons) in
// [app], whatever the user's language: the program speaks German throughout. False
// when Qt's German translations are not installed; Qt's texts then stay English.
bool installGermanTranslations(QCoreApplication& app);

}  // namespace kelvor
