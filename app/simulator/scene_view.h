// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtWidgets/QWidget>

#include <vector>

class QPainter;

namespace kelvor::simulation {
class SceneModel;
}

namespace kelvor {

// The drawing of a scene of the simulated box: its parts where the model has them, its
// lamps, its objects, its sensors with their state, and a crash or a jam in red. It only
// draws what the model holds; the simulated box moves the model on.
//
// The push-buttons it draws (a call button, the pedestrian button, and every button
// in the legend) take the mouse as the switches E1–E8 do: a left click holds the
// input closed while the mouse button is down; a right click or Shift+click flips it.
class SceneView : public QWidget {
    Q_OBJECT
public:
    explicit SceneView(QWidget* parent = nullptr);

    // [model] must outlive the view or be replaced first; nullptr draws nothing.
    void setModel(const simulation::SceneModel* model);

    QSize sizeHint() const override { return {kWidth, kHeight}; }

    static constexpr int kWidth = 340;
    static constexpr int kHeight = 260;

    // The push-button of input [input] drawn at the widget's point [at]; 0 when none.
    int buttonAt(const QPointF& at) const;
    // Where the push-button of [input] is drawn (its first place); empty when nowhere.
    QRectF buttonArea(int input) const;

signals:
    // The mouse pushed the drawn button of [input]; [latch] for a right click or
    // Shift+click. Released: the mouse let go of it.
    void buttonPushed(int input, bool latch);
    void buttonReleased(int input);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct ButtonArea {
        QRectF area;
        int input;
    };
    void paintScene(QPainter& p) const;
    // Notes where a push-button of the scene was drawn; only inputs whose sensor is a
    // button count.
    void addButton(const QRectF& area, int input) const;
    // Draws the scene off screen to learn where its buttons are now.
    void placeButtons() const;

    // The scene area (without the sensor legend) and the drawings of each picture.
    void drawAmpel(QPainter& p, const QRectF& area) const;
    void drawAufzug(QPainter& p, const QRectF& area) const;
    void drawSchranke(QPainter& p, const QRectF& area) const;
    void drawSortieranlage(QPainter& p, const QRectF& area) const;
    void drawGaragentor(QPainter& p, const QRectF& area) const;
    void drawGeneric(QPainter& p, const QRectF& area) const;
    void drawObjects(QPainter& p, const QRectF& lane, const QColor& colour) const;
    void drawBarriers(QPainter& p, const QRectF& lane) const;
    void drawLegend(QPainter& p, const QRectF& area) const;
    void drawTrouble(QPainter& p, const QRectF& area) const;

    // Helpers over the model.
    double position(const QString& actuator) const;
    double share(const QString& actuator) const;  // a carriage's place on its track, 0–1
    bool lit(const QString& actuator) const;
    bool inputClosed(int input) const;

    const simulation::SceneModel* m_model = nullptr;
    // Where the latest drawing put the push-buttons.
    mutable std::vector<ButtonArea> m_buttons;
    int m_pushed = 0;  // the drawn button that the mouse holds
};

}  // namespace kelvor
