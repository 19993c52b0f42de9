// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "recent_files.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

namespace kelvor {

namespace {

// The settings key shared by every RecentFiles on the same settings object.
const QString kKey = QStringLiteral("ZuletztGeoeffnet");

}  // namespace

RecentFiles::RecentFiles(QSettings& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
}

QStringList RecentFiles::entries() const
{
    // Whatever another version or a hand edit left there: strings only, no empty ones.
    const QVariant stored = m_settings.value(kKey);
    QVariantList values;
    // A single string counts as a one-entry list. An int is treated as no list at all, even though
    // it may convert.
    if (stored.typeId() == QMetaType::QString)
        values.append(stored);
    else if (stored.canConvert<QVariantList>() && stored.typeId() != QMetaType::Int)
        values = stored.toList();
    QStringList list;
    for (const QVariant& value : values) {
        const QString path = value.toString();
        // Empty values are dropped, and so are repeats; the first occurrence keeps its place.
        if (!path.isEmpty() && !list.contains(path))
            list.append(path);
    }
    // The list is cut to kMaxEntries even when more were stored.
    return list.mid(0, kMaxEntries);
}

void RecentFiles::add(const QString& path)
{
    if (path.isEmpty())
        return;
    // The path is stored in absolute form, so the same file added from different working
    // directories ends up as one entry.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = entries();
    // Removing before prepending keeps the path in the list exactly once, now at the front.
    list.removeAll(absolute);
    list.prepend(absolute);
    m_settings.setValue(kKey, list.mid(0, kMaxEntries));
}

void RecentFiles::remove(const QString& path)
{
    QStringList list = entries();
    // The match is exact, with no absolute form. This works for paths handed out by fill(),
    // because those are the stored strings themselves.
    list.removeAll(path);
    m_settings.setValue(kKey, list);
}

QString RecentFiles::goneMessage(const QString& path)
{
    return QStringLiteral("Die Datei \u201E%1\u201C gibt es nicht mehr.\nSie wurde aus der Liste \u201EZuletzt "
                          "ge\u00F6ffnet\u201C entfernt.")
        .arg(QDir::toNativeSeparators(path));
}

// The callbacks are kept on the object, so a second call replaces the first call's open and tell.
QMenu* RecentFiles::addMenu(QMenu& programm, QAction* before, std::function<void(const QString&)> open,
                            std::function<void(const QString&)> tell)
{
    m_open = std::move(open);
    m_tell = std::move(tell);
    auto* menu = new QMenu(QStringLiteral("Zuletzt ge\u00F6ffnet"), &programm);
    menu->setObjectName(QStringLiteral("ZuletztGeoeffnet1"));
    programm.insertMenu(before, menu);
    // Filled as it opens: the settings may have changed in another Kelvor meanwhile.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { fill(*menu); });
    return menu;
}

void RecentFiles::fill(QMenu& menu)
{
    // QMenu::clear deletes the actions it owns, and their connections to choose() go with them.
    menu.clear();
    const QStringList list = entries();
    int number = 1;
    for (const QString& path : list) {
        // The "&" makes the running number, 1 to 8, the entry's keyboard mnemonic. The label shows
        // only the file name, and the full path goes in the tooltip.
        QAction* entry = menu.addAction(QStringLiteral("&%1 %2").arg(number++).arg(QFileInfo(path).fileName()));
        entry->setToolTip(QDir::toNativeSeparators(path));
        entry->setData(path);
        connect(entry, &QAction::triggered, this, [this, path] { choose(path); });
    }
    // A disabled placeholder keeps an empty submenu from looking broken.
    if (list.isEmpty())
        menu.addAction(QStringLiteral("(leer)"))->setEnabled(false);
}

void RecentFiles::choose(const QString& path)
{
    // Existence is checked only when the entry is chosen. A path that now names a directory also
    // counts as gone.
    if (!QFileInfo(path).isFile()) {
        remove(path);
        // Both callbacks are optional; a gone entry is removed even when nobody is told.
        if (m_tell)
            m_tell(goneMessage(path));
        return;
    }
    if (m_open)
        m_open(path);
}

}  // namespace kelvor
