// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QSize>

#include <vector>

class QMainWindow;
class QWidget;

namespace kelvor {

// "Großer Editor": the main window may be made larger. The right-hand panel keeps its
// layout and size and moves along the right edge; the editor and the protocol below
// it take the extra room, the editor two thirds of the extra height. Off, the window
// has its fixed size and every component its place again.
class LargeEditor final : public QObject {
public:
    // [window] is the main window, whose components are found by their names.
    explicit LargeEditor(QMainWindow& window);

    bool on() const { return m_on; }
    void setOn(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Part {
        QWidget* widget;
        QRect place;  // at the fixed size
        enum class Grows { Both, Width, MovesRight, EditorHeight, ProtocolHeight } grows;
    };
    void arrange();

    QMainWindow& m_window;
    QWidget* m_client = nullptr;
    QSize m_fixedWindow;
    QSize m_fixedClient;
    std::vector<Part> m_parts;
    bool m_on = false;
};

}  // namespace kelvor
