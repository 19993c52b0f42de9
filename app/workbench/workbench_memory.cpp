// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbench_memory.h"

#include "app/workbench/workbench.h"

#include <QtCore/QDataStream>
#include <QtCore/QSettings>
#include <QtWidgets/QDockWidget>

namespace kelvor {

namespace {

const QString kVersionKey = QStringLiteral("Werkbank/Version");
const QString kGeometryKey = QStringLiteral("Werkbank/Geometrie");
const QString kStateKey = QStringLiteral("Werkbank/Anordnung");
const QString kShownKey = QStringLiteral("Werkbank/Sichtbar");
const QString kPortKey = QStringLiteral("Anschluss");
const QString kFileKey = QStringLiteral("LetzteDatei");
const QString kLargeEditorKey = QStringLiteral("GrosserEditor");

// The frame that [geometry] (from QWidget::saveGeometry()) was saved with; an empty
// rectangle when it is not such a record. Qt would fit a window that no longer fits
// the screen by itself on restoring; a saved layout is only used as it was saved.
QRect savedFrame(const QByteArray& geometry)
{
    QDataStream stream(geometry);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    QRect frame;
    stream >> magic >> major >> minor >> frame;
    if (stream.status() != QDataStream::Ok || magic != 0x1D9D0CB || major < 1)
        return {};
    return frame;
}

}  // namespace

WorkbenchMemory::WorkbenchMemory(QSettings& settings)
    : m_settings(settings)
{
}

void WorkbenchMemory::saveLayout(const Workbench& bench)
{
    m_settings.setValue(kVersionKey, kLayoutVersion);
    m_settings.setValue(kGeometryKey, bench.saveGeometry());
    m_settings.setValue(kStateKey, bench.saveState(kLayoutVersion));
    m_settings.setValue(kShownKey, bench.isVisible());
}

bool WorkbenchMemory::fits(const QRect& frame, const QList<QRect>& screens)
{
    for (const QRect& screen : screens) {
        if (screen.contains(frame))
            return true;
    }
    return false;
}

bool WorkbenchMemory::restoreLayout(Workbench& bench, const QList<QRect>& screens)
{
    bool ok = false;
    const int version = m_settings.value(kVersionKey).toInt(&ok);
    const QByteArray geometry = m_settings.value(kGeometryKey).toByteArray();
    const QByteArray state = m_settings.value(kStateKey).toByteArray();
    if (!ok || version != kLayoutVersion || geometry.isEmpty() || state.isEmpty())
        return false;
    const QRect frame = savedFrame(geometry);
    if (frame.isEmpty() || !fits(frame, screens))
        return false;
    const QRect before = bench.geometry();
    if (!bench.restoreGeometry(geometry) || !fits(bench.geometry(), screens)) {
        bench.setGeometry(before);
        return false;
    }
    if (!bench.restoreState(state, kLayoutVersion)) {
        bench.resetLayout();
        bench.setGeometry(before);
        return false;
    }
    // A pane floated out to a screen that is gone comes back into the window.
    for (QDockWidget* dock : bench.findChildren<QDockWidget*>()) {
        if (dock->isFloating() && !fits(dock->geometry(), screens))
            dock->setFloating(false);
    }
    return true;
}

bool WorkbenchMemory::wasShown() const
{
    return m_settings.value(kShownKey, false).toBool();
}

QString WorkbenchMemory::lastPort() const
{
    return m_settings.value(kPortKey).toString();
}

void WorkbenchMemory::setLastPort(const QString& port)
{
    m_settings.setValue(kPortKey, port);
}

QString WorkbenchMemory::lastFile() const
{
    return m_settings.value(kFileKey).toString();
}

void WorkbenchMemory::setLastFile(const QString& path)
{
    m_settings.setValue(kFileKey, path);
}

bool WorkbenchMemory::largeEditor() const
{
    return m_settings.value(kLargeEditorKey, false).toBool();
}

void WorkbenchMemory::setLargeEditor(bool on)
{
    m_settings.setValue(kLargeEditorKey, on);
}

}  // namespace kelvor
