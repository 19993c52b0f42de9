// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "companion.h"

#include "app/simulator/scene_panel.h"
#include "app/simulator/scene_view.h"
#include "app/simulator/simulated_box_window.h"
#include "app/trace/trace_display.h"
#include "app/window/debug_controller.h"
#include "app/window/editor_source.h"
#include "app/window/file_commands.h"
#include "app/window/fischer_main.h"
#include "app/window/program_editor.h"
#include "app/window/run_display.h"
#include "app/window/task_window.h"
#include "app/workbench/caption_fit.h"
#include "app/workbench/large_editor.h"
#include "app/workbench/pair_placement.h"
#include "app/workbench/recent_files.h"
#include "app/workbench/scene_zoom.h"
#include "app/workbench/workbench.h"
#include "app/workbench/workbench_memory.h"
#include "simulation/scene_model.h"
#include "simulation/simulated_box.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QSettings>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

namespace kelvor {

namespace {

// A window frame of the usual window managers, and how soon they have framed a new window.
const QSize kUsualFrame(8, 30);
// start() places the pair a second time after this many milliseconds, so that placement uses the
// real frame sizes.
constexpr int kFramedMs = 250;

// Pane names used as keys in addPane, setContent, showPane and pane(); every call for one pane
// must use the same string.
const QString kSimulatorPane = QStringLiteral("SimuliertesInterfaceFenster");
const QString kRunPane = QStringLiteral("AblaufFenster");
const QString kTracePane = QStringLiteral("VerlaufFenster");
const QString kTaskPane = QStringLiteral("AufgabenFenster");

// The entry of [menu] named [name], or null.
QAction* entry(QMenu& menu, const QString& name)
{
    // Walks the menu's actions in order and returns the first whose objectName matches.
    for (QAction* action : menu.actions()) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// Fits the captions of a window once, when it first becomes a pane.
void fitOnce(QWidget& widget)
{
    // A dynamic property marks the widget. A window that is handed to a pane again (the run and
    // trace hosts below do this on each show) therefore gets only one CaptionFitter.
    if (widget.property("kelvorCaptionsFitted").toBool())
        return;
    widget.setProperty("kelvorCaptionsFitted", true);
    // The pointer is not stored, so nothing in this file deletes this fitter.
    new CaptionFitter(widget);
}

}  // namespace

// The simulated window and task window are made before addPanes(), which gives them panes only
// when m_simulated and m_tasks are set. Without [simulated] both stay null and only "Ablauf" and
// "Verlauf" are added.
Companion::Companion(TFischerMain& window, simulation::SimulatedBox& box, bool simulated, QSettings& settings)
    : m_window(window)
    , m_settings(settings)
    , m_memory(std::make_unique<WorkbenchMemory>(settings))
    , m_bench(std::make_unique<Workbench>())
{
    if (simulated) {
        m_simulated = new SimulatedBoxWindow(box);
        // The tasks of the chosen scene, checked against the editor's text.
        auto* editor = &window.editor();
        TaskWindowSeams seams;
        // These lambdas hold window, editor and box by reference or pointer, so they rely on the
        // constructor's rule that window and box outlive the companion.
        seams.programText = [&window] { return window.program().lines(); };
        seams.showLine = [editor](int line) { editor->goToLine(line); };
        // With no scene model chosen, the scene name is empty.
        seams.sceneName = [&box] { return box.model() ? box.model()->description().name : QString(); };
        m_tasks = new TaskWindow(seams);
        // Without a ScenePanel inside the simulated window, the tasks are not refreshed on a scene
        // change and the scene clock is not tied to runs.
        if (auto* panel = m_simulated->findChild<ScenePanel*>()) {
            connect(panel, &ScenePanel::modelChanged, m_tasks, &TaskWindow::refreshTasks);
            // The scene's clock starts with the run.
            connect(&window, &TFischerMain::runStarting, panel, &ScenePanel::runStarting);
        }
    }
    addPanes();
    addEntries();
    // Kept in m_added so the destructor deletes it even though the main window may outlive the
    // companion.
    m_added.append(new CaptionFitter(window));
    // The layout is saved when the application is about to quit; the connection's context is this
    // companion, so it ends with it.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { save(); });
}

Companion::~Companion()
{
    // The main window may live on (in tests): it forgets what leads here.
    m_window.debug().runs().setHost({});
    m_window.debug().trace().setHost({});
    m_window.files().setFileListener({});
    // QPointer turns to null for anything already deleted elsewhere, and deleting null does
    // nothing, so each entry is deleted at most once here.
    for (const QPointer<QObject>& added : m_added)
        delete added.data();
}

void Companion::addPanes()
{
    Workbench& bench = *m_bench;
    if (m_simulated) {
        bench.addPane(kSimulatorPane, QStringLiteral("Simuliertes Interface"), Qt::TopDockWidgetArea);
        bench.setContent(kSimulatorPane, *m_simulated);
        fitOnce(*m_simulated);
    }
    if (m_tasks) {
        bench.addPane(kTaskPane, QStringLiteral("Aufgaben"), Qt::RightDockWidgetArea);
        bench.setContent(kTaskPane, *m_tasks);
        fitOnce(*m_tasks);
    }
    RunDisplay& runs = m_window.debug().runs();
    TraceDisplay& trace = m_window.debug().trace();
    bench.addPane(kRunPane, QStringLiteral("Ablauf"), Qt::BottomDockWidgetArea, [&runs] { runs.showRunWindow(); });
    bench.addPane(kTracePane, QStringLiteral("Verlauf"), Qt::BottomDockWidgetArea, [&trace] { trace.showWindow(); });
    // "Ablauf" (F6) and "Verlauf" (F7) show their panes.
    runs.setHost([&bench](QWidget& runWindow) {
        bench.setContent(kRunPane, runWindow);
        fitOnce(runWindow);
        bench.showPane(kRunPane);
    });
    trace.setHost([&bench](QWidget& traceWindow) {
        bench.setContent(kTracePane, traceWindow);
        fitOnce(traceWindow);
        bench.showPane(kTracePane);
    });
    // By default only the simulated interface is shown; the others open on demand.
    bench.pane(kRunPane)->hide();
    bench.pane(kTracePane)->hide();
    if (m_tasks)
        bench.pane(kTaskPane)->hide();
    bench.resize(Workbench::wantedSize());
    bench.takeDefaultLayout();
    connect(&bench, &Workbench::sceneEnlargeRequested, this, [this] { enlargeScene(); });
}

void Companion::addEntries()
{
    // Without the menu named "Programm1" nothing more is set up. m_large, m_largeEntry and
    // m_recent then stay null, and largeEditor(), recent() and largeEditorEntry() must not be
    // called.
    auto* programm = m_window.findChild<QMenu*>(QStringLiteral("Programm1"));
    if (!programm)
        return;
    // Each new entry is inserted before the action named "N1". If there is none, separator is null
    // and insertAction appends at the end.
    QAction* separator = entry(*programm, QStringLiteral("N1"));
    if (m_simulated) {
        auto* simulator = new QAction(QStringLiteral("Simuliertes Interface"), programm);
        simulator->setObjectName(QStringLiteral("SimuliertesInterface1"));
        programm->insertAction(separator, simulator);
        m_added.append(simulator);
        connect(simulator, &QAction::triggered, this, [this] { m_bench->showPane(kSimulatorPane); });
        auto* tasks = new QAction(QStringLiteral("Aufgaben"), programm);
        tasks->setObjectName(QStringLiteral("Aufgaben1"));
        programm->insertAction(separator, tasks);
        m_added.append(tasks);
        connect(tasks, &QAction::triggered, this, [this] { m_bench->showPane(kTaskPane); });
    }
    auto* werkbank = new QAction(QStringLiteral("Werkbank"), programm);
    werkbank->setObjectName(QStringLiteral("Werkbank1"));
    werkbank->setShortcut(QKeySequence(Qt::Key_F8));
    programm->insertAction(separator, werkbank);
    m_added.append(werkbank);
    connect(werkbank, &QAction::triggered, this, [this] {
        m_bench->show();
        m_bench->raise();
        m_bench->activateWindow();
    });

    m_large = new LargeEditor(m_window);
    m_added.append(m_large);
    m_largeEntry = new QAction(QStringLiteral("Gro\u00DFer Editor"), programm);
    m_largeEntry->setObjectName(QStringLiteral("GrosserEditor1"));
    m_largeEntry->setCheckable(true);
    programm->insertAction(separator, m_largeEntry);
    m_added.append(m_largeEntry);
    m_bench->ansicht().addSeparator();
    m_bench->ansicht().addAction(m_largeEntry);
    connect(m_largeEntry, &QAction::toggled, this, [this](bool on) {
        m_large->setOn(on);
        m_memory->setLargeEditor(on);
    });
    // Set after the toggled connection, so a remembered "on" also switches the large editor on and
    // stores it again. A remembered "off" leaves the entry unchecked and emits no toggle.
    m_largeEntry->setChecked(m_memory->largeEditor());

    m_recent = new RecentFiles(m_settings, this);
    QMenu* recent = m_recent->addMenu(
        *programm, separator,
        [this](const QString& path) {
            // A recent file is loaded only when the current program may be discarded; otherwise
            // the click does nothing.
            if (m_window.files().mayDiscard())
                m_window.loadFile(path);
        },
        [this](const QString& text) {
            m_window.boxes().show(&m_window, BoxIcon::Information, kApplicationTitle, text, false);
        });
    m_added.append(recent);
    // Each file the file commands report goes to the recent list and becomes the remembered last
    // file.
    m_window.files().setFileListener([this](const QString& path) {
        m_recent->add(path);
        m_memory->setLastFile(path);
    });
    // A program loaded from the command line before the companion was made.
    if (!m_window.files().fileName().isEmpty())
        m_recent->add(m_window.files().fileName());
    rememberPort();
}

void Companion::rememberPort()
{
    // Both widgets are found by object name; if either is missing, the last port is neither
    // restored nor remembered.
    auto* ports = m_window.findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    auto* init = m_window.findChild<QPushButton*>(QStringLiteral("BInit"));
    if (!ports || !init)
        return;
    const QString last = m_memory->lastPort();
    if (!last.isEmpty())
        ports->setCurrentText(last);
    // The port is remembered only when "BInit" is pressed, not on every change of the combo box.
    connect(init, &QPushButton::clicked, this, [this, ports] { m_memory->setLastPort(ports->currentText()); });
}

namespace {

// The free areas of the screens, the one of [window] first.
QList<QRect> screenAreas(const QWidget& window)
{
    // If the window has no screen, the list holds only the other screens, in the order
    // QGuiApplication gives them.
    QList<QRect> areas;
    const QScreen* own = window.screen();
    if (own)
        areas.append(own->availableGeometry());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != own)
            areas.append(screen->availableGeometry());
    }
    return areas;
}

// The frame's share of [window]'s size. Before the window manager has framed a window
// its frame is not known yet: a usual one is assumed, and start() places the pair
// again once it is.
QSize frameMargins(const QWidget& window)
{
    // For example, a frame geometry of 808x630 around an 800x600 window gives 8x30. A null
    // difference means the window is not framed yet.
    const QSize margins = window.frameGeometry().size() - window.size();
    return margins.isNull() ? kUsualFrame : margins;
}

// Where the pair goes when [window] is the main window.
PairPlacement pairFor(const QWidget& window)
{
    // The main window is measured with its frame; the workbench's wanted and minimum sizes come
    // from Workbench.
    return placePairOnScreens(window.size() + frameMargins(window), Workbench::wantedSize(),
                              Workbench::minimumFrame(), screenAreas(window));
}

}  // namespace

