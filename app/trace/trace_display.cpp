// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "trace_display.h"

#include "device/interface_layer.h"
#include "driver/box.h"
#include "simulation/scene_model.h"
#include "simulation/simulated_box.h"

#include <QtGui/QAction>
#include <QtGui/QScreen>
#include <QtWidgets/QMenu>

namespace kelvor {

TraceDisplay::TraceDisplay(QWidget& window, InterfaceLayer& layer, QMenu& menu, std::function<void(int)> goToLine)
    : m_window(window)
    , m_layer(layer)
    , m_goToLine(std::move(goToLine))
    , m_startMs(driver::steadyMilliseconds())
{
    m_recorder.setClock([this] { return now(); }, trace::TimeBase::Monotonic);
    m_recorder.setDefaultInputCause(trace::Cause::Box);
    m_layer.setTrace(&m_recorder);

    m_entry = new QAction(QStringLiteral("&Verlauf"), &menu);
    m_entry->setObjectName(QStringLiteral("Verlauf1"));
    m_entry->setShortcut(QKeySequence(Qt::Key_F7));
    // Beside the other window of the runs, "Ablauf", or else at the end.
    QAction* before = nullptr;
    const QList<QAction*> actions = menu.actions();
    for (qsizetype i = 0; i + 1 < actions.size(); ++i) {
        if (actions[i]->objectName() == QLatin1String("Ablauf1"))
            before = actions[i + 1];
    }
    menu.insertAction(before, m_entry);
    connect(m_entry, &QAction::triggered, this, &TraceDisplay::showWindow);
}

TraceDisplay::~TraceDisplay()
{
    m_layer.setTrace(nullptr);
    if (m_box)
        m_box->setTrace(nullptr);
}

void TraceDisplay::attachBox(simulation::SimulatedBox& box)
{
    m_box = &box;
    box.setTrace(&m_recorder);
}

uint64_t TraceDisplay::now()
{
    // A scene that comes or goes changes the clock: the recorder goes on from its
    // latest time where the new one starts lower.
    if (m_box && m_box->model()) {
        m_recorder.setTimeBase(trace::TimeBase::Model);
        return m_box->model()->time();
    }
    m_recorder.setTimeBase(trace::TimeBase::Monotonic);
    return driver::steadyMilliseconds() - m_startMs;
}

void TraceDisplay::showWindow()
{
    if (!m_traceWindow) {
        m_traceWindow = new TraceWindow(m_recorder, m_seams, &m_window);
        connect(m_traceWindow, &TraceWindow::lineClicked, this, [this](int line) {
            if (m_goToLine)
                m_goToLine(line);
        });
        // Below the main window where there is room, else where the desktop puts it.
        const QRect main = m_window.frameGeometry();
        if (const QScreen* screen = m_window.screen()) {
            const QRect free = screen->availableGeometry();
            if (main.bottom() + 40 + 300 < free.bottom())
                m_traceWindow->move(main.left(), main.bottom() + 8);
        }
    }
    if (m_host) {
        m_host(*m_traceWindow);
        return;
    }
    if (!m_traceWindow->isVisible())
        m_traceWindow->show();
    m_traceWindow->raise();
    m_traceWindow->activateWindow();
}

}  // namespace kelvor
