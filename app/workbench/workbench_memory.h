// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QString>

class QSettings;

namespace kelvor {

class Workbench;

// What the window program remembers between runs, in the desktop's settings
// (QSettings, which locks the file, so two Kelvor processes may share it): the
// companion's place and pane layout, whether it was shown, the last port chosen and
// whether the editor is large.
//
// A saved layout is trusted only as far as it fits: one from another version, one
// that Qt cannot read, or one whose window or floating pane does not lie wholly on a
// screen that is there now is left alone, and the default layout is used instead.
class WorkbenchMemory {
public:
    // The version of the saved layout; a layout of another version is not restored.
    static constexpr int kLayoutVersion = 1;

    // Reads and writes [settings], which must outlive the memory.
    explicit WorkbenchMemory(QSettings& settings);

    void saveLayout(const Workbench& bench);
    // Puts the saved layout on [bench] (not yet shown) when it fits [screens] (their
    // free areas). False when there was none or it did not fit: [bench] then has its
    // default layout and is to be placed beside the main window.
    bool restoreLayout(Workbench& bench, const QList<QRect>& screens);
    // Whether the companion was shown when the layout was saved.
    bool wasShown() const;

    // True when [frame] lies wholly inside one of [screens].
    static bool fits(const QRect& frame, const QList<QRect>& screens);

    QString lastPort() const;
    void setLastPort(const QString& port);
    QString lastFile() const;
    void setLastFile(const QString& path);
    bool largeEditor() const;
    void setLargeEditor(bool on);

private:
    QSettings& m_settings;
};

}  // namespace kelvor