QList<QRect> Companion::screens() const
{
    return screenAreas(m_window);
}

void Companion::placeMainWindow(QWidget& window)
{
    window.move(pairFor(window).main.topLeft());
}

bool Companion::placePair()
{
    const QSize margins = frameMargins(m_window);
    const PairPlacement place = pairFor(m_window);
    m_window.move(place.main.topLeft());
    // The companion's place is a framed rectangle, so the main window's margins are subtracted to
    // get the workbench's client size.
    m_bench->resize(place.companion.size() - margins);
    m_bench->move(place.companion.topLeft());
    return place.cramped;
}

void Companion::start(bool show)
{
    bool restored = m_memory->restoreLayout(*m_bench, screens());
    // The main window keeps its place; a remembered companion that would cover it
    // gets the pair's place instead.
    if (restored && m_bench->geometry().intersects(m_window.frameGeometry()))
        restored = false;
    // When the pair is cramped on the screen, the workbench switches to tabbed panes.
    if (!restored && placePair())
        m_bench->setTabbed(true);
    if (show || m_memory->wasShown())
        m_bench->show();
    // Only a freshly placed pair is placed again after kFramedMs, with the real frame sizes; the
    // cramped result of that second placement is ignored.
    if (!restored)
        QTimer::singleShot(kFramedMs, this, [this] { placePair(); });
}

void Companion::save()
{
    m_memory->saveLayout(*m_bench);
}

void Companion::enlargeScene()
{
    if (!m_simulated)
        return;
    // The SceneZoom is made on the first request, from the scene view inside the simulated window,
    // and reused after that. If no SceneView is found, the request does nothing.
    if (!m_zoom) {
        auto* scene = m_simulated->findChild<SceneView*>();
        if (!scene)
            return;
        m_zoom = std::make_unique<SceneZoom>(*scene);
    }
    m_zoom->showLarge(m_bench.get());
}

}  // namespace kelvor
