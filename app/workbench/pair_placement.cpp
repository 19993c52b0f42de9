// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "pair_placement.h"

#include <algorithm>

namespace kelvor {

// Shrinks each side to at most the available size first, so the clamp range below is never empty.
// The frame is then moved only as far as needed: a 300-wide frame at x 900 in an available area
// 1024 wide at 0 ends up at x 724, since 724 + 300 = 1024.
QRect fitInto(const QRect& frame, const QRect& available)
{
    const int width = std::min(frame.width(), available.width());
    const int height = std::min(frame.height(), available.height());
    // QRect's right() is the last pixel inside, so right() + 1 - width is the largest x whose
    // frame still ends inside.
    const int x = std::clamp(frame.x(), available.left(), available.right() + 1 - width);
    const int y = std::clamp(frame.y(), available.top(), available.bottom() + 1 - height);
    return QRect(x, y, width, height);
}

PairPlacement placePair(const QSize& main, const QSize& wanted, const QSize& minimum, const QRect& available,
                        int gap)
{
    PairPlacement place;
    const int freeWidth = available.width();
    const int freeHeight = available.height();
    // The main window as it is placed on its own: in the middle.
    const QRect centred(available.left() + (freeWidth - main.width()) / 2,
                        available.top() + (freeHeight - main.height()) / 2, main.width(), main.height());
    // The companion is never taller than the free area. besideAt lines its top up with the main
    // frame's top, pushed up or down only as far as it takes to stay inside vertically.
    const int companionHeight = std::min(wanted.height(), freeHeight);
    auto besideAt = [&](const QRect& mainFrame, int x, int width) {
        const int y = std::clamp(mainFrame.top(), available.top(), available.bottom() + 1 - companionHeight);
        return QRect(x, y, width, companionHeight);
    };

    // The room left beside the centred main window after the gap, on each side. With both
    // measured, the right side is preferred and the left is used only when the right is too
    // narrow.
    const int right = available.right() + 1 - (centred.right() + 1 + gap);
    const int left = centred.left() - gap - available.left();
    if (right >= wanted.width() || left >= wanted.width()) {
        place.main = centred;
        const int x = right >= wanted.width() ? centred.right() + 1 + gap : centred.left() - gap - wanted.width();
        place.companion = besideAt(centred, x, wanted.width());
    } else if (freeWidth - main.width() - gap >= minimum.width()) {
        const int width = std::min(wanted.width(), freeWidth - main.width() - gap);
        const int start = available.left() + (freeWidth - main.width() - gap - width) / 2;
        place.main = QRect(start, centred.top(), main.width(), main.height());
        place.companion = besideAt(place.main, start + main.width() + gap, width);
        place.cramped = width < wanted.width() || companionHeight < wanted.height();
    } else {
        // Too narrow for both side by side: the main window at the top, the companion below.
        place.main = QRect(centred.left(), available.top(), main.width(), main.height());
        const int top = place.main.bottom() + 1 + gap;
        const int width = std::min(wanted.width(), freeWidth);
        const int height = std::min(wanted.height(), available.bottom() + 1 - top);
        // The rest below the main window can be negative, so the height is kept at no less than
        // zero.
        place.companion = QRect(available.left() + (freeWidth - width) / 2, top, width, std::max(height, 0));
        place.cramped = true;
        // The rest below the main window is lower than the smallest usable companion. The
        // companion then gives up not overlapping and sits at the bottom edge at its minimum
        // height, or the full free height if that is less.
        if (height < minimum.height()) {
            // A screen below the smallest one served: the companion takes the bottom
            // of the screen at its smallest, over the main window's lower part.
            const int h = std::min(minimum.height(), freeHeight);
            place.companion = QRect(place.companion.x(), available.bottom() + 1 - h, width, h);
        }
    }
    // Both frames pass through fitInto here, so every branch ends wholly inside the available
    // area, even when main is larger than the screen.
    place.main = fitInto(place.main, available);
    place.companion = fitInto(place.companion, available);
    // The companion also counts as cramped in the first branch when only its height was cut.
    place.cramped = place.cramped || companionHeight < wanted.height();
    return place;
}

PairPlacement placePairOnScreens(const QSize& main, const QSize& wanted, const QSize& minimum,
                                 const QList<QRect>& screens, int gap)
{
    // With no screens known, there is nothing to fit into: the main window goes to the origin and
    // the wanted companion to its right, and neither is marked cramped.
    if (screens.isEmpty())
        return {QRect(QPoint(0, 0), main), QRect(QPoint(main.width() + gap, 0), wanted), false};
    PairPlacement place = placePair(main, wanted, minimum, screens.first(), gap);
    if (!place.cramped)
        return place;
    for (qsizetype i = 1; i < screens.size(); ++i) {
        const QRect& other = screens[i];
        // The first further screen that holds the wanted size whole is taken; screens after it are
        // not looked at.
        if (other.width() >= wanted.width() && other.height() >= wanted.height()) {
            // The main window alone in the middle of its screen, the companion whole on the other.
            place.main = fitInto(QRect(screens.first().center() - QPoint(main.width() / 2, main.height() / 2), main),
                                 screens.first());
            // This frame needs no fitInto: the check above guarantees that the wanted size fits on
            // that screen.
            place.companion = QRect(other.center() - QPoint(wanted.width() / 2, wanted.height() / 2), wanted);
            place.cramped = false;
            return place;
        }
    }
    return place;
}

}  // namespace kelvor
