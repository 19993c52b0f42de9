// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene_zoom.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>

#include <algorithm>

namespace kelvor {

// Qt::Window makes this a top-level window even when it has a parent.
SceneZoom::SceneZoom(QWidget& scene, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_scene(&scene)
{
    setObjectName(QStringLiteral("SzeneGross"));
    setWindowTitle(QStringLiteral("Szene"));
    // paintEvent fills the whole rectangle first, so Qt need not clear the background itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_frames.setInterval(kFrameMs);
    // Every 33 ms the timer schedules a repaint, about 30 per second, which copies the live scene
    // again.
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void SceneZoom::showLarge(const QWidget* near)
{
    // Taking over the screen geometry before showFullScreen decides which screen the full-screen
    // window lands on.
    if (near && near->screen())
        setGeometry(near->screen()->geometry());
    showFullScreen();
    raise();
    activateWindow();
}

void SceneZoom::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    update();
}

void SceneZoom::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // m_scene becomes null once the scene widget is destroyed. A zero-sized scene would make the
    // division below by zero.
    if (!m_scene || m_scene->width() <= 0 || m_scene->height() <= 0)
        return;
    const QSize source = m_scene->size();
    // The largest scale at which the whole scene fits. A 400 x 300 scene in a 1920 x 1080 window
    // gives min(4.8, 3.6) = 3.6, so at zoom 1 it is drawn 1440 x 1080 from x 240. At higher zoom
    // the offset turns negative: the scene stays centred and its edges are cut off.
    const double fit = std::min(double(width()) / source.width(), double(height()) / source.height());
    const double scale = fit * m_zoom;
    painter.translate((width() - source.width() * scale) / 2, (height() - source.height() * scale) / 2);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing);
    m_scene->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

void SceneZoom::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // Without Ctrl the event is ignored, so it passes on to the parent.
        event->ignore();
        return;
    }
    // Each wheel event is one step of 10 percent, however large its delta.
    setZoom(m_zoom * (event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1));
}

void SceneZoom::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
        setZoom(m_zoom * 1.1);
        break;
    case Qt::Key_Minus:
        setZoom(m_zoom / 1.1);
        break;
    case Qt::Key_0:
        setZoom(1.0);
        break;
    case Qt::Key_Escape:
    case Qt::Key_F11:
        // Closing hides the window, and hideEvent then stops the frame timer.
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SceneZoom::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The timer runs only while the window is shown, so a hidden zoom window costs no repaints.
    m_frames.start();
}

void SceneZoom::hideEvent(QHideEvent* event)
{
    m_frames.stop();
    QWidget::hideEvent(event);
}

}  // namespace kelvor
