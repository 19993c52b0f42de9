// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and the "Werkbank" placed as a pair: on every screen served both lie
// wholly on one screen and the companion never covers the main window.

#include "app/workbench/pair_placement.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvor::test {
namespace {

// The main window's frame under a usual window manager, and the companion's wishes.
const QSize kMain(577, 414);
// kWanted is the companion size the wide-screen case expects exactly; kMinimum is the floor that
// the first test holds the companion's width and height to on every layout.
const QSize kWanted(740, 600);
const QSize kMinimum(400, 300);

// Formats a rectangle for failure messages, so QRect(724, 0, 300, 200) prints as "(724, 0 300 x
// 200)".
std::string show(const QRect& r)
{
    return QStringLiteral("(%1, %2 %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// True only if one single screen holds the whole frame, so a frame that straddles two adjacent
// screens fails even when their union would cover it.
bool onOneScreen(const QRect& frame, const QList<QRect>& screens)
{
    for (const QRect& screen : screens) {
        if (screen.contains(frame))
            return true;
    }
    return false;
}

TEST(PlacePair, NeitherWindowIsCoveredOrOffScreenOnAnyServedScreen)
{
    const struct {
        const char* name;
        QList<QRect> screens;
    } cases[] = {
        {"1024 x 600", {QRect(0, 0, 1024, 600)}},
        {"1024 x 768", {QRect(0, 0, 1024, 768)}},
        {"1280 x 800", {QRect(0, 0, 1280, 800)}},
        {"1280 x 1024 with a panel at the top", {QRect(0, 27, 1280, 997)}},
        {"1366 x 768 with a panel at the bottom", {QRect(0, 0, 1366, 728)}},
        {"1920 x 1080", {QRect(0, 0, 1920, 1080)}},
        {"1024 x 600 beside 1920 x 1080", {QRect(0, 0, 1024, 600), QRect(1024, 0, 1920, 1080)}},
        {"1920 x 1080 beside 1280 x 1024", {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)}},
        {"a second screen left of the first", {QRect(1366, 0, 1366, 768), QRect(0, 0, 1366, 768)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PairPlacement place = placePairOnScreens(kMain, kWanted, kMinimum, c.screens);
        EXPECT_EQ(place.main.size(), kMain);
        // The main window must stay on the first listed screen, even in the last case, where that
        // screen starts at x = 1366 and another lies to its left.
        EXPECT_TRUE(c.screens.first().contains(place.main)) << show(place.main);
        EXPECT_TRUE(onOneScreen(place.companion, c.screens)) << show(place.companion);
        // QRect::intersects is false for frames that only touch, so a companion that starts on the
        // column right after the main window still passes.
        EXPECT_FALSE(place.main.intersects(place.companion)) << show(place.main) << show(place.companion);
        EXPECT_GE(place.companion.width(), kMinimum.width());
        EXPECT_GE(place.companion.height(), kMinimum.height());
    }
}

TEST(PlacePair, MainWindowKeepsTheMiddleWhereThePairFitsSoElseThePairIsCentred)
{
    const QRect wide(0, 0, 2560, 1440);
    PairPlacement place = placePair(kMain, kWanted, kMinimum, wide);
    // QRect::center is ((left + right) / 2, (top + bottom) / 2), so on 2560 x 1440 the main window
    // runs from x = 991 to x = 1567 around the centre x = 1279.
    EXPECT_EQ(place.main.center(), wide.center());
    // right() is left + width − 1, so right() + 1 is the first free column and the companion
    // starts 8 pixels past it: at x = 1576 in the wide case.
    EXPECT_EQ(place.companion.left(), place.main.right() + 1 + 8);
    EXPECT_EQ(place.companion.size(), kWanted);
    EXPECT_FALSE(place.cramped);

    const QRect laptop(0, 0, 1366, 728);
    place = placePair(kMain, kWanted, kMinimum, laptop);
    const int pairWidth = place.companion.right() - place.main.left() + 1;
    // The pair needs 577 + 8 + 740 = 1325 of 1366 columns, which leaves 41: an odd number that
    // splits into margins of 20 and 21, hence the tolerance of 1.
    EXPECT_NEAR(place.main.left() - laptop.left(), laptop.right() - place.companion.right(), 1);
    EXPECT_EQ(pairWidth, kMain.width() + 8 + kWanted.width());
    EXPECT_EQ(place.companion.height(), kWanted.height());

    // 1024 wide: the companion is narrower than it would like, its panes become tabs.
    place = placePair(kMain, kWanted, kMinimum, QRect(0, 0, 1024, 600));
    // On 1024 columns, 577 + 8 leaves 439 for the companion, which is less than the 740 it wants
    // but still above the 400 minimum.
    EXPECT_TRUE(place.cramped);
    // 1023 is the screen's right() column, so the companion's right margin mirrors the main
    // window's left margin to within a pixel.
    EXPECT_NEAR(place.companion.right(), 1023 - place.main.left(), 1);
}

TEST(PlacePair, NarrowScreenPutsTheCompanionBelowAndTinyOnesStayOnScreen)
{
    // Side by side would take 577 + 8 + 400 = 985 columns even at the minimum, more than 800, so
    // the companion is expected below the main window.
    const QRect narrow(0, 0, 800, 1024);
    PairPlacement place = placePair(kMain, kWanted, kMinimum, narrow);
    EXPECT_TRUE(place.cramped);
    EXPECT_GT(place.companion.top(), place.main.bottom());
    EXPECT_FALSE(place.main.intersects(place.companion));
    EXPECT_TRUE(narrow.contains(place.companion));

    // Smaller than any screen served: still nothing off screen.
    const QRect tiny(0, 0, 640, 480);
    // At 640 x 480 neither side by side (577 + 400) nor stacked (414 + 300) fits, so only
    // containment is checked here, not overlap or minimum size.
    place = placePair(kMain, kWanted, kMinimum, tiny);
    EXPECT_TRUE(tiny.contains(place.main));
    EXPECT_TRUE(tiny.contains(place.companion));
}

TEST(FitInto, MovesAndShrinksAFrameOntoTheScreen)
{
    const QRect screen(0, 0, 1024, 600);
    // The right edge 900 + 300 = 1200 overshoots 1024, so the frame moves left to 1024 − 300 =
    // 724; y = −50 is raised to 0; the size is kept.
    EXPECT_EQ(fitInto(QRect(900, -50, 300, 200), screen), QRect(724, 0, 300, 200));
    // A frame larger than the screen in both directions is cut to the screen's size and placed at
    // its origin.
    EXPECT_EQ(fitInto(QRect(-3000, 100, 2000, 2000), screen), QRect(0, 0, 1024, 600));
    EXPECT_EQ(fitInto(QRect(10, 10, 100, 100), screen), QRect(10, 10, 100, 100));
}

}  // namespace
}  // namespace kelvor::test
