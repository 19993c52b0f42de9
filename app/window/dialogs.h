// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's modal boxes and file dialogs, behind small interfaces so that tests can
// answer them instead of a person.

#include <QtCore/QString>

#include <vector>

class QDialog;
class QWidget;

namespace kelvor {

enum class BoxIcon { None, Information, Critical };

// Modal message boxes with one "OK" button, and other modal windows.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Shows [text] under [title] with [icon] and returns when the user has closed the
    // box. [centreOnScreen] places it in the middle of the screen, otherwise over
    // [parent].
    virtual void show(QWidget* parent, BoxIcon icon, const QString& title, const QString& text,
                      bool centreOnScreen) = 0;
    // Shows [dialog] modally and returns when it was closed.
    virtual void exec(QDialog& dialog) = 0;
    // Closes every box that show() has open now, as if "OK" had been pressed (a program
    // stopped while it shows one). Boxes that close by themselves need nothing here.
    virtual void closeAll() {}
};

// The open and save dialogs for program files.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The name chosen in the open dialog, which starts with [start] (empty: none);
    // empty when the user cancelled. The name of a file that does not exist is accepted.
    virtual QString openFileName(QWidget* parent, const QString& start) = 0;
    // The name chosen in the save dialog, which starts with [start]; empty when the
    // user cancelled. An existing file is replaced without asking.
    virtual QString saveFileName(QWidget* parent, const QString& start) = 0;
};

// The filter of both file dialogs, shown as "Fischerfiles [*.ffl]" and matching *.ffl.
inline const QString kProgramFileFilter = QStringLiteral("Fischerfiles [*.ffl] (*.ffl)");

// Qt's message boxes.
class QtMessageBoxes final : public MessageBoxes {
public:
    void show(QWidget* parent, BoxIcon icon, const QString& title, const QString& text,
              bool centreOnScreen) override;
    void exec(QDialog& dialog) override;
    void closeAll() override;

private:
    // The boxes show() has open, the innermost last.
    std::vector<QDialog*> m_open;
};

// Qt's standard file dialogs, with no default extension and no title of their own.
class QtFileDialogs final : public FileDialogs {
public:
    QString openFileName(QWidget* parent, const QString& start) override;
    QString saveFileName(QWidget* parent, const QString& start) override;
};

}  // namespace kelvor
