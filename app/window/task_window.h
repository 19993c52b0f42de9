// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "checker/checker.h"

#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QThread;

namespace kelvor::simulation {
class SceneModel;
}

namespace kelvor {

class SceneView;

// What the task window needs of the windows around it.
struct TaskWindowSeams {
    std::function<QStringList()> programText;    // the editor's text now, unsaved edits included
    std::function<void(int line)> showLine;      // puts the editor's caret on a program line
    std::function<QString()> sceneName;          // the scene chosen in the simulated box; "" for none
};

// The "Aufgaben" window beside the scene: a picker of the tasks of the chosen scene
// with the task's text, "Prüfen", which checks the editor's text against the task in
// the background while the windows stay usable, the list of checks with ✓ and ✗, the
// points and for each failure the variant, the time and the reason, and "Zeigen",
// which replays the failing run in a drawing of the scene up to the moment of failure.
// A click on a failure puts the editor's caret on its program line.
class TaskWindow : public QWidget {
    Q_OBJECT
public:
    explicit TaskWindow(TaskWindowSeams seams, QWidget* parent = nullptr);
    ~TaskWindow() override;

    // Fills the picker with the tasks of the scene chosen now (all tasks without one).
    void refreshTasks();
    // "Prüfen": checks the editor's text against the picked task in the background.
    void check();
    // "Zeigen": replays the run of the selected failure.
    void replay();
    // Whether a check is in progress.
    bool checking() const { return m_worker != nullptr; }

    // The frame interval of the replay, in model time and in real time alike.
    static constexpr int kFrameMs = 40;

signals:
    // A check has ended and its list is shown.
    void checked();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Frame {
        uint64_t ms = 0;
        std::unique_ptr<simulation::SceneModel> scene;
    };

    const checker::Task* pickedTask() const;
    void onPicked();
    void showVerdict(const checker::Task& task, const QStringList& lines, const checker::Verdict& verdict);
    void onItem(QListWidgetItem* item);
    void onFrame();
    void stopReplay();
    const checker::CheckVerdict* selectedFailure() const;

    TaskWindowSeams m_seams;
    std::vector<checker::Task> m_tasks;
    std::vector<const checker::Task*> m_shown;  // the picker's entries
    QComboBox* m_picker = nullptr;
    QLabel* m_text = nullptr;
    QPushButton* m_check = nullptr;
    QPushButton* m_replay = nullptr;
    QLabel* m_headline = nullptr;
    QListWidget* m_list = nullptr;
    SceneView* m_view = nullptr;
    QLabel* m_replayText = nullptr;
    QThread* m_worker = nullptr;
    // The last check: its task, the program it checked and its verdict.
    checker::Task m_checkedTask;
    QStringList m_checkedLines;
    checker::Verdict m_verdict;
    std::unique_ptr<simulation::SceneModel> m_startScene;  // drawn until a replay
    std::vector<Frame> m_frames;
    size_t m_frame = 0;
    QString m_replayEnd;
    QTimer m_frameTimer;
};

}  // namespace kelvor
