// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <functional>

class QAction;
class QMenu;
class QSettings;

namespace kelvor {

// The list "Zuletzt geöffnet": the program files loaded or saved last, newest first,
// kept in the desktop's settings, and its submenu. Choosing an entry whose file is
// gone removes it and says so.
class RecentFiles final : public QObject {
public:
    static constexpr int kMaxEntries = 8;

    // [settings] must outlive the list.
    explicit RecentFiles(QSettings& settings, QObject* parent = nullptr);

    QStringList entries() const;
    // [path] moves to the front (as an absolute path), once.
    void add(const QString& path);
    void remove(const QString& path);

    // Adds the submenu "Zuletzt geöffnet" to [programm] before [before] (null: at its
    // end). Choosing an entry calls [open] with its path; one whose file no longer
    // exists is removed and [tell] gets a message for the user instead.
    QMenu* addMenu(QMenu& programm, QAction* before, std::function<void(const QString&)> open,
                   std::function<void(const QString&)> tell);

    // What [tell] gets for the vanished file [path].
    static QString goneMessage(const QString& path);

private:
    void fill(QMenu& menu);
    void choose(const QString& path);

    QSettings& m_settings;
    std::function<void(const QString&)> m_open;
    std::function<void(const QString&)> m_tell;
};

}  // namespace kelvor
