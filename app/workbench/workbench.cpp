// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbench.h"

#include <QtGui/QAction>
#include <QtWidgets/QDockWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QScrollArea>

namespace kelvor {

namespace {

// The presets' entries in "Ansicht" and their keys.
struct PresetRow {
    Workbench::Preset preset;
    const char* name;
    const char16_t* caption;
    QKeySequence keys;
};

// Ctrl+Alt+1 and Ctrl+Alt+2, in the order the entries appear in "Ansicht".
const PresetRow kPresets[] = {
    {Workbench::Preset::Schreiben, "Schreiben1", u"Schreiben", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_1)},
    {Workbench::Preset::Testen, "Testen1", u"Testen", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2)},
};

}  // namespace

Workbench::Workbench(QWidget* parent)
    : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Werkbank"));
    setWindowTitle(QStringLiteral("Werkbank"));
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks
                   | QMainWindow::GroupedDragging);
    // The panes are the whole window: no central widget between them.
    auto* centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("WerkbankMitte"));
    // With a maximum size of zero, the central widget takes no room, and the docked panes share
    // the whole window.
    centre->setMaximumSize(0, 0);
    setCentralWidget(centre);
    m_ansicht = menuBar()->addMenu(QStringLiteral("Ansicht"));
    m_ansicht->setObjectName(QStringLiteral("Ansicht1"));
    // Pane toggles are inserted before this separator, so they collect above the preset entries in
    // the order the panes were added.
    m_paneSeparator = m_ansicht->addSeparator();
    addPresetEntries();
}

Workbench::~Workbench() = default;

QSize Workbench::wantedSize()
{
    return {740, 600};
}

QSize Workbench::minimumFrame()
{
    return {400, 300};
}

void Workbench::addPresetEntries()
{
    for (const PresetRow& row : kPresets) {
        QAction* action = m_ansicht->addAction(QString::fromUtf16(row.caption));
        action->setObjectName(QLatin1String(row.name));
        action->setShortcut(row.keys);
        // The application-wide context lets the keys work while the main window, not the
        // companion, has focus.
        action->setShortcutContext(Qt::ApplicationShortcut);
        // The preset is captured by value, so each action keeps its own preset after the loop
        // moves on.
        connect(action, &QAction::triggered, this, [this, preset = row.preset] { applyPreset(preset); });
    }
    QAction* scene = m_ansicht->addAction(QStringLiteral("Szene groß"));
    scene->setObjectName(QStringLiteral("SzeneGross1"));
    scene->setShortcut(QKeySequence(Qt::Key_F11));
    scene->setShortcutContext(Qt::ApplicationShortcut);
    connect(scene, &QAction::triggered, this, &Workbench::sceneEnlargeRequested);
    m_ansicht->addSeparator();
    QAction* reset = m_ansicht->addAction(QStringLiteral("Ansicht zurücksetzen"));
    reset->setObjectName(QStringLiteral("AnsichtZuruecksetzen1"));
    connect(reset, &QAction::triggered, this, [this] { resetLayout(); });
}

