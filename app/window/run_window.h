// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/interface_layer.h"

#include <QtWidgets/QWidget>

#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace kelvor {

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

    // While no program runs, the status says that the stepped run has ended and that
    // F10 starts it anew ([on]), instead of "kein Programm läuft".
    void setEndNotice(bool on) { m_endNotice = on; }
    static inline const QString kEndedText = QStringLiteral("Programm zu Ende – F10 startet es von vorn");
    // What a pause does to the box, for the line below the status; "" for nothing.
    static QString holdText(WorldHold hold);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // A value [name] with its [caption] at [row], [column] of [box]; both carry [tip].
    QLabel* value(const QString& name, const QString& caption, QWidget* box, int row, int column, const QString& tip);

    RunControl& m_control;
    RunState& m_state;
    InterfaceLayer& m_layer;
    Actions m_actions;

    QLabel* m_status = nullptr;
    QLabel* m_hold = nullptr;
    bool m_endNotice = false;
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
