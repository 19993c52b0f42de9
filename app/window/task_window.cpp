// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "task_window.h"

#include "app/simulator/scene_view.h"
#include "checker/rule_monitor.h"
#include "checker/task_file.h"
#include "simulation/scene_model.h"

#include <QtCore/QThread>
#include <QtGui/QColor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace kelvor {

using checker::CheckVerdict;
using checker::RuleMonitor;

namespace {

// Where and when a finding happened, for the pupil: "Variante 3, bei 4,2 s, Zeile 10 (BIS E 3)".
QString placeText(const checker::Finding& f)
{
    QString text = f.fault.isEmpty() ? QStringLiteral("Variante %1").arg(f.variant)
                                     : QStringLiteral("Fehlerlauf %1").arg(f.fault);
    text += QStringLiteral(", bei %1").arg(RuleMonitor::secondsText(f.ms));
    if (f.line >= 0)
        text += QStringLiteral(", Zeile %1 (%2)").arg(f.line).arg(f.lineText);
    return text;
}

// The role of a list entry's check index.
constexpr int kCheckRole = Qt::UserRole;

}  // namespace

// Builds a tool window over the built-in tasks it copied at construction: the picker, task text
// and buttons on the left, the scene drawing on the right. refreshTasks() at the end fills the
// picker and calls onPicked() once, so the text and the start scene are set before the window
// first shows.
TaskWindow::TaskWindow(TaskWindowSeams seams, QWidget* parent)
    : QWidget(parent, Qt::Tool)
    , m_seams(std::move(seams))
    , m_tasks(checker::builtInTasks())
{
    setObjectName(QStringLiteral("Aufgaben"));
    setWindowTitle(QStringLiteral("Aufgaben"));
    QFont base = QApplication::font();
    base.setPixelSize(11);
    setFont(base);

    auto* outer = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    outer->addLayout(left, 1);
    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("comboAufgabe"));
    left->addWidget(m_picker);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("labelAufgabe"));
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(320);
    left->addWidget(m_text);
    auto* buttons = new QHBoxLayout;
    m_check = new QPushButton(QStringLiteral("&Prüfen"), this);
    m_check->setObjectName(QStringLiteral("buttonPruefen"));
    m_replay = new QPushButton(QStringLiteral("&Zeigen"), this);
    m_replay->setObjectName(QStringLiteral("buttonZeigen"));
    // Stays off until the list's current entry is a failure that can be replayed;
    // selectedFailure() decides that.
    m_replay->setEnabled(false);
    m_replay->setToolTip(QStringLiteral("Spielt den Lauf der gewählten Prüfung bis zum Fehler ab."));
    buttons->addWidget(m_check);
    buttons->addWidget(m_replay);
    buttons->addStretch();
    left->addLayout(buttons);
    m_headline = new QLabel(this);
    m_headline->setObjectName(QStringLiteral("labelErgebnis"));
    QFont bold = base;
    bold.setBold(true);
    m_headline->setFont(bold);
    left->addWidget(m_headline);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listPruefungen"));
    m_list->setWordWrap(true);
    m_list->setMinimumHeight(220);
    left->addWidget(m_list, 1);

    auto* right = new QVBoxLayout;
    outer->addLayout(right);
    m_view = new SceneView(this);
    m_view->setObjectName(QStringLiteral("sceneReplay"));
    // The drawing keeps the size it asks for, so the right column does not stretch with the
    // window.
    m_view->setFixedSize(m_view->sizeHint());
    right->addWidget(m_view);
    m_replayText = new QLabel(this);
    m_replayText->setObjectName(QStringLiteral("labelReplay"));
    m_replayText->setWordWrap(true);
    // Capped at the drawing's width, so a long failure text wraps under the view instead of
    // widening the column.
    m_replayText->setMaximumWidth(SceneView::kWidth);
    right->addWidget(m_replayText);
    right->addStretch();

    connect(m_picker, &QComboBox::currentIndexChanged, this, &TaskWindow::onPicked);
    connect(m_check, &QPushButton::clicked, this, &TaskWindow::check);
    connect(m_replay, &QPushButton::clicked, this, &TaskWindow::replay);
    connect(m_list, &QListWidget::itemClicked, this, &TaskWindow::onItem);
    // Activation covers the keyboard (Enter on an entry) as well as the mouse click above; both go
    // through onItem().
    connect(m_list, &QListWidget::itemActivated, this, &TaskWindow::onItem);
    // Also fires when showVerdict() clears the list, which turns "Zeigen" off until a new failure
    // is chosen.
    connect(m_list, &QListWidget::currentItemChanged, this,
            [this] { m_replay->setEnabled(!checking() && selectedFailure() != nullptr); });
    // Each tick shows one stored frame, and frames are kept kFrameMs apart in model time, so a
    // replay runs at real speed.
    m_frameTimer.setInterval(kFrameMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &TaskWindow::onFrame);
    refreshTasks();
}

