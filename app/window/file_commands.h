// SPDX-FileCopyrightText: 2026 The Kelvor developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QWidget;

namespace kelvor {

class EditorSource;
class FileDialogs;
class MessageBoxes;
class ProgramEditor;

// Neu, Laden and Speichern on the editor, and the question about edits that were not
// saved.
//
// The editor's text counts as edited when it differs from the text it had after
// start-up, "Neu", a load or a save. Qt's document keeps that mark with its undo
// history, so undoing every edit makes the text unedited again. Only an edited text
// is asked about: with nothing edited, every command behaves as it always did.
class FileCommands {
public:
    // [window] is the parent of the boxes and dialogs; [showError] shows a failure in
    // the error box. All of them must outlive the commands.
    FileCommands(QWidget& window, ProgramEditor& editor, EditorSource& program, MessageBoxes& boxes,
                 FileDialogs& files, std::function<void(const QString&)> showError);

    // The folder the first open dialog shows (the example programs); empty: the
    // dialog's own choice.
    void setFirstFolder(const QString& folder) { m_firstFolder = folder; }

    // True when the text was edited since start-up, "Neu", a load or a save.
    bool edited() const;
    // The text as it is now counts as unedited.
    void markUnedited();

    // Before the text is given up: asks "Speichern / Verwerfen / Abbrechen" when it was
    // edited. True when the command may go on: nothing was edited, the user discarded
    // the edits, or saved them. A save that was cancelled or failed (its error is shown)
    // keeps everything as it was and returns false.
    bool mayDiscard();

    // "Neu" up to the protocol: empties the editor, so that Ctrl+Z brings the text
    // back. False when the user kept the text.
    bool clearEditor();
    // "Laden": asks about edits, lets the user choose a file and puts its lines into
    // the editor. Throws FileError; the editor then keeps its text.
    void load();
    // "Speichern": lets the user choose a name, asks before an existing file other than
    // fileName() is replaced, and writes the editor's lines. False when the user
    // cancelled. Throws FileError.
    bool save();
    // Ctrl+S: writes the editor's lines straight to fileName(), all or nothing; with no
    // such file, saves as save() does. False when the user cancelled. Throws FileError.
    bool saveInPlace();
    // Loads [path] (used as given) into the editor; throws FileError.
    void loadPath(const QString& path);
    // Puts [text] (the editor's lines) back as edited text of the program file
    // [fileName] (empty: none), as one step that Ctrl+Z undoes. Asks about edits
    // first; false when the user kept the text.
    bool restore(const QStringList& text, const QString& fileName);
    // The program ends at once (logout, a signal): the edits are in the recovery file,
    // and closing the window asks nothing from now on.
    void endWithoutAsking() { m_ending = true; }

    // The file the program was loaded from or last saved to (an absolute path); empty
    // at start-up and after "Neu". Saving over it is never asked about.
    const QString& fileName() const { return m_fileName; }

    // [listener] hears every path the program was loaded from or saved to (the list
    // of recent files keeps them).
    void setFileListener(std::function<void(const QString& path)> listener) { m_fileListener = std::move(listener); }

    // The names the dialogs start with.
    const QString& openDialogName() const { return m_openDialogName; }
    const QString& saveDialogName() const { return m_saveDialogName; }

private:
    // Replaces the editor's text by [lines] as one step that Ctrl+Z undoes.
    void replaceText(const QStringList& lines);
    // Writes the editor's lines to [name] and makes it the program's file.
    void writeTo(const QString& name);
    // True when [name] is fileName() itself, under this name or another.
    bool isOwnFile(const QString& name) const;

    QWidget& m_window;
    ProgramEditor& m_editor;
    EditorSource& m_program;
    MessageBoxes& m_boxes;
    FileDialogs& m_files;
    std::function<void(const QString&)> m_showError;
    QString m_firstFolder;
    // The name last chosen in the open dialog; the name last loaded or saved.
    QString m_openDialogName;
    QString m_saveDialogName;
    QString m_fileName;
    bool m_ending = false;
    std::function<void(const QString&)> m_fileListener;
};

}  // namespace kelvor
