// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QSlider;

namespace kelvor::simulation {
class SimulatedBox;
}

namespace kelvor {

class InputSwitch;
class MotorView;
class ScenePanel;

// A small tool window "Simuliertes Interface" that shows the simulated box and lets
// the user operate it: motors M1–M4 with their direction, inputs E1–E8 as switches,
// sliders for the analog values X and Y, and whether the box is open.
//
// Beside them, the "Modell" part lets the user choose a scene for the box (ScenePanel);
// inputs that the scene drives are marked and take no clicks.
//
// The window keeps no state of its own beyond what the user is holding down: what it
// shows is read from the box, and what the user does is written to the box at once,
// so the program and the main window see exactly what this window shows. It follows
// the box through the box's change listener (which it takes over) and a short poll
// for the motors' watchdog. The box must outlive the window.
//
// Inputs: a left click holds the input closed while the button is down (a push
// button); a right click, Shift+click or a click while "rasten" is ticked flips it and
// leaves it so. The keys 1 to 8 work the same way, latching while "rasten" is ticked.
class SimulatedBoxWindow : public QWidget {
    Q_OBJECT
public:
    explicit SimulatedBoxWindow(simulation::SimulatedBox& box, QWidget* parent = nullptr);
    ~SimulatedBoxWindow() override;

    // Reads the box again and shows it; the change listener and the poll call it.
    void refresh();

    // Places the window beside [mainWindow] (see placeBeside(): to its right, else to
    // its left, else over its right side, always wholly on the screen) and shows it.
    void showBeside(const QWidget* mainWindow);

    // The "Modell" part: scene picker, drawing, reset and faults.
    ScenePanel* scenePanel() const { return m_scene; }

    // Whether clicks and keys latch the inputs (the "rasten" box).
    bool latchMode() const;
    void setLatchMode(bool latch);

    // How often the window looks at the motors, which the watchdog can stop without
    // any change being reported.
    static constexpr int kPollMs = 50;
    // Frame period of the turning wheels; runs only while a motor turns.
    static constexpr int kFrameMs = 40;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeBesideMain(const QWidget* mainWindow);
    void buildMotors(QWidget* box);
    void buildInputs(QWidget* box);
    void buildAnalog(QWidget* box);
    // An input pushed by the mouse or a key, whose holds are in [held]: latching
    // toggles it, otherwise it closes until release() lets go of it.
    void press(uint8_t& held, int input, bool latch);
    void release(uint8_t& held, int input);
    void onSwitchPushed(int input, bool latch);
    void onSwitchReleased(int input);
    void releaseHeld();
    void animate();
    // Whether output [motor] drives only lamps of the scene.
    bool drivesLamp(int motor) const;
    void showInputs();
    bool drivenByModel(int input) const;
    static int inputForKey(const QKeyEvent* event);

    simulation::SimulatedBox& m_box;
    QLabel* m_openMark = nullptr;
    QLabel* m_openLabel = nullptr;
    std::array<MotorView*, 4> m_motors{};
    std::array<QLabel*, 4> m_motorStates{};
    std::array<InputSwitch*, 8> m_inputs{};
    QCheckBox* m_latch = nullptr;
    std::array<QSlider*, 2> m_sliders{};
    std::array<QLabel*, 2> m_analogValues{};
    ScenePanel* m_scene = nullptr;
    QTimer m_poll;
    QTimer m_frames;
    QElapsedTimer m_frameClock;
    uint8_t m_heldByMouse = 0;  // inputs (bit k-1 for input k) held closed by the mouse
    uint8_t m_heldByKey = 0;    // and by the keys 1 to 8
};

}  // namespace kelvor
