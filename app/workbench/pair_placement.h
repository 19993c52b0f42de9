// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QList>
#include <QtCore/QRect>

namespace kelvor {

// Where the main window and its companion "Werkbank" go, both as frames (window
// decoration included).
struct PairPlacement {
    QRect main;
    QRect companion;
    // The companion is narrower or lower than it wanted: its panes are best shown as
    // tabs.
    bool cramped = false;
};

// Places the main window of the fixed frame size [main] and the companion, which
// would like [wanted] and can make do with [minimum], as a pair on a screen whose free
// area is [available] (without panels), [gap] pixels apart:
// - the main window in the middle, the companion on its right (or left), where both
//   fit so;
// - otherwise the pair centred together, the companion as wide as the rest allows;
// - on a screen too narrow for both side by side, the main window at the top and the
//   companion below it.
// The two never overlap while the screen has room for the main window and the
// companion's [minimum] (any screen of 1024 x 600 or more), and both always lie wholly
// inside [available].
PairPlacement placePair(const QSize& main, const QSize& wanted, const QSize& minimum, const QRect& available,
                        int gap = 8);

// The same over several screens, given by their free areas [screens], the first being
// the one the main window goes to: where the companion is cramped there and another
// screen holds it whole, it goes to the middle of that screen instead.
PairPlacement placePairOnScreens(const QSize& main, const QSize& wanted, const QSize& minimum,
                                 const QList<QRect>& screens, int gap = 8);

// [frame] moved and, if need be, shrunk so that it lies wholly inside [available].
QRect fitInto(const QRect& frame, const QRect& available);

}  // namespace kelvor
