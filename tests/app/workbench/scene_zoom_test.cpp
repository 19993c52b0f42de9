// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The scene alone and enlarged: it draws the scene scaled to fill the window, and the
// zoom keys and wheel stay within their bounds.

#include "app/workbench/scene_zoom.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace kelvor::test {
namespace {

// A scene of one colour that paints itself.
class Plain final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

TEST(SceneZoom, DrawsTheSceneScaledToFillTheWindow)
{
    Plain scene;
    scene.resize(100, 50);
    SceneZoom zoom(scene);
    zoom.resize(400, 400);
    QImage image(400, 400, QImage::Format_RGB32);
    zoom.render(&image);
    // Four times as large, in the middle: 400 x 200 from y = 100.
    EXPECT_EQ(image.pixelColor(200, 200), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(5, 105), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(200, 50), QColor(Qt::white));
}

TEST(SceneZoom, KeysZoomWithinBoundsAndEscapeCloses)
{
    Plain scene;
    SceneZoom zoom(scene);
    zoom.show();
    QTest::keyClick(&zoom, Qt::Key_Plus);
    EXPECT_NEAR(zoom.zoom(), 1.1, 1e-9);
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(&zoom, Qt::Key_Plus);
    EXPECT_EQ(zoom.zoom(), SceneZoom::kMaxZoom);
    for (int i = 0; i < 40; ++i)
        QTest::keyClick(&zoom, Qt::Key_Minus);
    EXPECT_EQ(zoom.zoom(), SceneZoom::kMinZoom);
    QTest::keyClick(&zoom, Qt::Key_0);
    EXPECT_EQ(zoom.zoom(), 1.0);
    QTest::keyClick(&zoom, Qt::Key_Escape);
    EXPECT_FALSE(zoom.isVisible());
}

}  // namespace
}  // namespace kelvor::test
