// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtWidgets/QWidget>

namespace kelvor {

// One motor of the simulated box drawn as a wheel: an arrow around it shows the
// direction ("links" counter-clockwise, "rechts" clockwise) and the wheel turns while
// the motor runs. A motor that was told to run but is stopped (the box's watchdog ran
// out) shows its commanded direction as a grey, dashed arrow on a still wheel.
// An output that drives a lamp of the scene is drawn as a lamp that lights while the
// output is on.
class MotorView : public QWidget {
    Q_OBJECT
    // What the motor does now: 0 off, 1 left, 2 right.
    Q_PROPERTY(int output READ output)
    // What the motor was last told: 0 off, 1 left, 2 right.
    Q_PROPERTY(int command READ command)
    // The wheel's angle in degrees, clockwise; moves only while the motor runs.
    Q_PROPERTY(double angle READ angle)
    // Drawn as a lamp instead of a wheel.
    Q_PROPERTY(bool lamp READ lamp)
public:
    explicit MotorView(QWidget* parent = nullptr);

    int output() const { return m_output; }
    int command() const { return m_command; }
    double angle() const { return m_angle; }
    bool lamp() const { return m_lamp; }
    // Draws the output as a lamp ([lamp] set) or as a motor's wheel.
    void setLamp(bool lamp);

    // Shows the motor's [output] and [command] (codes 0–2; others count as 0).
    void setState(int output, int command);
    // Turns the wheel on by [seconds] of running time when the motor runs.
    void advance(double seconds);

    QSize sizeHint() const override;

    // Degrees per second of a running wheel.
    static constexpr double kTurnRate = 180.0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_output = 0;
    int m_command = 0;
    double m_angle = 0.0;
    bool m_lamp = false;
};

}  // namespace kelvor
