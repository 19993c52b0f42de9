// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>

#include <memory>

class QAction;
class QSettings;

namespace kelvor {

namespace simulation {
class SimulatedBox;
}

class LargeEditor;
class RecentFiles;
class SceneZoom;
class SimulatedBoxWindow;
class TaskWindow;
class TFischerMain;
class Workbench;
class WorkbenchMemory;

// The companion window "Werkbank" put together for the main window: the simulated
// interface and "Aufgaben" (when a port leads to the simulated box), "Ablauf" and
// "Verlauf" as its panes, shown from the main window's "Programm" entries and keys; the list
// "Zuletzt geöffnet", the last port, "Großer Editor", the enlarged scene, captions
// that fit; and the pair's place on the screen. The layout is saved when the
// application quits.
class Companion final : public QObject {
public:
    // [window], [box] and [settings] must outlive the companion. [simulated]: a port
    // leads to the simulated box, so the companion gets its pane.
    Companion(TFischerMain& window, simulation::SimulatedBox& box, bool simulated, QSettings& settings);
    ~Companion() override;

    // Moves the shown main window [window] to its place in the pair (see placePair()),
    // before the companion is made.
    static void placeMainWindow(QWidget& window);

    // After the main window was shown: restores the saved layout or places the pair
    // (see placePair()), and shows the companion when [show] or it was shown last time.
    void start(bool show);
    // Places the main window and the companion as a pair on the main window's screen
    // (and the others) and returns whether the companion is cramped there.
    bool placePair();
    // Saves the companion's layout now.
    void save();

    Workbench& bench() { return *m_bench; }
    SimulatedBoxWindow* simulated() { return m_simulated; }
    LargeEditor& largeEditor() { return *m_large; }
    RecentFiles& recent() { return *m_recent; }
    // "Großer Editor", in "Programm" and "Ansicht".
    QAction& largeEditorEntry() { return *m_largeEntry; }

private:
    void addPanes();
    void addEntries();
    void rememberPort();
    void enlargeScene();
    QList<QRect> screens() const;

    TFischerMain& m_window;
    QSettings& m_settings;
    std::unique_ptr<WorkbenchMemory> m_memory;
    std::unique_ptr<Workbench> m_bench;
    std::unique_ptr<SceneZoom> m_zoom;
    SimulatedBoxWindow* m_simulated = nullptr;
    TaskWindow* m_tasks = nullptr;
    LargeEditor* m_large = nullptr;
    RecentFiles* m_recent = nullptr;
    QAction* m_largeEntry = nullptr;
    // What was added to the main window's menus.
    QList<QPointer<QObject>> m_added;
};

}  // namespace kelvor
