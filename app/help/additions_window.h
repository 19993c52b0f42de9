// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtWidgets/QDialog>

class QAction;
class QMenu;
class QTextBrowser;

namespace kelvor {

// The help page on what Kelvor added to the program it continues: the keys, the
// "Ablauf" window, breakpoints, the simulated interface, scenes, faults and tasks,
// hints and the recovery of unsaved edits, each with a short example.
QString additionsPageHtml();

// The window that shows additionsPageHtml(). Not modal, so a pupil can keep it open
// beside the program; Escape and "Schließen" close it.
class AdditionsWindow final : public QDialog {
    Q_OBJECT
public:
    explicit AdditionsWindow(QWidget* parent = nullptr);

    QTextBrowser* page() const { return m_page; }

private:
    QTextBrowser* m_page = nullptr;
};

// Adds the entry "Neues in Kelvor" to the help menu [hilfe]; it shows an
// AdditionsWindow over [parent], made the first time it is needed.
QAction* addAdditionsEntry(QMenu& hilfe, QWidget& parent);

}  // namespace kelvor
