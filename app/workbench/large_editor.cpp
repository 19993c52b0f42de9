// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "large_editor.h"

#include <QtCore/QEvent>
#include <QtWidgets/QMainWindow>

namespace kelvor {

// Remembers the window's and the client's fixed sizes and the original geometry of each named
// part; every later arrangement is computed from these, never from the current geometry. Without a
// central widget nothing is recorded, and setOn() does nothing.
LargeEditor::LargeEditor(QMainWindow& window)
    : QObject(&window)
    , m_window(window)
    , m_client(window.centralWidget())
    , m_fixedWindow(window.size())
{
    if (!m_client)
        return;
    m_fixedClient = m_client->size();
    using Grows = Part::Grows;
    const struct {
        const char* name;
        Grows grows;
    } rows[] = {
        {"Panel2", Grows::Both},
        {"MemoEingabe", Grows::EditorHeight},
        {"MemoFehler", Grows::ProtocolHeight},
        {"Panel1", Grows::MovesRight},
        {"BNeu", Grows::MovesRight},
    };
    for (const auto& row : rows) {
        // A name with no matching child is skipped, so arrange() handles only the parts that
        // exist.
        if (auto* widget = m_client->findChild<QWidget*>(QLatin1String(row.name)))
            m_parts.push_back({widget, widget->geometry(), row.grows});
    }
    m_client->installEventFilter(this);
}

void LargeEditor::setOn(bool on)
{
    if (on == m_on || !m_client)
        return;
    m_on = on;
    const bool shown = m_window.isVisible();
    const QPoint at = m_window.pos();
    if (on) {
        // When on, the fixed sizes become the minimum, so the window can grow but never shrink
        // below its original layout.
        m_client->setMinimumSize(m_fixedClient);
        m_client->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_window.setMinimumSize(m_fixedWindow);
        m_window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        m_window.setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    } else {
        m_window.setWindowFlag(Qt::WindowMaximizeButtonHint, false);
        // The window leaves the maximized state before the fixed size is put back.
        m_window.showNormal();
        m_client->setFixedSize(m_fixedClient);
        m_window.setFixedSize(m_fixedWindow);
    }
    arrange();
    // A change of the window's flags hides it; it comes back where it was.
    if (shown && !m_window.isVisible()) {
        m_window.move(at);
        m_window.show();
    }
}

bool LargeEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        arrange();
    return false;
}

void LargeEditor::arrange()
{
    // The growth beyond the fixed client size, never negative; when off it is 0, which puts every
    // part back at its recorded place.
    const int dx = m_on ? std::max(0, m_client->width() - m_fixedClient.width()) : 0;
    const int dy = m_on ? std::max(0, m_client->height() - m_fixedClient.height()) : 0;
    // The editor takes two thirds of the extra height and the protocol below it the rest: with dy
    // 90 the editor grows by 60, and the protocol moves down 60 and grows by 30.
    const int editorDy = dy * 2 / 3;
    for (const Part& part : m_parts) {
        QRect place = part.place;
        switch (part.grows) {
        case Part::Grows::Both:
            place.adjust(0, 0, dx, dy);
            break;
        case Part::Grows::Width:
            place.adjust(0, 0, dx, 0);
            break;
        case Part::Grows::MovesRight:
            place.translate(dx, 0);
            break;
        case Part::Grows::EditorHeight:
            place.adjust(0, 0, dx, editorDy);
            break;
        case Part::Grows::ProtocolHeight:
            place.adjust(0, editorDy, dx, dy);
            break;
        }
        // Geometry is set only when it differs, which avoids needless resize events for the parts.
        if (part.widget->geometry() != place)
            part.widget->setGeometry(place);
    }
}

}  // namespace kelvor
