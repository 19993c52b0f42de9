// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtWidgets/QWidget>

namespace kelvor {

// One input of the simulated box as a key-like switch captioned "E1" … "E8": lime
// while the input is closed, the button face while it is open, like the main window's
// input display. It only reports the mouse and, once Tab has brought the focus to it,
// the space bar (a press like the left button's); the window decides what a press
// means. Screen readers see a toggle button named "E1" … "E8", checked while the input
// is closed, with the tooltip as its description.
class InputSwitch : public QWidget {
    Q_OBJECT
    // Whether the switch shows its input closed.
    Q_PROPERTY(bool closed READ isClosed)
    // Whether a scene drives the input: then the switch only shows it.
    Q_PROPERTY(bool driven READ isDriven)
public:
    // [input] is the input's number, 1–8.
    explicit InputSwitch(int input, QWidget* parent = nullptr);

    int input() const { return m_input; }
    bool isClosed() const { return m_closed; }
    void setClosed(bool closed);
    bool isDriven() const { return m_driven; }
    void setDriven(bool driven);

    QSize sizeHint() const override;

signals:
    // A mouse button went down on the switch; [latch] when it was the right button or
    // Shift was held, which asks for a latching switch.
    void pushed(int input, bool latch);
    // The left button that pushed the switch went up again.
    void released(int input);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    int m_input;
    bool m_closed = false;
    bool m_down = false;  // the left button is held on it
    bool m_driven = false;
};

}  // namespace kelvor
