// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtWidgets/QWidget>

class QPainter;

namespace kelvor::simulation {
class SceneModel;
}

namespace kelvor {

// The drawing of a scene of the simulated box: its parts where the model has them, its
// lamps, its objects, its sensors with their state, and a crash or a jam in red. It only
// draws what the model holds; the simulated box moves the model on.
class SceneView : public QWidget {
    Q_OBJECT
public:
    explicit SceneView(QWidget* parent = nullptr);

    // [model] must outlive the view or be replaced first; nullptr draws nothing.
    void setModel(const simulation::SceneModel* model);

    QSize sizeHint() const override { return {kWidth, kHeight}; }

    static constexpr int kWidth = 340;
    static constexpr int kHeight = 260;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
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
};

}  // namespace kelvor
