#include "simulated_box_window.h"

// FIXME: placeholder until the window is drawn.
namespace kelvor {
SimulatedBoxWindow::SimulatedBoxWindow(driver::SimulatedBox& box, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_box(box)
{
    setObjectName(QStringLiteral("SimuliertesInterface"));
    setWindowTitle(QStringLiteral("Simuliertes Interface"));
}
SimulatedBoxWindow::~SimulatedBoxWindow() = default;
}  // namespace kelvor
