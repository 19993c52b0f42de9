// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QByteArray>
#include <QtWidgets/QMainWindow>

#include <functional>

class QDockWidget;
class QMenu;

namespace kelvor {

// The companion window "Werkbank" beside the main window. The windows that would
// otherwise float on their own (the simulated interface with its scene, "Ablauf",
// "Verlauf") are its panes: dock widgets that the user moves, tabs together or floats
// out to another screen. Its "Ansicht" menu shows and hides each pane, brings the
// default layout back and switches between the presets "Schreiben" and "Testen".
//
// It is a window of its own, not a transient of the main window, so the window
// manager never keeps it above the main window. Every pane's content sits in a scroll
// area, so the companion can be made as small as a small screen needs without
// growing back over the main window.
class Workbench : public QMainWindow {
    Q_OBJECT
public:
    enum class Preset { Schreiben, Testen };

    explicit Workbench(QWidget* parent = nullptr);
    ~Workbench() override;

    // Adds the pane [name] (its object name, e.g. "Ablauf") under [title] at [area];
    // [make] is called when the pane is shown while it has no content yet, and is to
    // give it one through setContent(). Panes added later than the first are tabbed
    // with the pane of the same area. Returns the pane.
    QDockWidget* addPane(const QString& name, const QString& title, Qt::DockWidgetArea area,
                         std::function<void()> make = {});
    // Puts [content] into the pane [name] (it is reparented, and loses its own frame).
    void setContent(const QString& name, QWidget& content);
    // The pane [name], or null.
    QDockWidget* pane(const QString& name) const;
    // Shows the companion and in it the pane [name], in front of its tab group.
    void showPane(const QString& name);

    // The layout as it is after every pane was added: the one "Ansicht zurücksetzen"
    // brings back. Call once all panes are there.
    void takeDefaultLayout();
    const QByteArray& defaultLayout() const { return m_defaultLayout; }
    // "Ansicht zurücksetzen": the default layout, every pane docked.
    void resetLayout();
    // The panes as tabs of one group (on a cramped screen), or side by side again.
    void setTabbed(bool tabbed);
    // "Schreiben": the simulated interface and the tasks; "Testen": scene and "Verlauf"
    // large, "Ablauf" as a tab behind the scene.
    void applyPreset(Preset preset);

    QMenu& ansicht() const { return *m_ansicht; }

    // The size the companion would like and the smallest it can make do with (frames).
    static QSize wantedSize();
    static QSize minimumFrame();

signals:
    // The user asked for the scene alone and enlarged.
    void sceneEnlargeRequested();

private:
    void addPresetEntries();

    QMenu* m_ansicht = nullptr;
    QAction* m_paneSeparator = nullptr;
    QByteArray m_defaultLayout;
    QList<QDockWidget*> m_panes;
    QList<std::function<void()>> m_makers;
};

}  // namespace kelvor
