// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The three fixed pages of the help window, as plain data so they can be checked
// without a window.

#include <QtCore/QStringList>

namespace kelvor {

// The lowest and highest help page number.
constexpr int kFirstHelpPage = 1;
constexpr int kLastHelpPage = 3;

// Returns true when [page] names one of the help pages (1 commands, 2 program, 3 info).
constexpr bool isHelpPage(int page)
{
    return page >= kFirstHelpPage && page <= kLastHelpPage;
}

// The lines of help page [page], in order, empty lines as empty strings; an empty list
// when [page] is not a help page.
QStringList helpPageLines(int page);

}  // namespace kelvor