// The worker thread is a child of this window, so it must have finished before QWidget's
// destructor deletes it.
TaskWindow::~TaskWindow()
{
    // A check in progress only reads its own copies; it is waited for, not cut off.
    if (m_worker)
        m_worker->wait();
    // The members free the start scene and the frames before QWidget's destructor deletes the
    // child view, so the view is left holding none of them.
    m_view->setModel(nullptr);
}

void TaskWindow::showEvent(QShowEvent* event)
{
    // The scene chosen in the box may have changed while this window was hidden.
    refreshTasks();
    QWidget::showEvent(event);
}

void TaskWindow::refreshTasks()
{
    // Without a sceneName seam, or with no scene chosen, the name is empty and every task is
    // listed.
    const QString scene = m_seams.sceneName ? m_seams.sceneName() : QString();
    // Remembered so that the same task stays picked when the list is rebuilt, as long as its title
    // is still there.
    const QString before = pickedTask() ? pickedTask()->title : QString();
    std::vector<const checker::Task*> shown;
    for (const checker::Task& task : m_tasks) {
        if (scene.isEmpty() || task.scene.name.compare(scene, Qt::CaseInsensitive) == 0)
            shown.push_back(&task);
    }
    // Same tasks and a picker in step with them: the picked task, its text and any replay are left
    // as they are.
    if (shown == m_shown && m_picker->count() == int(shown.size()))
        return;
    m_shown = shown;
    const QSignalBlocker blocker(m_picker);
    m_picker->clear();
    for (const checker::Task* task : m_shown)
        m_picker->addItem(task->title);
    const int again = m_picker->findText(before);
    // Falls back to the first entry when the old title is gone; with no entries the index stays -1
    // and pickedTask() gives nullptr.
    m_picker->setCurrentIndex(again >= 0 ? again : 0);
    onPicked();
}

const checker::Task* TaskWindow::pickedTask() const
{
    const int index = m_picker ? m_picker->currentIndex() : -1;
    // -1, the picker's index when nothing is picked, and any index past m_shown both give nullptr.
    return index >= 0 && size_t(index) < m_shown.size() ? m_shown[size_t(index)] : nullptr;
}

void TaskWindow::onPicked()
{
    const checker::Task* task = pickedTask();
    m_text->setText(task ? task->text : QStringLiteral("Zu diesem Modell gibt es keine Aufgabe."));
    // While a check runs, "Prüfen" stays off even after another task is picked; the finished
    // handler turns it on again.
    m_check->setEnabled(task && !checking());
    stopReplay();
    // The task's scene at its start, until "Zeigen" replays a run.
    m_startScene = task ? std::make_unique<simulation::SceneModel>(task->scene) : nullptr;
    if (m_startScene)
        m_startScene->reset(0);
    m_view->setModel(m_startScene.get());
    m_view->update();
}

