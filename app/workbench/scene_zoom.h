// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

namespace kelvor {

// The scene alone and enlarged, for a projector: a window that draws [scene] (the
// simulated interface's scene drawing) scaled to fill it, times a zoom that Ctrl+wheel,
// "+" and "-" change and "0" sets back. It follows the scene at the scene's frame rate
// while shown; Escape closes it.
class SceneZoom final : public QWidget {
public:
    static constexpr int kFrameMs = 33;
    static constexpr double kMinZoom = 0.5;
    static constexpr double kMaxZoom = 4.0;

    explicit SceneZoom(QWidget& scene, QWidget* parent = nullptr);

    // Full screen on the screen of [near].
    void showLarge(const QWidget* near);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QWidget> m_scene;
    QTimer m_frames;
    double m_zoom = 1.0;
};

}  // namespace kelvor
