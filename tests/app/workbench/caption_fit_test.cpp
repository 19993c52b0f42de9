// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Captions that do not fit their places are drawn condensed or a little smaller, in
// the same family, never below kSmallestShare of their size; labels whose text
// changes are fitted again and come back to full size when the text is short again.

#include "app/workbench/caption_fit.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace kelvor::test {
namespace {

QFont wideFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

TEST(CaptionFit, ButtonsGetANarrowerFaceOfTheSameFamilyOrGiveUpAtTheSmallestSize)
{
    const struct {
        const char* caption;
        int width;
        bool fits;
    } cases[] = {
        {"alle Motorn &aus", 75, true},
        {"N&OT aus", 57, true},
        {"Fehler", 60, true},
        {"eine Beschriftung, die nie passt", 40, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        QWidget parent;
        auto* button = new QPushButton(QString::fromUtf8(c.caption), &parent);
        button->setFont(wideFont(12));
        button->setGeometry(0, 0, c.width, 25);
        EXPECT_EQ(fitCaption(*button), c.fits);
        EXPECT_EQ(captionFits(*button), c.fits);
        EXPECT_EQ(button->font().family(), wideFont(12).family());
        EXPECT_GE(button->font().pixelSize(), 10);
        EXPECT_EQ(button->width(), c.width);
    }
}

TEST(CaptionFit, ALabelEndsBeforeItsNeighbourAndIsFullSizeAgainWhenItsTextIsShort)
{
    QWidget panel;
    panel.resize(316, 100);
    auto* x = new QLabel(&panel);
    auto* y = new QLabel(QStringLiteral("AnalogY = 0"), &panel);
    x->setFont(wideFont(12));
    x->move(89, 20);
    y->move(167, 20);
    CaptionFitter fitter(panel);
    panel.show();
    x->setText(QStringLiteral("AnalogX = 1024"));
    x->adjustSize();
    EXPECT_TRUE(captionFits(*x));
    EXPECT_LT(x->geometry().right(), y->geometry().left());
    EXPECT_EQ(x->font().family(), wideFont(12).family());

    x->setText(QStringLiteral("X"));
    x->adjustSize();
    EXPECT_EQ(x->font(), wideFont(12));
}

}  // namespace
}  // namespace kelvor::test
