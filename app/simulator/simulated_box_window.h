#pragma once

#include <QtWidgets/QWidget>

namespace kelvor::driver {
class SimulatedBox;
}

namespace kelvor {

// A small tool window "Simuliertes Interface" that shows the simulated box and lets
// the user operate it: motors M1–M4 with their direction, inputs E1–E8 as switches,
// sliders for the analog values X and Y, and whether the box is open.
class SimulatedBoxWindow : public QWidget {
    Q_OBJECT
public:
    explicit SimulatedBoxWindow(driver::SimulatedBox& box, QWidget* parent = nullptr);
    ~SimulatedBoxWindow() override;

private:
    driver::SimulatedBox& m_box;
};

}  // namespace kelvor
