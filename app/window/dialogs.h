// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The window's modal boxes and file dialogs, behind small interfaces so that tests can
// answer them instead of a person.

#include <QtCore/QString>

#include <vector>

class QDialog;
class QMessageBox;
class QWidget;

namespace kelvor {

enum class BoxIcon { None, Information, Critical };

// The answers to the question about an edited program.
enum class UnsavedAnswer { Save, Discard, Cancel };
// The answers to the offer of a program that an earlier run did not save: restore it,
// throw it away, or ask again at the next start.
enum class RestoreAnswer { Restore, Discard, Later };

// Modal message boxes with one "OK" button, questions, and other modal windows.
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

    // Asks under [title] whether the edited program is to be saved first, with the
    // buttons "Speichern", "Verwerfen" and "Abbrechen". Boxes that do not ask (test
    // doubles written before the question existed) answer Discard, so a command goes
    // on as it always did.
    virtual UnsavedAnswer askUnsaved(QWidget* parent, const QString& title, const QString& text);
    // Asks under [title] whether an existing file may be replaced ("Ja", "Nein").
    // Boxes that do not ask answer yes.
    virtual bool askReplace(QWidget* parent, const QString& title, const QString& text);
    // Offers under [title] to restore a program that was not saved ("Wiederherstellen",
    // "Verwerfen", "Später"). Boxes that do not ask answer Later, which loses nothing.
    virtual RestoreAnswer askRestore(QWidget* parent, const QString& title, const QString& text);
};

// The open and save dialogs for program files.
class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The name chosen in the open dialog, which starts with [start] (empty: none; a
    // folder: in that folder with no name); empty when the user cancelled. The name of
    // a file that does not exist is accepted.
    virtual QString openFileName(QWidget* parent, const QString& start) = 0;
    // The name chosen in the save dialog, which starts with [start] as the open dialog
    // does; empty when the user cancelled. The dialog itself does not ask before an
    // existing file is replaced: the caller asks, once the name rule has made the
    // final name.
    virtual QString saveFileName(QWidget* parent, const QString& start) = 0;
};

// The filter of both file dialogs, shown as "Fischerfiles [*.ffl]" and matching *.ffl.
inline const QString kProgramFileFilter = QStringLiteral("Fischerfiles [*.ffl] (*.ffl)");

// Qt's message boxes, each wide enough to show its whole title.
class QtMessageBoxes final : public MessageBoxes {
public:
    void show(QWidget* parent, BoxIcon icon, const QString& title, const QString& text,
              bool centreOnScreen) override;
    void exec(QDialog& dialog) override;
    void closeAll() override;
    UnsavedAnswer askUnsaved(QWidget* parent, const QString& title, const QString& text) override;
    bool askReplace(QWidget* parent, const QString& title, const QString& text) override;
    RestoreAnswer askRestore(QWidget* parent, const QString& title, const QString& text) override;

private:
    // The boxes show() has open, the innermost last.
    std::vector<QDialog*> m_open;
};

// Widens [box] so that the window's title bar has room for the whole of [box]'s
// title: a box sizes itself by its text alone, and a short text under a long title
// would cut the title off.
void fitTitle(QMessageBox& box);

// Qt's standard file dialogs, with no default extension and no title of their own.
class QtFileDialogs final : public FileDialogs {
public:
    QString openFileName(QWidget* parent, const QString& start) override;
    QString saveFileName(QWidget* parent, const QString& start) override;
};

}  // namespace kelvor
