// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtWidgets/QGroupBox>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace kelvor::simulation {
class SimulatedBox;
struct ModelDescription;
struct ModelFault;
}

namespace kelvor {

class SceneView;

// The "Modell" part of the simulated interface window: the scene picker, the drawing
// of the chosen scene with its task, its latest events, "Zurücksetzen" and the menu of
// faults. The scene itself lives in the simulated box, which moves it on at every call;
// the panel draws it about 30 times a second while something moves.
class ScenePanel : public QGroupBox {
    Q_OBJECT
public:
    explicit ScenePanel(simulation::SimulatedBox& box, QWidget* parent = nullptr);
    ~ScenePanel() override;

    // Chooses the built-in scene [name]; "" for none. Returns false (and keeps the
    // current one) when it cannot be loaded; [error] then says why.
    bool chooseModel(const QString& name, QString* error = nullptr);
    // Moves the scene on and draws it; the window's poll calls it.
    void tick();

    static constexpr int kFrameMs = 33;

    // A run begins ("&Start"): unless the user switched it off, the scene starts
    // afresh, its model time 0 now. A chosen scene waits for this (or for a motor to
    // turn) before anything in it moves.
    void runStarting();
    // Whether a run puts the scene back at its start ("Modell bei Start zurücksetzen").
    bool resetsAtStart() const;

    // "Tempo": the rates the scene can run at, slow motion below 1.
    static constexpr std::array<double, 5> kTempos{0.25, 0.5, 1.0, 2.0, 4.0};

    // [fault] of [scene] in the words of the fault menu: "E1 Etage 1 klemmt offen".
    static QString faultWords(const simulation::ModelFault& fault, const simulation::ModelDescription& scene);

    SceneView* view() const { return m_view; }

signals:
    // Another scene (or none) was chosen, or its faults changed.
    void modelChanged();
    // A push-button drawn in the scene was pushed (see SceneView) or let go.
    void inputPushed(int input, bool latch);
    void inputReleased(int input);

private:
    void onPicked(int index);
    void onFrame();
    void buildFaultMenu();
    void showFaults();
    void addEvent(uint64_t ms, const QString& text);

    simulation::SimulatedBox& m_box;
    QComboBox* m_picker = nullptr;
    QPushButton* m_reset = nullptr;
    QCheckBox* m_resetAtStart = nullptr;
    QComboBox* m_tempo = nullptr;
    QWidget* m_clock = nullptr;  // the row of the two above
    QToolButton* m_faultButton = nullptr;
    QMenu* m_faultMenu = nullptr;
    SceneView* m_view = nullptr;
    QLabel* m_task = nullptr;
    QLabel* m_faults = nullptr;
    QLabel* m_events = nullptr;
    QStringList m_recent;  // the latest events, newest last
    QTimer m_frames;
};

}  // namespace kelvor