void TaskWindow::stopReplay()
{
    // The view is pointed back at the start scene before the frames it may be drawing are freed.
    m_frameTimer.stop();
    m_view->setModel(m_startScene.get());
    m_frames.clear();
    m_replayText->clear();
}

void TaskWindow::check()
{
    const checker::Task* picked = pickedTask();
    // Only one check at a time: a second call while m_worker exists does nothing.
    if (!picked || checking())
        return;
    checker::Task task = *picked;
    const QStringList lines = m_seams.programText ? m_seams.programText() : QStringList();
    // Shared by the worker, which writes it, and the finished handler, which reads it only after
    // the thread has ended.
    auto verdict = std::make_shared<checker::Verdict>();
    m_check->setEnabled(false);
    m_replay->setEnabled(false);
    m_headline->setText(QStringLiteral("Prüfe …"));
    // The worker has copies of the task and the text: the editor may change meanwhile.
    m_worker = QThread::create([task, lines, verdict] { *verdict = checker::checkProgram(task, lines); });
    m_worker->setParent(this);
    // The handler runs in this window's thread. It receives the copies that were checked, not the
    // task picked now, so the verdict and a later replay stay tied to the program that was
    // actually checked.
    connect(m_worker, &QThread::finished, this, [this, task, lines, verdict] {
        // deleteLater() rather than delete, because the thread is still emitting finished.
        m_worker->deleteLater();
        m_worker = nullptr;
        // The picked task may have changed, or vanished, while the check ran.
        m_check->setEnabled(pickedTask() != nullptr);
        showVerdict(task, lines, *verdict);
        emit checked();
    });
    m_worker->start();
}

void TaskWindow::showVerdict(const checker::Task& task, const QStringList& lines, const checker::Verdict& verdict)
{
    // Kept for replay(), which runs the failing variant again on exactly this task and text.
    m_checkedTask = task;
    m_checkedLines = lines;
    m_verdict = verdict;
    m_headline->setText(QStringLiteral("%1 von %2 Prüfungen erfüllt, %3 von %4 Punkten")
                            .arg(verdict.passedCount())
                            .arg(verdict.checks.size())
                            .arg(verdict.points)
                            .arg(verdict.maxPoints));
    m_list->clear();
    for (size_t i = 0; i < verdict.checks.size(); ++i) {
        const CheckVerdict& c = verdict.checks[i];
        // Undecided checks get a dash and keep the list's default colour.
        const QString mark = c.state == CheckVerdict::State::Passed   ? QStringLiteral("✓")
                             : c.state == CheckVerdict::State::Failed ? QStringLiteral("✗")
                                                                      : QStringLiteral("–");
        QString text = QStringLiteral("%1 %2 (%3 P.)")
                           .arg(mark, c.check.hidden ? QStringLiteral("Versteckte Prüfung") : c.check.text)
                           .arg(c.check.points);
        if (!c.fault.isEmpty() && !c.check.hidden)
            text += QStringLiteral(" [%1]").arg(c.fault);
        // An undecided check has no moment of failure, so only the run and the reason are shown,
        // not the time or the line.
        if (c.finding && !c.check.hidden && c.state == CheckVerdict::State::Undecided) {
            const QString run = c.finding->fault.isEmpty() ? QStringLiteral("Variante %1").arg(c.finding->variant)
                                                           : QStringLiteral("Fehlerlauf %1").arg(c.finding->fault);
            text += QStringLiteral("\n    %1: %2").arg(run, c.finding->reason);
        } else if (c.finding && !c.check.hidden) {
            text += QStringLiteral("\n    %1: %2").arg(placeText(*c.finding), c.finding->reason);
            if (!c.finding->note.isEmpty())
                text += QStringLiteral("\n    ") + c.finding->note;
        }
        auto* item = new QListWidgetItem(text, m_list);
        // The check's index in m_verdict.checks, which selectedFailure() uses to map the entry
        // back to its verdict.
        item->setData(kCheckRole, int(i));
        if (c.state == CheckVerdict::State::Failed)
            item->setForeground(QColor(0xB0, 0x00, 0x00));
        else if (c.state == CheckVerdict::State::Passed)
            item->setForeground(QColor(0x00, 0x70, 0x00));
    }
}

