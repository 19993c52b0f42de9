// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtWidgets/QDialog>

#include <cstdint>

class QPlainTextEdit;

namespace kelvor {

// The help window: shows page 1 (commands), 2 (program) or 3 (info), chosen by the
// help page number at the moment it is shown. Shown modally by the help commands;
// a click into the text, "e" or "E", the close box and Alt+F4 close it.
class Tinfo : public QDialog {
    Q_OBJECT
public:
    // [hilfeSeite] is the run state's help page number; it must outlive the window.
    explicit Tinfo(const uint8_t& hilfeSeite, QWidget* parent = nullptr);
    ~Tinfo() override;

    // The read-only text field that shows the page.
    QPlainTextEdit* memo() const { return Memo1; }

public slots:
    // Builds the page that the help page number names, replacing all text, and puts
    // the caret at the start; any other number keeps the text. Runs on every showing.
    void FormActivate();
    // Puts the caret at the start of the text (the text field got the focus).
    void Memo1Enter();
    // Closes the window (a single or a double click into the text).
    void Memo1DblClick();
    // Closes the window when [key] is "e" or "E"; any other character does nothing.
    void Memo1KeyPress(QChar key);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void caretToStart();

    const uint8_t& m_hilfeSeite;
    QPlainTextEdit* Memo1 = nullptr;
};

}  // namespace kelvor
