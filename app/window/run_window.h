// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtWidgets/QWidget>

#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace kelvor {

class InterfaceLayer;
class RunControl;
struct RunState;

// The run window "Ablauf": a window of its own beside the main window that shows what
// a running program works with (counters, loop slots, flags, motor commands, the last
// input word and analog values, the nesting depth of runs) and pauses, steps and stops
// it. It shows what it is told: refresh() reads everything anew.
//
// Closing it while a run is paused lets the run go on.
class RunWindow final : public QWidget {
public:
    // What the buttons do.
    struct Actions {
        std::function<void()> pauseOrResume;  // "Pause" / "Weiter"
        std::function<void()> step;           // "Einzelschritt"
        std::function<void()> stop;           // "Stopp"
    };

    // [control], [state] and [layer] must outlive the window.
    RunWindow(RunControl& control, RunState& state, InterfaceLayer& layer, Actions actions,
              QWidget* parent = nullptr);

    // Reads the state, the runs' position and the readings anew.
    void refresh();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* value(const QString& name, const QString& caption, QWidget* box, int row, int column);

    RunControl& m_control;
    RunState& m_state;
    InterfaceLayer& m_layer;
    Actions m_actions;

    QLabel* m_status = nullptr;
    std::array<QLabel*, 10> m_counters{};  // 1–9
    std::array<QLabel*, 11> m_slots{};     // 1–10
    QLabel* m_inSchleife = nullptr;
    QLabel* m_infosFlag = nullptr;
    QLabel* m_abbruchFlag = nullptr;
    std::array<QLabel*, 5> m_motors{};  // 1–4
    QLabel* m_inputs = nullptr;
    QLabel* m_analogX = nullptr;
    QLabel* m_analogY = nullptr;
    QLabel* m_depth = nullptr;
    QPushButton* m_pause = nullptr;
    QPushButton* m_step = nullptr;
    QPushButton* m_stop = nullptr;
};

}  // namespace kelvor