QDockWidget* Workbench::addPane(const QString& name, const QString& title, Qt::DockWidgetArea area,
                                std::function<void()> make)
{
    auto* dock = new QDockWidget(title, this);
    dock->setObjectName(name);
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                      | QDockWidget::DockWidgetFloatable);
    auto* scroll = new QScrollArea(dock);
    scroll->setObjectName(name + QStringLiteral("Rahmen"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    dock->setWidget(scroll);
    QDockWidget* sameArea = nullptr;
    // The loop keeps the last pane found in the area, so a new pane joins the group of the most
    // recent one there.
    for (QDockWidget* other : m_panes) {
        if (dockWidgetArea(other) == area)
            sameArea = other;
    }
    addDockWidget(area, dock);
    if (sameArea)
        tabifyDockWidget(sameArea, dock);
    m_panes.append(dock);
    // m_makers runs parallel to m_panes: the maker for the pane at index i sits at index i.
    // Neither list is ever shrunk, so the index captured below stays valid.
    m_makers.append(std::move(make));

    QAction* toggle = dock->toggleViewAction();
    toggle->setObjectName(name + QStringLiteral("Zeigen1"));
    m_ansicht->insertAction(m_paneSeparator, toggle);
    const qsizetype index = m_panes.size() - 1;
    // visibilityChanged is sent whenever the pane becomes visible, including when its tab is
    // brought to the front. The maker runs only while the scroll area is still empty, so it
    // effectively runs once, provided it calls setContent().
    connect(dock, &QDockWidget::visibilityChanged, this, [this, dock, index](bool visible) {
        auto* scrollArea = static_cast<QScrollArea*>(dock->widget());
        if (visible && !scrollArea->widget() && m_makers[index])
            m_makers[index]();
    });
    return dock;
}

void Workbench::setContent(const QString& name, QWidget& content)
{
    QDockWidget* dock = pane(name);
    if (!dock)
        return;
    auto* scroll = static_cast<QScrollArea*>(dock->widget());
    // Handing in the content a pane already holds changes nothing, and it is not reparented again.
    if (scroll->widget() == &content)
        return;
    content.setParent(scroll);
    scroll->setWidget(&content);
    // A widget given a new parent is hidden by Qt until it is shown again.
    content.show();
}

QDockWidget* Workbench::pane(const QString& name) const
{
    // Panes are matched by object name, and the first match wins.
    for (QDockWidget* dock : m_panes) {
        if (dock->objectName() == name)
            return dock;
    }
    return nullptr;
}

void Workbench::showPane(const QString& name)
{
    QDockWidget* dock = pane(name);
    if (!dock)
        return;
    // The companion window is shown first, so the pane is not shown inside a hidden window.
    if (!isVisible())
        show();
    dock->show();
    // raise() on a tabbed dock widget brings its tab to the front of its group.
    dock->raise();
    raise();
}

void Workbench::takeDefaultLayout()
{
    // Saved without a version number, so restoreState() in resetLayout() uses the same default.
    m_defaultLayout = saveState();
}

void Workbench::resetLayout()
{
    // Floating panes are docked first. Before takeDefaultLayout() has run, this docking is all a
    // reset does.
    for (QDockWidget* dock : m_panes)
        dock->setFloating(false);
    if (!m_defaultLayout.isEmpty())
        restoreState(m_defaultLayout);
}

void Workbench::setTabbed(bool tabbed)
{
    // Only the tabbed case does anything: every docked pane after the first is tabbed onto the
    // first. Floating panes stay where they are.
    if (!tabbed || m_panes.size() < 2)
        return;
    for (qsizetype i = 1; i < m_panes.size(); ++i) {
        if (!m_panes[i]->isFloating())
            tabifyDockWidget(m_panes.first(), m_panes[i]);
    }
}

void Workbench::applyPreset(Preset preset)
{
    QDockWidget* simulator = pane(QStringLiteral("SimuliertesInterfaceFenster"));
    QDockWidget* ablauf = pane(QStringLiteral("AblaufFenster"));
    QDockWidget* verlauf = pane(QStringLiteral("VerlaufFenster"));
    QDockWidget* aufgaben = pane(QStringLiteral("AufgabenFenster"));
    // Each preset starts from the default layout, so applying one after the other never keeps the
    // first one's arrangement.
    resetLayout();
    if (!isVisible())
        show();
    if (preset == Preset::Schreiben) {
        // Editor work: the scene and its task text in view, nothing else.
        if (ablauf)
            ablauf->hide();
        if (verlauf)
            verlauf->hide();
        if (simulator)
            simulator->show();
        if (aufgaben)
            aufgaben->show();
        return;
    }
    if (aufgaben)
        aufgaben->hide();
    // Testing: the scene above, the trace below, both as large as the window allows.
    if (simulator)
        simulator->show();
    if (verlauf) {
        verlauf->show();
        // splitDockWidget needs both panes docked, so a simulator floated out keeps its place and
        // "Verlauf" stays where the default layout put it.
        if (simulator && !simulator->isFloating()) {
            splitDockWidget(simulator, verlauf, Qt::Vertical);
            // The window height is split evenly between the scene and the trace.
            resizeDocks({simulator, verlauf}, {height() / 2, height() / 2}, Qt::Vertical);
        }
    }
    if (ablauf && simulator) {
        ablauf->show();
        // "Ablauf" is tabbed behind the scene; raising the simulator afterwards keeps the scene's
        // tab in front.
        tabifyDockWidget(simulator, ablauf);
        simulator->raise();
    }
}

}  // namespace kelvor