const CheckVerdict* TaskWindow::selectedFailure() const
{
    const QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return nullptr;
    const size_t index = size_t(item->data(kCheckRole).toInt());
    if (index >= m_verdict.checks.size())
        return nullptr;
    const CheckVerdict& c = m_verdict.checks[index];
    // Only a failed, visible check that has a finding can be replayed; passed and undecided
    // entries give nullptr.
    return c.state == CheckVerdict::State::Failed && c.finding && !c.check.hidden ? &c : nullptr;
}

void TaskWindow::onItem(QListWidgetItem* item)
{
    m_list->setCurrentItem(item);
    const CheckVerdict* c = selectedFailure();
    m_replay->setEnabled(!checking() && c != nullptr);
    // A finding with line -1 belongs to no program line, and the caret is left where it is.
    if (c && c->finding->line >= 0 && m_seams.showLine)
        m_seams.showLine(c->finding->line);
}

void TaskWindow::replay()
{
    const CheckVerdict* c = selectedFailure();
    if (!c)
        return;
    const checker::Finding& f = *c->finding;
    // The runs are planned again for the checked task. The one that failed is the run with the
    // same variant and the same fault text; a run without a fault (index -1) has an empty text,
    // which matches a finding whose fault is empty.
    std::vector<checker::PlannedRun> runs = checker::planRuns(m_checkedTask);
    const auto run = std::find_if(runs.begin(), runs.end(), [&](const checker::PlannedRun& r) {
        const QString fault = r.faultIndex >= 0 ? m_checkedTask.faults[size_t(r.faultIndex)].fault.text() : QString();
        return r.variant == f.variant && fault == f.fault;
    });
    // If no planned run matches the finding, nothing is replayed and the current drawing stays.
    if (run == runs.end())
        return;
    stopReplay();
    // The same run again, in virtual time as before, keeping a picture of the scene
    // every frame and at the moment of failure; it takes a few milliseconds.
    uint64_t next = 0;
    run->setup.onLook = [this, &next, end = f.ms](uint64_t ms, const simulation::SceneModel& scene) {
        // Keeps a frame once kFrameMs have passed, always keeps the moment of failure, and keeps
        // nothing after it. With end 95 and looks every 10 ms, frames are kept at 0, 40, 80 and
        // 95.
        if (ms > end || (ms < next && ms != end))
            return;
        auto copy = std::make_unique<simulation::SceneModel>(scene);
        // The stored copy gets an empty event listener, so it reports no events while it sits in
        // m_frames.
        copy->setEventListener({});
        m_frames.push_back({ms, std::move(copy)});
        next = ms + kFrameMs;
    };
    checker::runVariant(m_checkedLines, run->setup);
    // If the run never reached a look, there are no frames and the start scene stays drawn.
    if (m_frames.empty())
        return;
    m_replayEnd = QStringLiteral("%1: %2").arg(placeText(f), f.reason);
    m_frame = 0;
    // The first frame is drawn at once; the timer then draws one frame every kFrameMs.
    onFrame();
    m_frameTimer.start();
}

void TaskWindow::onFrame()
{
    if (m_frame >= m_frames.size()) {
        m_frameTimer.stop();
        return;
    }
    const Frame& frame = m_frames[m_frame++];
    m_view->setModel(frame.scene.get());
    m_view->update();
    // The last frame is the moment of failure: the timer stops and the text shows where and why
    // the check failed.
    if (m_frame == m_frames.size()) {
        m_frameTimer.stop();
        m_replayText->setText(QStringLiteral("Hier: ") + m_replayEnd);
    } else {
        m_replayText->setText(QStringLiteral("Modellzeit %1").arg(RuleMonitor::secondsText(frame.ms)));
    }
}

}  // namespace kelvor
